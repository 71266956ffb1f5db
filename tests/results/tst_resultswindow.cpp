// The results window: the list, its filters, sorting, deletion, the report view and documents.
#include "support/AppFixture.h"
#include "support/ResultRows.h"

#include "app/TForm1.h"
#include "results/TForm2.h"
#include "richtext/RtfReader.h"
#include "testing/ResultRow.h"

#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QDirIterator>
#include <QHeaderView>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTableView>
#include <QTextEdit>
#include <QAbstractItemModelTester>
#include <QtTest>

using namespace vorkast;
using namespace vorkast::test;

namespace {

// The text the topic box holds before it is clicked: firstShow expects it on opening, and the
// filters test expects the first click to empty the box.
const QString kTopicHint = QStringLiteral("Введите название темы");

// The program, its results window and a few helpers to drive it.
struct Window {
    AppFixture fx;
    TForm2 *form = nullptr;

    // The class list is written before the program starts, and firstShow expects the combo box to
    // list it in this order. "7А" here differs in letter case from the "7а" that seedList stores,
    // which the class filter must still match.
    Window() { fx.writeLists({QStringLiteral("Математика")}, {"5", "7", "7А", "10"}); }
    // start() must come before any helper that touches form, because form stays null until
    // fx.start() has built the program. The window stays hidden until open().
    void start()
    {
        fx.start();
        form = fx.app->form2();
        // Checks every signal the grid's model sends against what the model then reports.
        new QAbstractItemModelTester(grid()->model(), QAbstractItemModelTester::FailureReportingMode::QtTest, form);
    }
    void open() { fx.app->form1()->N7Click(); }
    // The query the tests read beside the grid: its sort text, current row, field values and end
    // flag must agree with what the grid shows.
    Query &adores() { return fx.context().adores; }
    QTableView *grid() { return child<QTableView>(form, QStringLiteral("DBGridEh1")); }
    QPushButton *button(const char *name) { return child<QPushButton>(form, QString::fromLatin1(name)); }
    void click(const char *name) { QTest::mouseClick(button(name), Qt::LeftButton); }
    // Documents are saved under the work folder's "result" folder. documents() lists only files,
    // sorted by name, so comparisons do not depend on directory order.
    QString resultFolder() { return QDir(fx.workDir).filePath(QStringLiteral("result")); }
    QStringList documents() { return QDir(resultFolder()).entryList(QDir::Files, QDir::Name); }

    // The grid's column `column` top to bottom.
    QStringList column(int column = 0)
    {
        QStringList out;
        QAbstractItemModel *m = grid()->model();
        // Rows are read through the grid's own model, so they come in the order the view shows,
        // after any filter and sort.
        for (int r = 0; r < m->rowCount(); ++r)
            out << m->index(r, column).data().toString();
        return out;
    }
    void chooseClass(const QString &klass)
    {
        auto *combo = child<QComboBox>(form, QStringLiteral("rzComboBox1"));
        // findText uses exact, case-sensitive matching by default, so callers must pass "7А"
        // exactly as the list spells it.
        const int i = combo->findText(klass);
        QVERIFY(i >= 0);
        combo->setCurrentIndex(i);
        // setCurrentIndex does not emit activated, which Qt sends only for a user's pick. The
        // signal is emitted by hand so the form reacts as it would to that pick.
        emit combo->activated(i);
    }
    void clickTitle(const QString &title)
    {
        QHeaderView *h = grid()->horizontalHeader();
        for (int i = 0; i < h->count(); ++i) {
            // Columns are found by their title text, so renaming a heading makes the test fail
            // with "no title".
            if (grid()->model()->headerData(i, Qt::Horizontal).toString() == title) {
                // The click lands in the middle of the section, in the header viewport's
                // coordinates. sectionViewportPosition already allows for any horizontal scroll.
                QTest::mouseClick(h->viewport(), Qt::LeftButton, {},
                                  QPoint(h->sectionViewportPosition(i) + h->sectionSize(i) / 2, h->height() / 2));
                return;
            }
        }
        QFAIL(qPrintable(QStringLiteral("no title ") + title));
    }
    void clickCell(int row, int column)
    {
        // Scrolling first gives the cell an on-screen rectangle. Without it, an index outside the
        // visible area would send the click outside the viewport.
        grid()->scrollTo(grid()->model()->index(row, column));
        QTest::mouseClick(grid()->viewport(), Qt::LeftButton, {},
                          grid()->visualRect(grid()->model()->index(row, column)).center());
    }
    // A click on `date` in the calendar, as a user picks a day.
    void clickDay(const QDate &date)
    {
        auto *calendar = child<QCalendarWidget>(form, QStringLiteral("sMonthCalendar1"));
        // Turning to the date's month fills the day grid with that month's days and the edge days
        // of the months around it.
        calendar->setCurrentPage(date.year(), date.month());
        // The calendar draws its days in an internal QTableView child, and findChild returns the
        // first one it finds.
        auto *view = calendar->findChild<QTableView *>();
        QVERIFY(view);
        // Days up to 14 keep the first match and later days keep the last. A 3 may also show near
        // the bottom as next month's day, so the first (top) match wins. A 30 may also show in the
        // top row as last month's day, so the last match wins.
        QModelIndex found;
        for (int r = 0; r < view->model()->rowCount(); ++r) {
            for (int c = 0; c < view->model()->columnCount(); ++c) {
                const QModelIndex i = view->model()->index(r, c);
                // Days of the neighbouring months show too: early days at the bottom, late ones at the top.
                if (i.data().toInt() == date.day() && (!found.isValid() || date.day() > 14))
                    found = found.isValid() && date.day() <= 14 ? found : i;
            }
        }
        QVERIFY(found.isValid());
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(found).center());
    }
    // Sorting by "index" lines each entry up with the rows in the order the test added them. An
    // entry is 1 where the row is ticked.
    QVariantList galka() { return fx.column(DatabaseKind::Results, "SELECT galka FROM result ORDER BY \"index\""); }
};

