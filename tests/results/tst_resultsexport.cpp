// The results window's spreadsheet export.
#include "WorkbookReader.h"

#include "support/AppFixture.h"
#include "support/ResultRows.h"

#include "app/TForm1.h"
#include "results/TForm2.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QPushButton>
#include <QTableView>
#include <QtTest>

using namespace vorkast;
using namespace vorkast::test;

namespace {

// Bundles the app fixture, a temporary folder for the exported files and the results window. The
// constructor writes the subject and class lists, tests add results with addResult, and only then
// does start() launch the app. run() can only follow start(), because it clicks a button on
// `form`.
struct Export {
    AppFixture fx;
    QTemporaryDir temp;  // where the teacher saves the files
    // Stays null until start() sets it.
    TForm2 *form = nullptr;

    Export() { fx.writeLists({QStringLiteral("Математика")}, {"5", "7", "10"}); }
    void start()
    {
        fx.start();
        form = fx.app->form2();
        // After the window pointer is taken, form1's N7Click is invoked; every test calls start()
        // before run().
        fx.app->form1()->N7Click();
    }
    QString target() const { return QDir(temp.path()).filePath(QStringLiteral("Итоги.xlsx")); }
    // Clicks "Сохранить в файл" and answers the save dialog with `path`; an empty path cancels it.
    void run(const QString &path)
    {
        if (!path.isEmpty())
            fx.dialogs.saveFileAnswers.enqueue(path);
        // The answer queued above is used by the save dialog this click opens.
        QTest::mouseClick(child<QPushButton>(form, QStringLiteral("sBitBtn1")), Qt::LeftButton);
    }
    void run() { run(target()); }
    void untick(int box) { child<QCheckBox>(form, QStringLiteral("rzCheckBox%1").arg(box))->setChecked(false); }
    // Directories are listed too, so a leftover temporary folder would also show up.
    QStringList files() { return QDir(temp.path()).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot); }
    // Returns the workbook only when exactly one file was handed to the opener; otherwise it
    // returns an empty object, which the callers' checks then fail on.
    QJsonObject opened()
    {
        if (fx.opener.opened.size() != 1)
            return {};
        QString error;
        const QJsonObject book = readWorkbook(fx.opener.opened.first().toLocalFile(), &error);
        // The reader's reason is logged, because the caller only sees an empty object.
        if (book.isEmpty())
            qWarning("%s", qPrintable(error));
        return book;
    }
};

ResultRowData result(const QString &fi, const QString &klass, const QString &data, int correct)
{
    ResultRowData r;
    r.fi = fi;
    r.klass = klass;
    r.data = data;
    r.correct = correct;
    return r;
}

// Data rows start at row 4, below the title and the header row. For example, `rows` 3 reads cells
// 4, 5 and 6 of `column`.
QStringList columnOf(const QJsonObject &book, QChar column, int rows)
{
    QStringList out;
    for (int r = 4; r < 4 + rows; ++r)
        out << cellText(book, column + QString::number(r));
    return out;
}

// Runs tests/results/lo_sort_check.py on `book`: LibreOffice Calc sorts its `rows` data rows and
// tells what it shows; an empty object (and a warning with the reason) when that fails.
QJsonObject sortedInCalc(const QString &book, int rows)
{
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral(VORKAST_LO_SORT_CHECK), book, QString::number(rows)});
    // The script gives up and kills soffice itself after 150 s.
    if (!python.waitForFinished(240000)) {
        // Killed and then waited for, so the child process is reaped before the function returns.
        python.kill();
        python.waitForFinished();
        qWarning("lo_sort_check.py did not finish");
        return {};
    }
    // A crash or a nonzero exit passes the script's stderr on as a warning.
    if (python.exitStatus() != QProcess::NormalExit || python.exitCode() != 0) {
        qWarning("%s", python.readAllStandardError().constData());
        return {};
    }
    // Output that is not a JSON object gives an empty object, which callers treat as failure.
    return QJsonDocument::fromJson(python.readAllStandardOutput()).object();
}

QStringList texts(const QJsonValue &array)
{
    QStringList out;
    for (const QJsonValue &v : array.toArray())
        out << v.toString();
    return out;
}

} // namespace

