// The topic catalogue: listing, filtering, sorting, deleting and opening tests.
#include "authoring/EditorDriver.h"

#include "banks/BankReader.h"
#include "banks/BankText.h"
#include "data/QueryModel.h"
#include "platform/DefaultLists.h"

#include <QHeaderView>
#include <QTemporaryDir>
#include <QtTest>

using namespace vorkast;
using namespace vorkast::test;

namespace {

// The catalogue's topic grid, found by object name on the main form.
QTableView *grid(AppFixture &fx)
{
    return child<QTableView>(fx.app->form1(), QStringLiteral("sDBGrid1"));
}

// The grid's column `column` from top to bottom.
QStringList gridColumn(AppFixture &fx, int column)
{
    QStringList out;
    QAbstractItemModel *model = grid(fx)->model();
    for (int row = 0; row < model->rowCount(); ++row)
        out << model->index(row, column).data().toString();
    return out;
}

int topicCount(AppFixture &fx)
{
    // Row count of the tests database's topics table; an empty result reads as 0.
    return fx.column(DatabaseKind::Tests, QStringLiteral("SELECT count(*) FROM temy")).value(0).toInt();
}

void clickButton(AppFixture &fx, const char *name)
{
    click(fx.app->form1(), name);
}

} // namespace

class TstCatalog : public QObject {
    Q_OBJECT

private slots:
    // Menu N10 shows the catalogue with sPanel2 and N15 with sPanel3 instead; both modes share the
    // same panel and grid.
    void opensInEitherMode()
    {
        AppFixture fx;
        fx.addTest(QStringLiteral("Б"), QStringLiteral("2"), QStringLiteral("химия"), 1);
        fx.addTest(QStringLiteral("А"), QStringLiteral("10"), QStringLiteral("физика"), 1);
        fx.start();
        QWidget *panel = child<QWidget>(fx.app->form1(), QStringLiteral("sPanel1"));
        triggerMenu(fx, "N10");
        QVERIFY(panel->isVisible());
        // The panel has a fixed size of 793 by 457 pixels.
        QCOMPARE(panel->size(), QSize(793, 457));
        QVERIFY(child<QWidget>(panel, QStringLiteral("sPanel2"))->isVisible());
        QVERIFY(!child<QWidget>(panel, QStringLiteral("sPanel3"))->isVisible());
        // Class is compared by number, so 2 precedes 10 although text order would put 10 first.
        QCOMPARE(gridColumn(fx, 1), (QStringList{QStringLiteral("2"), QStringLiteral("10")}));  // by class number
        QCOMPARE(grid(fx)->model()->headerData(3, Qt::Horizontal).toString(), QStringLiteral("вопросов"));
        // Read-only: a typed title would cut a test off from its questions.
        QVERIFY(!(grid(fx)->model()->flags(grid(fx)->model()->index(0, 0)) & Qt::ItemIsEditable));
        QCOMPARE(grid(fx)->editTriggers(), QAbstractItemView::NoEditTriggers);

        triggerMenu(fx, "N15");
        QVERIFY(!child<QWidget>(panel, QStringLiteral("sPanel2"))->isVisible());
        QVERIFY(child<QWidget>(panel, QStringLiteral("sPanel3"))->isVisible());
        QCOMPARE(child<QPushButton>(panel, QStringLiteral("sButton7"))->text(), QStringLiteral("Редактировать тему"));

        // sButton8 closes the catalogue, and both the topics and the classes queries are closed
        // with it.
        clickButton(fx, "sButton8");
        QVERIFY(!panel->isVisible());
        QVERIFY(!fx.context().ADOtemy.isActive() && !fx.context().ADOklassy.isActive());
    }