// Fields not set here keep ResultRowData's defaults; tests set correct, galka or predmet on the
// returned value.
ResultRowData row(const QString &fi, const QString &klass, const QString &test, const QString &data)
{
    ResultRowData r;
    r.fi = fi;
    r.klass = klass;
    r.test = test;
    r.data = data;
    return r;
}

// Six results; by name without regard to case: анисимова, Борисов, Васильева, Григорьев, Петров, Яковлев.
void seedList(AppFixture &fx)
{
    addResult(fx, row("Петров Пётр", "7", "Алгебра: дроби", "05.03.2014"));
    addResult(fx, row("анисимова Анна", "7а", "алгоритмы", "05.03.2014"));
    addResult(fx, row("Борисов Борис", "10", "Д'Артаньян и история", "06.03.2014"));
    addResult(fx, row("Яковлев Яков", "7", "100% задач", "06.03.2014"));
    addResult(fx, row("Васильева Вера", "5", "1000 задач", "01.04.2013"));
    const qint64 noTopic = addResult(fx, row("Григорьев Глеб", "7", "", "05.03.2014"));
    // The topic becomes NULL instead of an empty text. The filters test expects the topic filters
    // to leave this row out, and the sort test expects the topic sort to put it first.
    fx.sql(DatabaseKind::Results, "UPDATE result SET Test = NULL WHERE \"index\" = ?", {noTopic});
}

// The order the list shows on opening and after "Показать все": by name, ignoring letter case.
const QStringList kAllByName{"анисимова Анна", "Борисов Борис", "Васильева Вера", "Григорьев Глеб", "Петров Пётр",
                             "Яковлев Яков"};

// The state before the LCG step that gave `state`.
quint32 previousState(quint32 state)
{
    // An odd number is its own inverse modulo 8, so the starting value is correct to 3 bits. Each
    // Newton step doubles that: 6, 12, 24, 48. Five steps therefore cover all 32 bits.
    quint32 inverse = 134775813u;  // Newton's iteration for the inverse modulo 2^32
    for (int i = 0; i < 5; ++i)
        inverse *= 2u - 134775813u * inverse;
    // The code undoes a step of the form next = multiplier * previous + 1: it subtracts the 1,
    // then multiplies by the inverse. saveTickedRowsOfTheList uses this to get the draw that named
    // the first of two documents.
    return (state - 1u) * inverse;
}

QString readDocument(const QString &path)
{
    QFile f(path);
    // A file that cannot be opened yields a marker text, so the comparison fails with a readable
    // value instead of an empty one.
    if (!f.open(QIODevice::ReadOnly))
        return QStringLiteral("<unreadable>");
    QTextDocument doc;
    // The document is parsed with the program's own RTF reader and compared as plain text, not
    // byte for byte.
    rtf::read(f.readAll(), doc);
    return doc.toPlainText();
}

// Types text key by key, Cyrillic included.
void type(QWidget *widget, const QString &text)
{
    // Each character goes as key text with Key_unknown, since Cyrillic letters have no Qt key
    // code; the line edit inserts the text as if typed.
    for (const QChar c : text)
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

QString reportShown(const ResultRowData &r)
{
    // The report uses "\r\n" line ends, while the text widget's plain text uses "\n". After the
    // replace, chop(1) drops the last character, so a report ending in a line break equals the
    // shown text.
    QString text = resultReport(r);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.chop(1);
    return text;
}

} // namespace