class TstResultsExport : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // A QFAIL in initTestCase stops every test in this class, since each one reads the
        // exported workbook.
        if (!canReadWorkbooks())
            QFAIL("python3-openpyxl is not installed (scripts/install-deps.sh installs it)");
    }

    void filteredAndSortedListInItsOrder()
    {
        Export e;
        addResult(e.fx, result("Петров", "7", "05.03.2014", 9));
        addResult(e.fx, result("Антонов", "5", "05.03.2014", 3));
        addResult(e.fx, result("Сидоров", "7", "06.03.2014", 7));
        addResult(e.fx, result("Борисов", "7", "07.03.2014", 10));
        e.start();
        auto *classes = child<QComboBox>(e.form, QStringLiteral("rzComboBox1"));
        // Three of the four results are in class "7".
        classes->setCurrentIndex(classes->findText("7"));
        // setCurrentIndex does not emit activated, which Qt reserves for user choice, so the
        // signal is emitted by hand to apply the filter.
        emit classes->activated(classes->currentIndex());
        e.form->DBGridEh1TitleClick(QStringLiteral("FI"));
        e.form->DBGridEh1TitleClick(QStringLiteral("FI"));  // by name, descending
        e.run();

        QVERIFY2(e.fx.dialogs.errors().isEmpty(), qPrintable(e.fx.dialogs.errors().join('\n')));
        QCOMPARE(e.fx.opener.opened, QList<QUrl>{QUrl::fromLocalFile(e.target())});
        QCOMPARE(e.files(), QStringList{QStringLiteral("Итоги.xlsx")});  // no temporary files are left

        const QJsonObject book = e.opened();
        QCOMPARE(book[QStringLiteral("sheets")].toArray(), QJsonArray{QStringLiteral("Отчёт")});
        // Four rows are read and the fourth is empty: only the three filtered results were
        // exported, numbered in the exported order.
        QCOMPARE(columnOf(book, 'A', 4), QStringList({"1", "2", "3", ""}));
        QCOMPARE(columnOf(book, 'B', 3), QStringList({"Сидоров", "Петров", "Борисов"}));
        // The rows follow the window's name-descending order, not the order the results were
        // added.
        QCOMPARE(columnOf(book, 'F', 3), QStringList({"2014-03-06", "2014-03-05", "2014-03-07"}));
        QCOMPARE(columnOf(book, 'G', 3), QStringList({"7 из 10", "9 из 10", "10 из 10"}));
        // Seven correct answers give 4, and nine or ten give 5.
        QCOMPARE(columnOf(book, 'E', 3), QStringList({"4", "5", "5"}));
        QCOMPARE(columnOf(book, 'H', 1), QStringList{"Математика"});
        QCOMPARE(columnOf(book, 'D', 1), QStringList{"Дроби"});
        QCOMPARE(columnOf(book, 'C', 1), QStringList{"7"});
        // The list stands past its last row; its filter and sort are unchanged.
        QVERIFY(e.fx.context().adores.eof());
        QCOMPARE(e.fx.context().adores.sort(), QStringLiteral("[FI] DESC"));
        QCOMPARE(e.fx.context().adores.recordCount(), 3);
    }

    void untickedColumnsAndEmptyList()
    {
        Export e;
        e.start();  // no results at all
        // Box numbers are 1-based: boxes 1 and 3 hide columns A and C.
        e.untick(1);
        e.untick(3);
        e.run();
        const QJsonObject book = e.opened();
        const QJsonObject cells = book[QStringLiteral("cells")].toObject();
        QCOMPARE(cells[QStringLiteral("C1")].toString(), QStringLiteral("Результаты тестирования"));
        QStringList headers;
        for (const char *c : {"A3", "B3", "C3", "D3", "E3", "F3", "G3", "H3"})
            headers << cells[QLatin1String(c)].toString();
        QCOMPARE(headers, QStringList({"", "Ф.И.", "", "Тема", "Оценка", "Дата", "Ответы", "Предмет"}));
        // The title and six headers, with no data row, because the list is empty.
        QCOMPARE(cells.size(), 7);
        // The save dialog is still shown for an empty list.
        QCOMPARE(e.fx.dialogs.texts(FakeDialogs::Kind::SaveFile).size(), 1);
        const QJsonObject widths = book[QStringLiteral("widths")].toObject();
        const QJsonObject hidden = book[QStringLiteral("hidden")].toObject();
        // Raw stored widths: a hidden column is stored as 0, with no padding added.
        QCOMPARE(widths[QStringLiteral("A")].toDouble(), 0.0);
        QCOMPARE(widths[QStringLiteral("C")].toDouble(), 0.0);
        QVERIFY(hidden[QStringLiteral("A")].toBool() && hidden[QStringLiteral("C")].toBool());
        QVERIFY(!hidden[QStringLiteral("B")].toBool());
        QVERIFY(e.fx.dialogs.errors().isEmpty());
        QVERIFY(e.fx.dialogs.informations().isEmpty());
    }

    void openerMissingTellsWhereTheFileIs()
    {
        Export e;
        addResult(e.fx, result("Петров", "7", "05.03.2014", 9));
        e.start();
        // Makes the fake opener report failure after the file is written.
        e.fx.opener.succeed = false;
        e.run();
        QCOMPARE(e.fx.opener.opened.size(), 1);
        const QString path = e.fx.opener.opened.first().toLocalFile();
        QVERIFY(QFile::exists(path));
        QCOMPARE(e.fx.dialogs.informations().size(), 1);
        // When the file cannot be opened, the information message must tell the teacher where it
        // was saved.
        QVERIFY2(e.fx.dialogs.informations().first().contains(path), qPrintable(e.fx.dialogs.informations().first()));
    }

    void cancelledExportLeavesNothing()
    {
        Export e;
        // 600 rows, more than the point where progress is cancelled, so the export is interrupted
        // partway.
        for (int i = 0; i < 600; ++i)
            addResult(e.fx, result(QStringLiteral("Ученик %1").arg(i), "7", "05.03.2014", i % 11));
        e.start();
        e.fx.dialogs.cancelProgressAt = 256;
        e.run();
        QVERIFY(e.fx.opener.opened.isEmpty());
        QVERIFY(e.fx.dialogs.errors().isEmpty());
        // Cancelling leaves no file, not even a partial or temporary one.
        QCOMPARE(e.files(), QStringList());
        QCOMPARE(e.fx.dialogs.texts(FakeDialogs::Kind::Progress).size(), 1);
    }

    void writeFailureIsReported()
    {
        Export e;
        e.start();
        // The chosen folder is a file, so nothing can be written in it.
        const QString blocked = QDir(e.temp.path()).filePath(QStringLiteral("file"));
        QFile(blocked).open(QIODevice::WriteOnly);
        // The path runs through a file as if it were a folder, so writing must fail.
        e.run(QDir(blocked).filePath(QStringLiteral("Итоги.xlsx")));
        // Exactly one error dialog, and the opener is not called.
        QCOMPARE(e.fx.dialogs.errors().size(), 1);
        QVERIFY(e.fx.opener.opened.isEmpty());
    }

    void closedListIsAnError()
    {
        Export e;
        e.start();
        // Closes the list behind the window before the export reads it.
        e.fx.context().adores.close();
        e.run();
        QCOMPARE(e.fx.dialogs.errors().size(), 1);
        QVERIFY(e.fx.opener.opened.isEmpty());
        QCOMPARE(e.files(), QStringList());
    }

    // The dialog starts at the readable name in the folder used last (the working folder at
    // first), adds the missing extension and remembers the folder in config.ini.
    void saveDialogRemembersTheFolder()
    {
        Export e;
        addResult(e.fx, result("Петров", "7", "05.03.2014", 9));
        e.start();
        // A fixed clock makes the suggested file name predictable.
        e.fx.context().clock = [] { return QDateTime(QDate(2014, 3, 5), QTime(10, 20, 30)); };
        const QString name = QStringLiteral("Результаты тестирования 2014-03-05 10-20-30.xlsx");
        const QString chosen = QDir(e.temp.path()).filePath(QStringLiteral("класс 7"));
        QVERIFY(QDir().mkpath(chosen));
        // Typed without an extension; the saved file must get ".xlsx".
        e.run(QDir(chosen).filePath(QStringLiteral("Петров")));
        // The first dialog starts in the working folder with the timestamped name.
        QCOMPARE(e.fx.dialogs.saveFileStarts, QStringList{QDir(e.fx.workDir).filePath(name)});
        const QString saved = QDir(chosen).filePath(QStringLiteral("Петров.xlsx"));
        QCOMPARE(e.fx.opener.opened, QList<QUrl>{QUrl::fromLocalFile(saved)});
        QCOMPARE(cellText(e.opened(), QStringLiteral("B4")), QStringLiteral("Петров"));
        QVERIFY(e.fx.readConfig().contains(chosen.toUtf8()));

        e.run(QString());  // the next export starts there, also after the program starts again
        // Dropping the app and starting it again checks that the folder comes back from
        // config.ini, not from memory.
        e.fx.app.reset();
        e.start();
        e.fx.context().clock = [] { return QDateTime(QDate(2014, 3, 5), QTime(10, 20, 30)); };
        e.run(QString());
        // The first start is skipped; both later ones, before and after the restart, start in the
        // chosen folder.
        QCOMPARE(e.fx.dialogs.saveFileStarts.mid(1),
                 QStringList({QDir(chosen).filePath(name), QDir(chosen).filePath(name)}));

        QVERIFY(QDir(chosen).removeRecursively());  // a folder gone since: the working folder again
        e.run(QString());
        QCOMPARE(e.fx.dialogs.saveFileStarts.last(), QDir(e.fx.workDir).filePath(name));
    }

    // A name typed without ".xlsx" that names an existing file once the extension is added.
    void existingFileIsReplacedOnlyWhenConfirmed()
    {
        Export e;
        addResult(e.fx, result("Петров", "7", "05.03.2014", 9));
        e.start();
        QFile old(e.target());
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("old");
        old.close();
        // Drops ".xlsx" (five characters), so the typed name only names the old file once the
        // extension is added.
        const QString typed = e.target().chopped(5);
        // The first confirmation is answered no.
        e.fx.dialogs.confirmAnswers.enqueue(false);
        e.run(typed);
        QCOMPARE(e.fx.dialogs.texts(FakeDialogs::Kind::Confirm).size(), 1);
        QVERIFY(e.fx.opener.opened.isEmpty());
        QFile kept(e.target());
        QVERIFY(kept.open(QIODevice::ReadOnly));
        // Refusing keeps the old file's bytes untouched.
        QCOMPARE(kept.readAll(), QByteArray("old"));
        kept.close();

        e.run(typed);  // confirmed
        QCOMPARE(e.fx.opener.opened, QList<QUrl>{QUrl::fromLocalFile(e.target())});
        QCOMPARE(cellText(e.opened(), QStringLiteral("B4")), QStringLiteral("Петров"));
    }

    void cancelledSaveDialogWritesNothing()
    {
        Export e;
        addResult(e.fx, result("Петров", "7", "05.03.2014", 9));
        e.start();
        // config.ini is captured first, so the check below shows cancelling changed nothing.
        const QByteArray config = e.fx.readConfig();
        e.run(QString());
        QCOMPARE(e.fx.dialogs.texts(FakeDialogs::Kind::SaveFile).size(), 1);
        QVERIFY(e.fx.opener.opened.isEmpty());
        QVERIFY(e.fx.dialogs.texts(FakeDialogs::Kind::Progress).isEmpty());
        QVERIFY(e.fx.dialogs.errors().isEmpty());
        QCOMPARE(e.files(), QStringList());
        // Nothing was written in the working folder either.
        QCOMPARE(QDir(e.fx.workDir).entryList({QStringLiteral("*.xlsx")}, QDir::Files), QStringList());
        QCOMPARE(e.fx.readConfig(), config);
    }

    // The teacher opens the file in LibreOffice Calc and sorts there: dates in date order and
    // "№", class and grade as numbers (2 before 10), and AVERAGE over the grades is a number.
    void calcSortsDatesAndNumbers()
    {
        struct Row {
            const char *klass;
            const char *data;
            int correct;
        };
        // Written out by name; neither the dates nor the numbers are in order as texts.
        const QList<Row> rows = {
            {"10", "09.01.2025", 10}, {"7", "12.11.2023", 3}, {"5", "05.03.2024", 6}, {"10", "28.02.2024", 8},
            {"7", "01.12.2023", 2},   {"5", "30.06.2024", 9}, {"10", "15.09.2023", 5}, {"7", "05.03.2024", 7},
            {"5", "21.10.2024", 4},   {"10", "02.02.2025", 10}, {"7", "12.11.2023", 1},
        };
        Export e;
        QList<QDate> dates;
        QList<int> klasses, grades, numbers;
        double gradeSum = 0;
        for (int i = 0; i < rows.size(); ++i) {
            const Row &r = rows[i];
            // Zero-padded names, so "Ученик 01" to "Ученик 11" keep their order as texts and the
            // export stays in the order added.
            addResult(e.fx, result(QStringLiteral("Ученик %1").arg(i + 1, 2, 10, QLatin1Char('0')),
                                   QString::fromLatin1(r.klass), QString::fromLatin1(r.data), r.correct));
            dates << QDate::fromString(QString::fromLatin1(r.data), QStringLiteral("dd.MM.yyyy"));
            klasses << QByteArray(r.klass).toInt();
            // The grade the app gives for that many of ten correct, through the same resultGrade
            // the app uses.
            grades << resultGrade(r.correct * 10.0);
            gradeSum += grades.last();
            // Row numbers 11 down to 1, the order Calc should show when it sorts "№" descending.
            numbers << rows.size() - i;
        }
        e.start();
        e.run();
        QVERIFY2(e.fx.dialogs.errors().isEmpty(), qPrintable(e.fx.dialogs.errors().join('\n')));
        // B4 holding the first row added shows the export kept the order the rows were added in.
        QCOMPARE(columnOf(e.opened(), 'B', 1), QStringList{QStringLiteral("Ученик 01")});

        const QJsonObject calc = sortedInCalc(e.target(), int(rows.size()));
        QVERIFY2(!calc.isEmpty(), "LibreOffice Calc (libreoffice-calc-nogui, python3-uno) could not sort the file");
        // The expected orders are the real date and number orders, which Calc's sort must match.
        std::sort(dates.begin(), dates.end());
        std::sort(klasses.begin(), klasses.end());
        std::sort(grades.begin(), grades.end());
        const auto shown = [](const auto &list, auto text) {
            QStringList out;
            for (const auto &v : list)
                out << text(v);
            return out;
        };
        const auto number = [](int n) { return QString::number(n); };
        const QStringList byDate = texts(calc[QStringLiteral("byDate")]);
        QCOMPARE(byDate, shown(dates, [](QDate d) { return d.toString(QStringLiteral("dd.MM.yyyy")); }));
        // As texts "05.03.2024" sorts before "12.11.2023"; only a real date sort puts 2023 first.
        QVERIFY(byDate.indexOf("12.11.2023") < byDate.indexOf("05.03.2024"));
        QVERIFY(byDate.indexOf("05.03.2024") < byDate.indexOf("09.01.2025"));
        // Every date must reach Calc as a value, not as text.
        QCOMPARE(texts(calc[QStringLiteral("dateTypes")]), QStringList(rows.size(), QStringLiteral("VALUE")));
        QCOMPARE(texts(calc[QStringLiteral("byKlass")]), shown(klasses, number));
        QCOMPARE(texts(calc[QStringLiteral("byGrade")]), shown(grades, number));
        QCOMPARE(texts(calc[QStringLiteral("byNumberDown")]), shown(numbers, number));
        QVERIFY(grades.first() == 2 && grades.last() == 5);  // the fixture spans the whole scale

        const QJsonObject average = calc[QStringLiteral("average")].toObject();
        QCOMPARE(average[QStringLiteral("error")].toInt(), 0);
        QCOMPARE(average[QStringLiteral("result")].toString(), QStringLiteral("VALUE"));
        // AVERAGE over the grade column must equal the mean of the grades computed here.
        QCOMPARE(average[QStringLiteral("value")].toDouble(), gradeSum / double(rows.size()));
    }

    // The names go out in Russian alphabetical order, as the window lists them.
    void namesInRussianOrder()
    {
        Export e;
        // Е and Ё spellings in both cases. Plain code-point order would put "Ёлкин" before every
        // other capital and "ёлкин" after everything, unlike the window's Russian order.
        for (const char *fi : {"Яковлева", "ёлкин", "Жуков", "Егоров", "Ёлкин", "Елкин"})
            addResult(e.fx, result(QString::fromUtf8(fi), "7", "05.03.2014", 9));
        e.start();
        e.run();
        QCOMPARE(columnOf(e.opened(), 'B', 6),
                 QStringList({"Егоров", "Елкин", "ёлкин", "Ёлкин", "Жуков", "Яковлева"}));
    }
};

// QTEST_MAIN supplies main(), and the moc include is needed for the Q_OBJECT test class declared
// in this .cpp.
QTEST_MAIN(TstResultsExport)
#include "tst_resultsexport.moc"