    // In edit mode the chosen test goes to a file; the other tests stay out of it.
    void exportTopic()
    {
        AppFixture fx;
        fx.addTest(QStringLiteral("Дроби"), QStringLiteral("5"), QStringLiteral("математика"), 2);
        fx.addTest(QStringLiteral("Оптика"), QStringLiteral("7"), QStringLiteral("физика"), 3);
        fx.start();
        triggerMenu(fx, "N15");
        QVERIFY(selectTopic(fx, QStringLiteral("Оптика")));
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("оптика.gift"));
        // The faked save dialog answers with this path. The dialog's proposed start must be the
        // topic title with .xml in the work folder, even though the chosen file ends in .gift.
        fx.dialogs.saveFileAnswers.enqueue(path);
        clickButton(fx, "bankExportTopic");
        QCOMPARE(fx.dialogs.saveFileStarts, QStringList{QDir(fx.workDir).filePath(QStringLiteral("Оптика.xml"))});
        QCOMPARE(fx.dialogs.informations(),
                 QStringList{QStringLiteral("Записано вопросов: 3 в файл «%1».").arg(QDir::toNativeSeparators(path))});
        // The file is read back and must hold exactly the topic's three questions, the third with
        // its correct answer text intact.
        const banks::BankFile back = banks::readBankFile(path);
        QCOMPARE(back.accepted().size(), 3);
        QCOMPARE(banks::plainOf(back.entries[2].question->correct).text, QStringLiteral("Верно 3"));
    }

    // Rows cover class 7 and the ends of the class range, each with its question table, a test
    // with no questions, and a title containing both kinds of quotes.
    void deleteTopic_data()
    {
        QTest::addColumn<QString>("klass");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("title");
        QTest::addColumn<int>("questions");
        QTest::newRow("class 7, three questions") << "7" << "sem" << "Дроби" << 3;
        QTest::newRow("class 3") << "3" << "tri" << "Дроби" << 2;
        QTest::newRow("class 11") << "11" << "odinnad" << "Дроби" << 2;
        QTest::newRow("no questions") << "7" << "sem" << "Дроби" << 0;
        QTest::newRow("quotes in the title") << "7" << "sem" << "Тест \"А\" и 'Б'" << 2;
    }
    void deleteTopic()
    {
        QFETCH(QString, klass);
        QFETCH(QString, table);
        QFETCH(QString, title);
        QFETCH(int, questions);
        AppFixture fx;
        const QString subject = QStringLiteral("физика");
        // The target test and three near-misses around it; only the exact class, subject and title
        // may be deleted.
        fx.addTest(title, klass, subject, questions);
        fx.addTest(title, QStringLiteral("8"), subject, 2);                 // same title, another class
        fx.addTest(title, klass, QStringLiteral("химия"), 1);               // same title, another subject
        fx.addTest(title.toUpper(), klass, subject, 1);                      // differs in letter case only
        fx.start();
        triggerMenu(fx, "N10");
        QVERIFY(selectTopic(fx, title, klass));
        // Remembered so the check below shows that exactly one row left the grid.
        const int listed = grid(fx)->model()->rowCount();
        clickButton(fx, "sButton5");

        // No answer is queued, yet the deletion goes ahead, so the fake accepts confirmations by
        // default; the confirmation is the only dialog shown.
        QCOMPARE(fx.dialogs.calls.size(), 1);
        QCOMPARE(fx.dialogs.calls[0].kind, FakeDialogs::Kind::Confirm);
        QCOMPARE(fx.dialogs.calls[0].text, QStringLiteral("Вы хотите удалить тест?"));
        QCOMPARE(storedQuestions(fx, table, title, subject).size(), 0);
        // Three of the four topics remain: the near-misses.
        QCOMPARE(topicCount(fx), 3);
        QCOMPARE(grid(fx)->model()->rowCount(), listed - 1);
        QCOMPARE(storedQuestions(fx, QStringLiteral("vosem"), title, subject).size(), 2);
        QCOMPARE(storedQuestions(fx, table, title, QStringLiteral("химия")).size(), 1);
        QCOMPARE(storedQuestions(fx, table, title.toUpper(), subject).size(), 1);
    }

    void cancelledDeletionChangesNothing()
    {
        AppFixture fx;
        fx.addTest(QStringLiteral("Дроби"), QStringLiteral("7"), QStringLiteral("физика"), 3);
        fx.start();
        triggerMenu(fx, "N10");
        // A queued false declines the confirmation, so the topic, its three questions and its grid
        // row must all stay.
        fx.dialogs.confirmAnswers.enqueue(false);
        clickButton(fx, "sButton5");
        QCOMPARE(topicCount(fx), 1);
        QCOMPARE(rowCount(fx, QStringLiteral("sem")), 3);
        QCOMPARE(grid(fx)->model()->rowCount(), 1);
    }

    // A failure while deleting leaves the test and its questions as they were, and the grid shows them.
    void failedDeletionKeepsEverything()
    {
        AppFixture fx;
        fx.addTest(QStringLiteral("Дроби"), QStringLiteral("7"), QStringLiteral("физика"), 3);
        // The fake database refuses deletes from temy with this message, and the message must
        // reach the error dialog.
        fx.refuseDeletes(DatabaseKind::Tests, QStringLiteral("temy"), QStringLiteral("тема защищена"));
        fx.start();
        triggerMenu(fx, "N10");
        clickButton(fx, "sButton5");
        QCOMPARE(fx.dialogs.errors().size(), 1);
        QVERIFY(fx.dialogs.errors()[0].contains(QStringLiteral("тема защищена")));
        QCOMPARE(topicCount(fx), 1);
        QCOMPARE(rowCount(fx, QStringLiteral("sem")), 3);
        QCOMPARE(gridColumn(fx, 0), QStringList{QStringLiteral("Дроби")});
    }

    // Classes with no question table (12, 0 or a word) in both delete and edit mode.
    void classOutsideTheTables_data()
    {
        QTest::addColumn<QString>("klass");
        QTest::addColumn<bool>("edit");
        QTest::newRow("delete, class 12") << "12" << false;
        QTest::newRow("delete, class 0") << "0" << false;
        QTest::newRow("edit, class 12") << "12" << true;
        QTest::newRow("edit, no number") << "пятый" << true;
    }
    void classOutsideTheTables()
    {
        QFETCH(QString, klass);
        QFETCH(bool, edit);
        AppFixture fx;
        // A topic row with such a class, plus a class 5 test whose question in pyat must survive.
        fx.addTopic(QStringLiteral("Странная"), klass, QStringLiteral("физика"), QStringLiteral("1"));
        fx.addTest(QStringLiteral("Странная"), QStringLiteral("5"), QStringLiteral("физика"), 1);
        fx.start();
        triggerMenu(fx, edit ? "N15" : "N10");
        QVERIFY(selectTopic(fx, QStringLiteral("Странная"), klass));
        clickButton(fx, edit ? "sButton7" : "sButton5");
        // One information dialog names the offending class in «» quotes.
        QCOMPARE(fx.dialogs.informations().size(), 1);
        QVERIFY(fx.dialogs.informations()[0].contains(QStringLiteral("«%1»").arg(klass)));
        QCOMPARE(fx.dialogs.calls.size(), 1);  // no confirmation asked
        QCOMPARE(topicCount(fx), 2);
        QCOMPARE(rowCount(fx, QStringLiteral("pyat")), 1);
        // Edit mode does not open the editor for such a class.
        QVERIFY(!fx.app->form3()->isVisible());
    }

    // Reopening the catalogue in either mode must not append the subjects a second time.
    void subjectFilterHoldsEachSubjectOnce()
    {
        AppFixture fx;
        fx.writeLists({QStringLiteral("физика"), QStringLiteral("химия")}, defaultClassList());
        fx.start();
        auto *filter = child<QComboBox>(fx.app->form1(), QStringLiteral("RzComboBox2"));
        auto items = [filter] {
            QStringList out;
            for (int i = 0; i < filter->count(); ++i)
                out << filter->itemText(i);
            return out;
        };
        const QStringList list{QStringLiteral("физика"), QStringLiteral("химия")};
        triggerMenu(fx, "N10");
        QCOMPARE(items(), list);
        // The filter opens with no subject chosen.
        QCOMPARE(filter->currentIndex(), -1);
        triggerMenu(fx, "N15");
        QVERIFY(choose(filter, QStringLiteral("химия")));
        triggerMenu(fx, "N10");
        triggerMenu(fx, "N15");
        QCOMPARE(items(), list);
        QCOMPARE(filter->currentText(), QStringLiteral("химия"));  // the chosen subject stays chosen
    }

    void titleClicksSort()
    {
        AppFixture fx;
        for (const char *klass : {"2", "10", "1", "11"})
            fx.addTopic(QStringLiteral("Тема %1").arg(klass), QString::fromLatin1(klass), QStringLiteral("физика"),
                        QStringLiteral("1"));
        fx.start();
        triggerMenu(fx, "N10");
        QHeaderView *header = grid(fx)->horizontalHeader();
        auto clickTitle = [&](int column) {
            QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                              QPoint(header->sectionViewportPosition(column) + 5, header->height() / 2));
        };
        // These are the classes as numbers.
        const QStringList ascending{"1", "2", "10", "11"};  // classes by number
        QStringList descending = ascending;
        std::reverse(descending.begin(), descending.end());
        QCOMPARE(gridColumn(fx, 1), ascending);  // the catalogue opens ordered by class
        QCOMPARE(grid(fx)->currentIndex().row(), 0);

        // The first click on the class title asks for ascending order, which matches the order
        // already shown; the second click turns it descending.
        clickTitle(1);
        QCOMPARE(fx.context().ADOtemy.sort(), QStringLiteral("[klass] ASC"));
        QCOMPARE(gridColumn(fx, 1), ascending);
        clickTitle(1);
        QCOMPARE(fx.context().ADOtemy.sort(), QStringLiteral("[klass] DESC"));
        QCOMPARE(gridColumn(fx, 1), descending);
        QCOMPARE(header->sortIndicatorSection(), 1);
        QCOMPARE(header->sortIndicatorOrder(), Qt::DescendingOrder);
        // The third click returns to ascending and the fourth leaves it descending before column 0
        // is clicked.
        clickTitle(1);
        QCOMPARE(gridColumn(fx, 1), ascending);
        clickTitle(1);
        clickTitle(0);  // another column after a descending sort: ascending
        QCOMPARE(fx.context().ADOtemy.sort(), QStringLiteral("[tema] ASC"));
        QCOMPARE(gridColumn(fx, 0).first(), QStringLiteral("Тема 1"));

        clickButton(fx, "sButton4");  // a filter shows the statement's own order
        QCOMPARE(fx.context().ADOtemy.sort(), QString());
        // -1 means no sort indicator is shown.
        QCOMPARE(header->sortIndicatorSection(), -1);
    }

    // "Все темы" and a click on the title list the titles in Russian alphabetical order.
    void titlesInRussianOrder()
    {
        AppFixture fx;
        for (const char *title : {"явления", "Ёмкость", "Жидкости", "единицы", "Единицы 2", "Единицы 10"})
            fx.addTopic(QString::fromUtf8(title), QStringLiteral("7"), QStringLiteral("физика"), QStringLiteral("1"));
        fx.start();
        triggerMenu(fx, "N10");
        // Letter case is ignored, Ё sorts right after Е, and numbers inside titles compare by
        // value, so 2 precedes 10.
        const QStringList expected{"единицы", "Единицы 2", "Единицы 10", "Ёмкость", "Жидкости", "явления"};
        clickButton(fx, "sButton4");
        QCOMPARE(gridColumn(fx, 0), expected);
        QHeaderView *header = grid(fx)->horizontalHeader();
        // Two clicks on the title column: ascending, then descending.
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                          QPoint(header->sectionViewportPosition(0) + 5, header->height() / 2));
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                          QPoint(header->sectionViewportPosition(0) + 5, header->height() / 2));
        QCOMPARE(fx.context().ADOtemy.sort(), QStringLiteral("[tema] DESC"));
        QStringList descending = expected;
        std::reverse(descending.begin(), descending.end());
        QCOMPARE(gridColumn(fx, 0), descending);
    }

    // The subject row matches физика in any letter case but not физ_ка, so the underscore is not a
    // wildcard; the all row lists every title in alphabetical order regardless of case.
    void filters_data()
    {
        QTest::addColumn<QString>("klass");    // chosen in the class filter, or empty
        QTest::addColumn<QString>("subject");  // chosen in the subject filter, or empty
        QTest::addColumn<QString>("command");  // "class", "subject", "both", "all"
        QTest::addColumn<QStringList>("titles");
        QTest::newRow("class") << "7" << "" << "class" << QStringList{"А", "Б", "В"};
        QTest::newRow("subject, other letter case") << "" << "физика" << "subject" << QStringList{"А", "В", "Д"};
        QTest::newRow("class and subject") << "7" << "физика" << "both" << QStringList{"А", "В"};
        QTest::newRow("all by title") << "" << "" << "all" << QStringList{"А", "Б", "В", "г", "Д"};
    }
    void filters()
    {
        QFETCH(QString, klass);
        QFETCH(QString, subject);
        QFETCH(QString, command);
        QFETCH(QStringList, titles);
        AppFixture fx;
        fx.addTopic(QStringLiteral("Д"), QStringLiteral("8"), QStringLiteral("физика"), QStringLiteral("1"));
        fx.addTopic(QStringLiteral("В"), QStringLiteral("7"), QStringLiteral("Физика"), QStringLiteral("1"));
        fx.addTopic(QStringLiteral("Б"), QStringLiteral("7"), QStringLiteral("химия"), QStringLiteral("1"));
        fx.addTopic(QStringLiteral("А"), QStringLiteral("7"), QStringLiteral("ФИЗИКА"), QStringLiteral("1"));
        fx.addTopic(QStringLiteral("г"), QStringLiteral("9"), QStringLiteral("физ_ка"), QStringLiteral("1"));
        fx.start();
        // An editor subject different from the filter is set, to check that filtering leaves it
        // alone.
        fx.context().editor.editorSubject = QStringLiteral("химия");
        triggerMenu(fx, "N10");
        QWidget *form1 = fx.app->form1();
        // Choosing a class or a subject alone filters at once; filtering by both, or listing all,
        // needs a button.
        if (!klass.isEmpty())
            QVERIFY(choose(child<QComboBox>(form1, QStringLiteral("rzComboBox1")), klass));
        if (!subject.isEmpty())
            QVERIFY(choose(child<QComboBox>(form1, QStringLiteral("RzComboBox2")), subject));
        if (command == QLatin1String("both"))
            clickButton(fx, "sButton3");
        else if (command == QLatin1String("all"))
            clickButton(fx, "sButton4");
        QStringList shown = gridColumn(fx, 0);
        // Only the all listing promises an order, so the other results are sorted before
        // comparing.
        if (command != QLatin1String("all"))
            shown.sort();
        QCOMPARE(shown, titles);
        // No dialog of any kind may appear.
        QVERIFY(fx.dialogs.calls.isEmpty());
        QCOMPARE(fx.context().editor.editorSubject, QStringLiteral("химия"));  // the editor's subject stays
    }

    // The first question is stored with its own format per box and then opened in the editor; the
    // first character of each box must keep its weight, colour and point size.
    void editShowsTheFirstQuestionInTheRightBoxes()
    {
        AppFixture fx;
        const QStringList texts = questionTexts(1);
        QList<QTextCharFormat> formats;
        QVariantList values;
        // Bold only for the question, dark green only for the last answer, and size 12 + i, e.g. i
        // 4 gives dark green at size 16 for the fourth answer.
        for (int i = 0; i < 5; ++i) {
            QTextCharFormat f;
            f.setFontWeight(i == 0 ? QFont::Bold : QFont::Normal);
            f.setForeground(i == 4 ? QColor(Qt::darkGreen) : QColor(Qt::black));
            f.setFontPointSize(12 + i);
            formats << f;
            QTextDocument doc;
            QTextCursor(&doc).insertText(texts[i], f);
            values << rtf::write(doc);
        }
        // The last two parameters fill tema and predmet.
        values << QStringLiteral("Дроби") << QStringLiteral("физика");
        fx.addTopic(QStringLiteral("Дроби"), QStringLiteral("7"), QStringLiteral("физика"), QStringLiteral("2"));
        fx.sql(DatabaseKind::Tests,
               QStringLiteral("INSERT INTO sem (vopros, otvet1, otvet2, otvet3, otvet4, tema, predmet) "
                              "VALUES (?, ?, ?, ?, ?, ?, ?)"),
               values);
        fx.addQuestion(QStringLiteral("7"), QStringLiteral("Дроби"), QStringLiteral("физика"), questionTexts(2));
        fx.start();
        TForm3 *editor = openForEditing(fx, QStringLiteral("Дроби"));
        QVERIFY(editor && editor->isVisible());
        QCOMPARE(boxTexts(editor), texts);
        QCOMPARE(fx.context().ADOklassy.recordCount(), 2);
        // The editor opens on row 0, the first of the two questions.
        QCOMPARE(fx.context().ADOklassy.currentRow(), 0);
        QCOMPARE(fx.context().ADOtemy.text(QStringLiteral("tema")), QStringLiteral("Дроби"));
        for (int i = 0; i < 5; ++i) {
            QTextCursor probe(box(editor, i + 1)->document());
            // A cursor reports the format of the character to its left, so one step forward probes
            // the first character.
            probe.movePosition(QTextCursor::NextCharacter);
            QCOMPARE(probe.charFormat().fontWeight(), formats[i].fontWeight());
            QCOMPARE(probe.charFormat().foreground().color(), formats[i].foreground().color());
            QCOMPARE(probe.charFormat().fontPointSize(), formats[i].fontPointSize());
        }
    }

    // With nothing listed, delete and edit each show the same hint, and the editor stays hidden.
    void emptyListRefusesDeleteAndEdit()
    {
        AppFixture fx;
        fx.start();
        triggerMenu(fx, "N10");
        clickButton(fx, "sButton5");
        triggerMenu(fx, "N15");
        clickButton(fx, "sButton7");
        QCOMPARE(fx.dialogs.informations(),
                 (QStringList{QStringLiteral("Выберите тему в списке."), QStringLiteral("Выберите тему в списке.")}));
        QVERIFY(!fx.app->form3()->isVisible());
    }
    // The conditions column: a short text for a test with conditions, nothing for the others.
    void conditionsColumn_data()
    {
        QTest::addColumn<int>("minutes");
        QTest::addColumn<int>("draw");
        QTest::addColumn<bool>("shuffle");
        QTest::addColumn<bool>("locked");
        QTest::addColumn<bool>("back");
        QTest::addColumn<QString>("text");
        // With every condition set, the parts join in this order: minutes, drawn of total,
        // shuffled, locked screen, no going back.
        QTest::newRow("all") << 20 << 10 << true << true << false
                             << QStringLiteral("20 мин, 10 из 30, перемешаны, закрытый экран, без возврата");
        // back true is the normal case and adds nothing to the text.
        QTest::newRow("time") << 45 << 0 << false << false << true << QStringLiteral("45 мин");
        QTest::newRow("draw") << 0 << 5 << false << false << true << QStringLiteral("5 из 30");
        QTest::newRow("no going back") << 0 << 0 << false << false << false << QStringLiteral("без возврата");
    }

    void conditionsColumn()
    {
        QFETCH(int, minutes);
        QFETCH(int, draw);
        QFETCH(bool, shuffle);
        QFETCH(bool, locked);
        QFETCH(bool, back);
        QFETCH(QString, text);
        AppFixture fx;
        // The 30 questions give the total in из 30; the second test has no conditions and shows an
        // empty cell.
        fx.addTest(QStringLiteral("Дроби"), QStringLiteral("7"), QStringLiteral("физика"), 30);
        fx.addTest(QStringLiteral("Другой"), QStringLiteral("7"), QStringLiteral("физика"), 2);
        storeConditions(fx, QStringLiteral("7"), QStringLiteral("физика"), QStringLiteral("Дроби"),
                        TestSettings{minutes, draw, shuffle, locked, back});
        fx.start();
        triggerMenu(fx, "N15");
        QAbstractItemModel *model = grid(fx)->model();
        // Five columns, the last titled условия, whose tooltip repeats the full text.
        QCOMPARE(model->columnCount(), 5);
        QCOMPARE(model->headerData(4, Qt::Horizontal).toString(), QStringLiteral("условия"));
        QCOMPARE(gridColumn(fx, 0), (QStringList{QStringLiteral("Дроби"), QStringLiteral("Другой")}));
        QCOMPARE(gridColumn(fx, 4), (QStringList{text, QString()}));
        QCOMPARE(model->index(0, 4).data(Qt::ToolTipRole).toString(), text);
        // The column is not a field of the topics: its title does not sort.
        QTest::mouseClick(grid(fx)->horizontalHeader()->viewport(), Qt::LeftButton, {},
                          QPoint(grid(fx)->horizontalHeader()->sectionViewportPosition(4) + 10, 5));
        QVERIFY(fx.context().ADOtemy.sort().isEmpty());
        QCOMPARE(gridColumn(fx, 4), (QStringList{text, QString()}));
    }

    // Conditions stored in the editor appear in the open catalogue; deleting the test deletes them.
    void conditionsFollowTheEditorAndTheDeletion()
    {
        AppFixture fx;
        fx.addTest(QStringLiteral("Дроби"), QStringLiteral("7"), QStringLiteral("физика"), 4);
        fx.start();
        TForm3 *editor = openForEditing(fx, QStringLiteral("Дроби"));
        QVERIFY(editor);
        // No conditions stored yet, so the cell is empty.
        QCOMPARE(gridColumn(fx, 4), QStringList{QString()});
        // Storing conditions in the editor updates the open catalogue at once: 10 minutes with a
        // locked screen gives this text.
        setConditions(editor, "conditionsEdit", TestSettings{10, 0, false, true, true});
        QCOMPARE(gridColumn(fx, 4), QStringList{QStringLiteral("10 мин, закрытый экран")});
        editor->close();

        triggerMenu(fx, "N10");
        QVERIFY(selectTopic(fx, QStringLiteral("Дроби")));
        clickButton(fx, "sButton5");
        QCOMPARE(topicCount(fx), 0);
        // Deleting the topic removes its stored conditions as well.
        QVERIFY(storedConditions(fx).isEmpty());
    }
};

// QTEST_MAIN supplies main and runs each private slot, feeding every slot with a _data companion
// once per row.
QTEST_MAIN(TstCatalog)
#include "tst_catalog.moc"