class TstResultsWindow : public QObject {
    Q_OBJECT

private slots:
    void firstShow()
    {
        Window w;
        seedList(w.fx);
        w.start();
        // start() builds the window hidden; only the menu click in open() shows it.
        QVERIFY(!w.form->isVisible());
        w.open();
        QVERIFY(w.form->isVisible());
        QCOMPARE(w.form->windowTitle(), QStringLiteral("Результаты"));
        QCOMPARE(w.column(), kAllByName);
        QStringList titles;
        for (int i = 0; i < w.grid()->model()->columnCount(); ++i)
            titles << w.grid()->model()->headerData(i, Qt::Horizontal).toString();
        QCOMPARE(titles, QStringList({"ФИ", "Класс", "Тема", "Оценка", "Дата", "Время", "Предмет", "Ответы", "Выбор"}));
        QCOMPARE(w.grid()->model()->index(0, 8).data(Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
        QVERIFY(w.grid()->model()->index(0, 8).flags() & Qt::ItemIsUserCheckable);
        auto *classes = child<QComboBox>(w.form, QStringLiteral("rzComboBox1"));
        QStringList items;
        for (int i = 0; i < classes->count(); ++i)
            items << classes->itemText(i);
        QCOMPARE(items, QStringList({"5", "7", "7А", "10"}));
        // No class is chosen at first, so the list is unfiltered even though the combo box holds
        // items.
        QCOMPARE(classes->currentIndex(), -1);
        QCOMPARE(classes->currentText(), QString());
        QCOMPARE(child<QLineEdit>(w.form, QStringLiteral("rzEdit1"))->text(), kTopicHint);
        QCOMPARE(child<QCalendarWidget>(w.form, QStringLiteral("sMonthCalendar1"))->selectedDate(), QDate::currentDate());
        QVERIFY(!child<QWidget>(w.form, QStringLiteral("rzPanel1"))->isVisible());
        // An empty sort text means no title has been clicked; the list is then in its default name
        // order.
        QCOMPARE(w.adores().sort(), QString());
        QCOMPARE(w.button("sBitBtn2")->text(), QStringLiteral("  Показать все    "));
        QVERIFY(w.fx.dialogs.calls.isEmpty());
        // Opened on the first listed row and centred on the screen, like the other windows.
        QCOMPARE(w.grid()->currentIndex().row(), 0);
        QCOMPARE(w.adores().currentRow(), 0);
        QVERIFY(w.grid()->selectionModel()->isRowSelected(0, {}));
        // Centring is checked by comparing the window's centre with the centre of the screen's
        // available area.
        QCOMPARE(w.form->pos() + w.form->rect().center(), w.form->screen()->availableGeometry().center());

        // Shown again: the class list is read again and any filter and sort are gone.
        w.chooseClass("7");
        w.clickTitle("Дата");
        w.form->hide();
        // The class list is rewritten while the window is hidden. Opening again must read the two
        // new classes and drop the "7" filter and the date sort.
        w.fx.writeLists({QStringLiteral("Математика")}, {"7", "8"});
        w.open();
        QCOMPARE(classes->count(), 2);
        QCOMPARE(classes->currentIndex(), -1);
        QCOMPARE(w.column(), kAllByName);
        QCOMPARE(w.adores().sort(), QString());
        QCOMPARE(w.grid()->currentIndex().row(), 0);
    }

    void missingClassListKeepsTheList()
    {
        Window w;
        seedList(w.fx);
        w.start();
        w.open();
        w.chooseClass("10");
        w.form->hide();
        w.fx.removeLists();
        w.open();
        // Opening without the class file reports exactly one error, which names klass.rfg.
        QCOMPARE(w.fx.dialogs.errors().size(), 1);
        QVERIFY(w.fx.dialogs.errors().first().contains(QStringLiteral("klass.rfg")));
        // The class "10" chosen before hiding still filters the list, so only Борисов Борис
        // remains.
        QCOMPARE(w.column(), QStringList{"Борисов Борис"});
    }

    void filters_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("argument");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("date") << "date" << "05.03.2014"
                              << QStringList{"Петров Пётр", "анисимова Анна", "Григорьев Глеб"};
        QTest::newRow("date without results") << "date" << "07.03.2014" << QStringList{};
        QTest::newRow("class") << "class" << "7" << QStringList{"Петров Пётр", "Яковлев Яков", "Григорьев Глеб"};
        // Choosing "7А" must find the row stored as "7а", so class matching ignores letter case.
        QTest::newRow("class in other letter case") << "class" << "7А" << QStringList{"анисимова Анна"};
        // Topics are matched from their start, ignoring case: "Ал" finds "Алгебра: дроби" and
        // "алгоритмы" but not "Д'Артаньян и история".
        QTest::newRow("topic prefix") << "topic" << "Ал" << QStringList{"анисимова Анна", "Петров Пётр"};
        QTest::newRow("topic with apostrophe") << "topic" << "Д'Арт" << QStringList{"Борисов Борис"};
        // The apostrophe and the percent sign must match literally. "100%" must not also match
        // "1000 задач".
        QTest::newRow("topic with percent sign") << "topic" << "100%" << QStringList{"Яковлев Яков"};
        // A second click empties the box, and the expected list is every row except Григорьев
        // Глеб, whose topic is NULL.
        QTest::newRow("topic box clicked") << "clear" << "Ал"
                                           << QStringList{"анисимова Анна", "Борисов Борис", "Васильева Вера",
                                                          "Петров Пётр", "Яковлев Яков"};
        // On 05.03.2014 class 7 holds Петров and Григорьев; Яковлев is also class 7 but dated
        // 06.03.2014.
        QTest::newRow("class and date") << "sBitBtn5" << "7" << QStringList{"Петров Пётр", "Григорьев Глеб"};
        QTest::newRow("class and date, other button") << "sBitBtn7" << "7"
                                                      << QStringList{"Петров Пётр", "Григорьев Глеб"};
        // With no class chosen, the class-and-date buttons list nothing.
        QTest::newRow("class and date, no class chosen") << "sBitBtn5" << "" << QStringList{};
        QTest::newRow("show all") << "sBitBtn2" << "7" << kAllByName;
    }
    void filters()
    {
        QFETCH(QString, action);
        QFETCH(QString, argument);
        QFETCH(QStringList, expected);
        Window w;
        seedList(w.fx);
        w.start();
        w.open();
        auto *calendar = child<QCalendarWidget>(w.form, QStringLiteral("sMonthCalendar1"));
        auto *topic = child<QLineEdit>(w.form, QStringLiteral("rzEdit1"));
        // Each filter starts from a sorted list, which it must drop.
        w.clickTitle("Тема");
        QCOMPARE(w.adores().sort(), QStringLiteral("[Test] ASC"));

        if (action == "date") {
            calendar->setSelectedDate(QDate::fromString(argument, QStringLiteral("dd.MM.yyyy")));
        } else if (action == "class") {
            w.chooseClass(argument);
        } else if (action == "topic" || action == "clear") {
            QTest::mouseClick(topic, Qt::LeftButton);
            QCOMPARE(topic->text(), QString());
            type(topic, argument);
            QCOMPARE(topic->text(), argument);
            if (action == "clear") {
                QTest::mouseClick(topic, Qt::LeftButton);
                QCOMPARE(topic->text(), QString());
            }
        } else {
            // The date and the class are set first and the sort is changed again, so the button
            // itself must apply both filters and drop the sort.
            calendar->setSelectedDate(QDate(2014, 3, 5));
            if (!argument.isEmpty())
                w.chooseClass(argument);
            w.clickTitle("Тема");
            w.click(action.toLatin1().constData());
        }
        QCOMPARE(w.column(), expected);
        // Every filter, including "Показать все", must leave the list unsorted.
        QCOMPARE(w.adores().sort(), QString());
        QVERIFY(w.fx.dialogs.calls.isEmpty());
    }

    // Each key narrows or widens the list held; every step shows the rows the statement gives
    // for that text typed at once, in the same order.
    void topicTypedKeyByKey_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("letter case mixed") << "аЛГ";
        QTest::newRow("apostrophe") << "д'арт";
        QTest::newRow("percent sign") << "100%";
        QTest::newRow("no such topic") << "1000 задачz";
    }
    void topicTypedKeyByKey()
    {
        QFETCH(QString, text);
        Window w;
        seedList(w.fx);
        addResult(w.fx, row("Абрамов Алексей", "5", "АЛГЕБРА", "07.03.2014"));
        addResult(w.fx, row("Ёлкин Егор", "5", "алгебра", "07.03.2014"));
        w.start();
        w.open();
        auto *topic = child<QLineEdit>(w.form, QStringLiteral("rzEdit1"));
        QTest::mouseClick(topic, Qt::LeftButton);
        // Each typed key and each Backspace records the box's text with the rows then shown. With
        // n characters that makes 2n steps, as the count below checks.
        QList<QPair<QString, QStringList>> steps;
        for (const QChar c : text) {
            type(topic, QString(c));
            steps.append({topic->text(), w.column()});
        }
        while (!topic->text().isEmpty()) {
            QTest::keyClick(topic, Qt::Key_Backspace);
            steps.append({topic->text(), w.column()});
        }
        QCOMPARE(steps.size(), 2 * text.size());
        for (const auto &[typed, rows] : steps) {
            w.chooseClass("5");  // another list first, so the text is looked up afresh
            // Setting the whole text at once after the class switch gives the rows a fresh lookup
            // returns. They must equal those the key-by-key steps produced.
            topic->setText(typed);
            QCOMPARE(rows, w.column());
        }
        QVERIFY(w.fx.dialogs.calls.isEmpty());
    }

    void todayFoundByClickingTheSelectedDay()
    {
        Window w;
        seedList(w.fx);
        const QDateTime now = QDateTime::currentDateTime();
        ResultRowData today = row("Новиков Ник", "7", "Дроби", resultDateText(now));
        today.vremya = resultTimeText(now);
        addResult(w.fx, today);
        w.start();
        w.open();
        auto *calendar = child<QCalendarWidget>(w.form, QStringLiteral("sMonthCalendar1"));
        QCOMPARE(calendar->selectedDate(), QDate::currentDate());
        // The calendar already shows today as selected, so picking it changes no selection; the
        // click alone must apply the date filter.
        w.clickDay(QDate::currentDate());
        QCOMPARE(w.column(), QStringList{"Новиков Ник"});
        QCOMPARE(w.form->calendarDate(), QDate::currentDate().toString("dd.MM.yyyy"));

        // A click that changes the day filters once, by the new day.
        w.clickDay(QDate(2014, 3, 6));
        // A new day is filtered by that day only. Borisov and Yakovlev are the two results of
        // 06.03.2014.
        QCOMPARE(w.column(), QStringList({"Борисов Борис", "Яковлев Яков"}));
    }

    void titleClicksToggleTheSort()
    {
        Window w;
        seedList(w.fx);
        addResult(w.fx, row("Ёлкин Егор", "11Б", "Ёмкость", "31.12.2013"));
        w.start();
        w.open();
        QHeaderView *titles = w.grid()->horizontalHeader();
        // Dates by date, not as texts.
        const QStringList ascending{"01.04.2013", "31.12.2013", "05.03.2014", "05.03.2014",
                                    "05.03.2014", "06.03.2014", "06.03.2014"};
        QStringList descending = ascending;
        std::reverse(descending.begin(), descending.end());

        w.clickTitle("Дата");
        // The first click on a title sorts ascending, and each further click on the same title
        // turns the order around.
        QCOMPARE(w.adores().sort(), QStringLiteral("[Data] ASC"));
        // Compared as text, "31.12.2013" would come after "06.03.2014"; the expected order shows
        // the column sorts as dates.
        QCOMPARE(w.column(4), ascending);
        QCOMPARE(titles->sortIndicatorSection(), 4);
        QCOMPARE(titles->sortIndicatorOrder(), Qt::AscendingOrder);
        w.clickTitle("Дата");
        QCOMPARE(w.adores().sort(), QStringLiteral("[Data] DESC"));
        QCOMPARE(w.column(4), descending);
        QCOMPARE(titles->sortIndicatorOrder(), Qt::DescendingOrder);
        w.clickTitle("Дата");
        QCOMPARE(w.adores().sort(), QStringLiteral("[Data] ASC"));
        QCOMPARE(w.column(4), ascending);

        // Classes by number, then letter.
        w.clickTitle("Класс");
        QCOMPARE(w.adores().sort(), QStringLiteral("[Klass] ASC"));
        // As text, "10" would come before "5"; here classes go by number, then letter, with "7а"
        // after the plain sevens and "11Б" last.
        QCOMPARE(w.column(1), QStringList({"5", "7", "7", "7", "7а", "10", "11Б"}));

        // Names in Russian alphabetical order in any letter case, a missing topic first.
        QStringList byName = kAllByName;
        // Ё falls between Г and П in the Russian alphabet, so Ёлкин Егор goes at position 4, after
        // Григорьев Глеб.
        byName.insert(4, QStringLiteral("Ёлкин Егор"));
        // A first click on a new title sorts ascending even though "Класс" was the last sort.
        w.clickTitle("ФИ");
        QCOMPARE(w.column(), byName);
        w.clickTitle("ФИ");
        QStringList byNameDescending = byName;
        std::reverse(byNameDescending.begin(), byNameDescending.end());
        QCOMPARE(w.column(), byNameDescending);
        w.clickTitle("Тема");
        QCOMPARE(w.column(2).first(), QString());
        // The NULL topic comes first, then "100% задач" and "1000 задач". The two "Ал" topics
        // follow at positions 3 and 4, and "Ёмкость" ends the list after "Д'Артаньян".
        QCOMPARE(w.column(2).mid(3, 2), QStringList({"Алгебра: дроби", "алгоритмы"}));
        QCOMPARE(w.column(2).last(), QStringLiteral("Ёмкость"));

        w.click("sBitBtn2");
        QCOMPARE(w.adores().sort(), QString());
        // "Показать все" also clears the header's sort arrow, which -1 shows.
        QCOMPARE(titles->sortIndicatorSection(), -1);
        QCOMPARE(w.column(), byName);
    }

    void deleteRemovesTheCurrentRowAtOnce()
    {
        Window w;
        seedList(w.fx);
        w.start();
        w.open();
        // Clicking row 1 makes Борисов Борис current in both the grid and the query.
        w.clickCell(1, 0);
        QCOMPARE(w.adores().text("FI"), QStringLiteral("Борисов Борис"));
        w.click("sBitBtn3");
        // Deletion happens without a confirmation dialog, as the empty dialog log at the end
        // shows.
        QCOMPARE(w.column(), QStringList({"анисимова Анна", "Васильева Вера", "Григорьев Глеб", "Петров Пётр",
                                          "Яковлев Яков"}));
        QCOMPARE(w.fx.column(DatabaseKind::Results, "SELECT count(*) FROM result WHERE FI = ?", {"Борисов Борис"}),
                 QVariantList{0});
        QCOMPARE(w.adores().text("FI"), QStringLiteral("Васильева Вера"));
        // After deletion the row that moved up into index 1 becomes current.
        QCOMPARE(w.grid()->currentIndex().row(), 1);

        // An empty list: nothing happens.
        child<QCalendarWidget>(w.form, QStringLiteral("sMonthCalendar1"))->setSelectedDate(QDate(2000, 1, 1));
        QCOMPARE(w.column(), QStringList());
        w.click("sBitBtn3");
        // On an empty list the delete button leaves all five remaining rows in the database.
        QCOMPARE(w.fx.column(DatabaseKind::Results, "SELECT count(*) FROM result"), QVariantList{5});
        QVERIFY(w.fx.dialogs.calls.isEmpty());
    }

    void tickWrittenAtOnceAndColumnChoiceLeavesTheGrid()
    {
        Window w;
        seedList(w.fx);
        w.start();
        w.open();
        // The spy counts the model's change signals, to check that a tick repaints exactly one
        // row.
        QSignalSpy changes(w.grid()->model(), &QAbstractItemModel::dataChanged);
        // Column 8 is "Выбор"; a click on its cell is written to the database at once, without a
        // save step.
        w.clickCell(2, 8);
        QCOMPARE(w.fx.column(DatabaseKind::Results, "SELECT galka FROM result WHERE FI = ?", {"Васильева Вера"}),
                 QVariantList{1});
        QCOMPARE(w.grid()->model()->index(2, 8).data(Qt::CheckStateRole).toInt(), int(Qt::Checked));
        QCOMPARE(changes.count(), 1);  // the grid repaints the ticked row
        QCOMPARE(changes.first().at(0).toModelIndex().row(), 2);
        w.clickCell(2, 8);
        QCOMPARE(w.fx.column(DatabaseKind::Results, "SELECT galka FROM result WHERE FI = ?", {"Васильева Вера"}),
                 QVariantList{0});

        // All eight column boxes start ticked. Clearing them must leave the grid's nine columns
        // shown and its rows unchanged.
        for (int i = 1; i <= 8; ++i) {
            auto *box = child<QCheckBox>(w.form, QStringLiteral("rzCheckBox%1").arg(i));
            QVERIFY(box->isChecked());
            box->click();
        }
        QCOMPARE(w.grid()->model()->columnCount(), 9);
        for (int i = 0; i < 9; ++i)
            QVERIFY(!w.grid()->isColumnHidden(i));
        QCOMPARE(w.column(), kAllByName);
    }

    void reportPanelAtBothEnds()
    {
        Window w;
        ResultRowData a = row("Андреев", "7", "Дроби", "05.03.2014");
        a.correct = 9;
        ResultRowData b = row("Борисова", "7", "Дроби", "05.03.2014");
        b.correct = 3;
        addResult(w.fx, a);
        addResult(w.fx, b);
        // A report kept by an older version in Windows-1251, without a percentage.
        w.fx.sql(DatabaseKind::Results, "INSERT INTO result (FI, results, proc) VALUES (?, ?, NULL)",
                 {QStringLiteral("Яшин"), QByteArray("\xCE\xF6\xE5\xED\xEA\xE0: 5\r\n")});
        w.start();
        w.open();
        auto *panel = child<QWidget>(w.form, QStringLiteral("rzPanel1"));
        auto *text = child<QTextEdit>(w.form, QStringLiteral("RxRichEdit1"));
        auto *gauge = child<QProgressBar>(w.form, QStringLiteral("sGauge1"));

        // Андреев has 9 correct answers and the gauge shows 90; Борисова's 3 shows 30.
        w.click("sBitBtn4");
        QVERIFY(panel->isVisible());
        QCOMPARE(text->toPlainText(), reportShown(a));
        QCOMPARE(gauge->value(), 90);
        QCOMPARE(gauge->text(), QStringLiteral("90%"));
        // The previous-row button on the first row keeps the same report and row.
        w.click("sBitBtn9");
        QCOMPARE(text->toPlainText(), reportShown(a));
        QCOMPARE(w.adores().currentRow(), 0);
        w.click("sBitBtn10");
        QCOMPARE(text->toPlainText(), reportShown(b));
        QCOMPARE(gauge->value(), 30);
        QCOMPARE(w.grid()->currentIndex().row(), 1);
        w.click("sBitBtn10");
        // The row added by SQL has no percentage, so the gauge shows 0.
        QCOMPARE(text->toPlainText(), QStringLiteral("Оценка: 5"));
        QCOMPARE(gauge->value(), 0);
        // The next-row button on the last row leaves the report in place and sets the query's end
        // flag.
        w.click("sBitBtn10");
        QCOMPARE(text->toPlainText(), QStringLiteral("Оценка: 5"));
        QVERIFY(w.adores().eof());
        w.click("sBitBtn9");
        QCOMPARE(text->toPlainText(), reportShown(b));

        // Hiding the panel keeps the last report in the text box.
        w.click("sBitBtn11");
        QVERIFY(!panel->isVisible());
        QCOMPARE(text->toPlainText(), reportShown(b));
        // Shown again, the window does not hide a panel left open.
        w.click("sBitBtn4");
        w.form->hide();
        w.open();
        QVERIFY(panel->isVisible());
        QVERIFY(w.fx.dialogs.calls.isEmpty());
    }

    void documentNameAndContent()
    {
        Window w;
        ResultRowData r = row("F", "7", "Дроби", "05.03.2014");
        r.predmet = QStringLiteral("алгебра");
        addResult(w.fx, r);
        w.start();
        w.open();
        // The result folder does not exist until a document is saved.
        QVERIFY(!QFileInfo::exists(w.resultFolder()));
        w.click("sBitBtn4");
        w.click("sBitBtn8");
        // The number in the name is the top 8 bits of the generator's state after the draw, so it
        // lies in 0..255.
        const quint32 n = w.fx.context().random.state() >> 24;  // the draw in 0..255 that gave this state
        const QString name = QStringLiteral("7 алгебра 05.03.2014 F_%1.rtf").arg(n);
        QCOMPARE(w.documents(), QStringList{name});
        QCOMPARE(readDocument(QDir(w.resultFolder()).filePath(name)), reportShown(r));
        QVERIFY(w.fx.dialogs.calls.isEmpty());

        // Saved again: a new draw from a new seeding names the second file.
        const quint32 first = w.fx.context().random.state();
        w.click("sBitBtn8");
        // If the second draw gives the same number, the same name is overwritten and one document
        // remains; otherwise a second file appears.
        QVERIFY(w.fx.context().random.state() != first || w.documents().size() == 1);
        QVERIFY(w.documents().contains(QStringLiteral("7 алгебра 05.03.2014 F_%1.rtf")
                                           .arg(w.fx.context().random.state() >> 24)));
    }

    void hostileNameStaysInResultFolder()
    {
        Window w;
        ResultRowData r = row("../../x", "7", "Дроби", "05.03.2014");
        r.predmet = QStringLiteral("алгебра");
        addResult(w.fx, r);
        w.start();
        w.open();
        w.click("sBitBtn4");
        w.click("sBitBtn8");
        QVERIFY(w.fx.dialogs.calls.isEmpty());
        // The expected name has each of the six "." and "/" characters replaced by "_", so the
        // file cannot leave the result folder.
        const QString name = QStringLiteral("7 алгебра 05.03.2014 ______x_%1.rtf").arg(w.fx.context().random.state() >> 24);
        QCOMPARE(w.documents(), QStringList{name});
        QStringList rtfFiles;
        // Every .rtf under the fixture's root is listed, to show that the saved document is the
        // only one written anywhere.
        QDirIterator it(w.fx.root(), {QStringLiteral("*.rtf")}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext())
            rtfFiles << it.next();
        QCOMPARE(rtfFiles, QStringList{QDir(w.resultFolder()).filePath(name)});
    }

    void saveTickedRowsOfTheList()
    {
        Window w;
        ResultRowData a = row("Антонов", "7", "Дроби", "05.03.2014");
        a.galka = true;
        ResultRowData b = row("Белов", "7", "Дроби", "05.03.2014");
        ResultRowData c = row("Волков", "7", "Дроби", "05.03.2014");
        // Антонов and Волков are ticked in class 7. Гусев is also ticked but in class 10, so the
        // class filter hides him.
        c.galka = true;
        c.correct = 2;
        ResultRowData d = row("Гусев", "10", "Дроби", "05.03.2014");
        d.galka = true;
        for (const ResultRowData &r : {a, b, c, d})
            addResult(w.fx, r);
        w.start();
        w.open();
        w.chooseClass("7");
        // The button saves ticked rows of the filtered list, one document per row, each named with
        // a fresh draw.
        w.click("sBitBtn6");

        QVERIFY2(w.fx.dialogs.errors().isEmpty(), qPrintable(w.fx.dialogs.errors().join('\n')));
        const quint32 last = w.fx.context().random.state();
        // Волков was saved last and took the current state; Антонов's draw is the state one step
        // earlier.
        const QStringList expected{QStringLiteral("7 Математика 05.03.2014 Антонов_%1.rtf").arg(previousState(last) >> 24),
                                   QStringLiteral("7 Математика 05.03.2014 Волков_%1.rtf").arg(last >> 24)};
        QCOMPARE(w.documents(), expected);
        QCOMPARE(readDocument(QDir(w.resultFolder()).filePath(expected[0])), reportShown(a));
        QCOMPARE(readDocument(QDir(w.resultFolder()).filePath(expected[1])), reportShown(c));
        // Ticks cleared in the database and the grid; the row the filter hides keeps its tick.
        QCOMPARE(w.galka(), QVariantList({0, 0, 0, 1}));
        for (int r = 0; r < 3; ++r)
            QCOMPARE(w.grid()->model()->index(r, 8).data(Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
        // Saving walks the query to its end and leaves the last saved report in the text box, with
        // the panel hidden.
        QVERIFY(w.adores().eof());
        QCOMPARE(child<QTextEdit>(w.form, QStringLiteral("RxRichEdit1"))->toPlainText(), reportShown(c));
        QVERIFY(!child<QWidget>(w.form, QStringLiteral("rzPanel1"))->isVisible());
        // One progress dialog covers the whole run, not one per document.
        QCOMPARE(w.fx.dialogs.texts(FakeDialogs::Kind::Progress).size(), 1);
    }

    void saveTickedWithNoneTickedWritesNothing()
    {
        Window w;
        seedList(w.fx);
        w.start();
        w.open();
        // With nothing ticked the button walks to the end without creating the folder or showing
        // any dialog.
        w.click("sBitBtn6");
        QVERIFY(!QFileInfo::exists(w.resultFolder()));
        QVERIFY(w.adores().eof());
        QCOMPARE(w.galka(), QVariantList({0, 0, 0, 0, 0, 0}));
        QVERIFY(w.fx.dialogs.calls.isEmpty());
    }

    void saveTickedStopsAtTheFirstFailure()
    {
        Window w;
        // A name of 300 letters makes a file name too long to create, so the second save fails.
        const QString tooLong(300, QChar(0x0411));
        for (const QString &fi : {QStringLiteral("А"), tooLong, QStringLiteral("В")}) {
            ResultRowData r = row(fi, "7", "Дроби", "05.03.2014");
            r.galka = true;
            addResult(w.fx, r);
        }
        w.start();
        w.open();
        w.click("sBitBtn6");
        QCOMPARE(w.fx.dialogs.errors().size(), 1);
        // The error names the path that failed, which starts with the result folder and the long
        // name.
        QVERIFY2(w.fx.dialogs.errors().first().contains(QStringLiteral("result/7 Математика 05.03.2014 ") + tooLong),
                 qPrintable(w.fx.dialogs.errors().first()));
        QCOMPARE(w.documents().size(), 1);
        QVERIFY(w.documents().first().startsWith(QStringLiteral("7 Математика 05.03.2014 А_")));
        // Only the first row lost its tick: saving stops at the failed row, and the row after it
        // stays ticked.
        QCOMPARE(w.galka(), QVariantList({0, 1, 1}));
    }

    void saveTickedCancelledBetweenRows()
    {
        Window w;
        for (const char *fi : {"А", "Б", "В"}) {
            ResultRowData r = row(fi, "7", "Дроби", "05.03.2014");
            r.galka = true;
            addResult(w.fx, r);
        }
        w.start();
        w.open();
        // The fake progress dialog reports cancellation at step 1, so one document is written. The
        // other two rows keep their ticks, and no error is shown.
        w.fx.dialogs.cancelProgressAt = 1;
        w.click("sBitBtn6");
        QCOMPARE(w.documents().size(), 1);
        QCOMPARE(w.galka(), QVariantList({0, 1, 1}));
        QVERIFY(w.fx.dialogs.errors().isEmpty());
    }
};

QTEST_MAIN(TstResultsWindow)
#include "tst_resultswindow.moc"
