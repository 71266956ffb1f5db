// The item analysis: its figures on hand-computed fixtures, its remarks, and the "Анализ" view
// of the results window over stored results (with and without answer rows).
#include "support/AppFixture.h"
#include "support/ResultRows.h"

#include "app/TForm1.h"
#include "authoring/EditorDriver.h"
#include "authoring/TForm3.h"
#include "data/ClassTables.h"
#include "results/AnalysisView.h"
#include "results/ItemAnalysis.h"
#include "results/TForm2.h"

#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTableWidget>
#include <QtTest>

#include <cmath>

using namespace vorkast;
using namespace vorkast::analysis;
using namespace vorkast::test;

namespace {

// A pupil's answers as text, one character per question: '0'..'4' the original answer chosen
// ('4' is the correct one), '+'/'-' right/wrong from a report's marks only, '.' not in the test.
AnalysisInput inputOf(const QStringList &rows)
{
    AnalysisInput in;
    in.itemCount = rows.isEmpty() ? 0 : static_cast<int>(rows.first().size());
    for (const QString &row : rows) {
        Pupil p;
        p.detailed = !row.contains(QLatin1Char('+')) && !row.contains(QLatin1Char('-'));
        for (const QChar c : row) {
            if (c == QLatin1Char('.'))
                in.cells.push_back(kNotTaken);
            else if (c == QLatin1Char('+') || c == QLatin1Char('-'))
                in.cells.push_back(markedCell(c == QLatin1Char('+')));
            else
                in.cells.push_back(answerCell(c.digitValue(), c == QLatin1Char('4')));
        }
        in.pupils.push_back(p);
    }
    return in;
}

// Eight pupils, four questions; ordered by their share right: P0, P1 (3 of 4) are the top 27 %
// (round(0.27 * 8) = 2 pupils), P6, P7 (1 of 4) the bottom. Question 4 is right for the weak
// pupils only.
const QStringList kEight{"4441", "4442", "4413", "4140", "4204", "4124", "2304", "1004"};

using Figures = QList<double>;  // taken, right, difficulty, discrimination, point-biserial per question

// Reads every sheet of a workbook with openpyxl: {sheet: {cell: [value, type]}}.
QJsonObject readSheets(const QString &path)
{
    const char *script = R"py(
import json, sys, openpyxl
wb = openpyxl.load_workbook(sys.argv[1])
print(json.dumps({ws.title: {c.coordinate: [c.value, c.data_type] for row in ws.iter_rows() for c in row
                             if c.value is not None} for ws in wb.worksheets}))
)py";
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QString::fromUtf8(script), path});
    if (!python.waitForFinished(60000) || python.exitCode() != 0)
        qWarning("%s", python.readAllStandardError().constData());
    return QJsonDocument::fromJson(python.readAllStandardOutput()).object();
}

// The program with two topics' results stored: "Дроби" (class 7, four questions) has ten results
// with answer rows (kEight and two more) and two stored before answers were kept; "Степени"
// (class 8, two questions) has three.
struct Stored {
    AppFixture fx;
    TForm2 *form = nullptr;
    QList<qint64> questions;  // the keys of the questions of "Дроби"
    const QStringList detailed = kEight + QStringList{"4444", "0000"};

    Stored()
    {
        fx.writeLists({QStringLiteral("Математика")}, {"7", "8"});
        fx.start();
        form = fx.app->form2();
        fx.addTest(QStringLiteral("Дроби"), QStringLiteral("7"), QStringLiteral("Математика"), 4);
        fx.addTest(QStringLiteral("Степени"), QStringLiteral("8"), QStringLiteral("Математика"), 2);
        for (const QVariant &k : fx.column(
                 DatabaseKind::Tests,
                 QStringLiteral("SELECT \"index\" FROM %1 WHERE tema = ? ORDER BY \"index\"").arg(classTableName(7)),
                 {QStringLiteral("Дроби")}))
            questions << k.toLongLong();
        for (int p = 0; p < detailed.size(); ++p)
            addDetailed(QStringLiteral("Ученик %1").arg(p), detailed[p]);
        addOld(QStringLiteral("Старый 1"), 4);
        addOld(QStringLiteral("Старый 2"), 0);
        for (int p = 0; p < 3; ++p) {
            ResultRowData row;
            row.fi = QStringLiteral("Восьмой %1").arg(p);
            row.klass = QStringLiteral("8");
            row.test = QStringLiteral("Степени");
            row.questions = 2;
            row.correct = p % 3;
            addResult(fx, row);
        }
        fx.app->form1()->N7Click();
    }
    // A result whose answers are stored: the result row, then one answers row per question.
    void addDetailed(const QString &name, const QString &answers)
    {
        ResultRowData row;
        row.fi = name;
        row.questions = 4;
        row.correct = static_cast<int>(answers.count(QLatin1Char('4')));
        const qint64 key = addResult(fx, row);
        for (int i = 0; i < answers.size(); ++i) {
            const int chosen = answers[i].digitValue();
            fx.sql(DatabaseKind::Results,
                   QStringLiteral("INSERT INTO answers (result_index, attempt_id, question_key, number, position, "
                                  "chosen, correct) VALUES (?, ?, ?, ?, ?, ?, ?)"),
                   {key, QStringLiteral("a-%1").arg(key), questions[i], i + 1, i + 1, chosen, chosen == 4 ? 1 : 0});
        }
    }
    // A result stored before answers were kept: its report marks the first `correct` questions right.
    void addOld(const QString &name, int correct)
    {
        ResultRowData row;
        row.fi = name;
        row.questions = 4;
        row.correct = correct;
        addResult(fx, row);
    }
    AnalysisView *openAnalysis()
    {
        QTest::mouseClick(child<QPushButton>(form, QStringLiteral("analysisButton")), Qt::LeftButton);
        return child<AnalysisView>(form, QStringLiteral("analysisView"));
    }
    QString cell(AnalysisView *view, int row, int column)
    {
        return child<QTableWidget>(view, QStringLiteral("itemTable"))->item(row, column)->text();
    }
};

}  // namespace

class TestAnalysis : public QObject {
    Q_OBJECT
private slots:
    void figures_data();
    void figures();
    void remarks_data();
    void remarks();
    void reliabilityNeedsEnoughPupils();
    void viewOfStoredResults();
    void viewFollowsFilters();
    void gradesPerClassSideBySide();
    void questionOpensInEditor();
    void exportAndPrint();
};

void TestAnalysis::figures_data()
{
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QList<Figures>>("items");
    QTest::addColumn<QList<QList<int>>>("chosen");  // per question: unanswered, otvet1..otvet4
    QTest::addColumn<double>("kr20");
    QTest::addColumn<int>("kr20Pupils");
    QTest::addColumn<int>("marksOnly");

    // Shares right: P0, P1 .75; P2..P5 .5; P6, P7 .25 (mean .5, SD sqrt(.03125) = .17678).
    // Question 1: right for P0..P5: p = 6/8; D = 2/2 - 0/2 = 1; mean share of the right .5833,
    // of the wrong .25: r = (.5833 - .25) / .17678 * sqrt(.75 * .25) = .8165.
    // Question 4: right for P4..P7: p = .5; D = 0/2 - 2/2 = -1; r = (.375 - .625) / .17678 * .5 = -.7071.
    // KR-20: right counts 3,3,2,2,2,2,1,1 (variance .5); sum pq = .1875 + 2 * .234375 + .25 = .90625:
    // 4/3 * (1 - .90625 / .5) = -1.0833.
    QTest::newRow("answers stored")
        << kEight
        << QList<Figures>{{8, 6, .75, 1, .816497},
                          {8, 3, .375, 1, .730297},
                          {8, 3, .375, 1, .730297},
                          {8, 4, .5, -1, -.707107}}
        << QList<QList<int>>{{0, 1, 1, 0, 6}, {1, 2, 1, 1, 3}, {3, 1, 1, 0, 3}, {1, 1, 1, 1, 4}} << -1.083333 << 8 << 0;
    // Without question 4: right counts 3,3,2,2,1,1,0,0 (mean 1.5, variance 1.25); sum pq = .65625:
    // 3/2 * (1 - .65625 / 1.25) = .7125.
    QStringList three;
    for (const QString &r : kEight)
        three << r.left(3);
    QTest::newRow("reliable three") << three
                                    << QList<Figures>{{8, 6, .75, 1, .774597},
                                                      {8, 3, .375, 1, .808290},
                                                      {8, 3, .375, 1, .808290}}
                                    << QList<QList<int>>{{0, 1, 1, 0, 6}, {1, 2, 1, 1, 3}, {3, 1, 1, 0, 3}} << .7125
                                    << 8 << 0;
    // Two results known from their reports only: right and wrong count, the answers chosen do not.
    QTest::newRow("report marks")
        << kEight.mid(0, 6) + QStringList{"+--+", "---+"}
        << QList<Figures>{{8, 7, .875, .5, .709299},
                          {8, 3, .375, 1, .699896},
                          {8, 3, .375, 1, .699896},
                          {8, 4, .5, -1, -.625543}}
        << QList<QList<int>>{{0, 0, 0, 0, 6}, {0, 2, 1, 0, 3}, {1, 1, 1, 0, 3}, {1, 1, 1, 1, 2}} << -1.73913 << 8 << 2;
    // A pupil whose test lacked question 3: not counted there, nor in the reliability.
    QStringList missing = kEight;
    missing[2] = QStringLiteral("44.3");
    QTest::newRow("question not taken")
        << missing
        << QList<Figures>{{8, 6, .75, 1, .844441},
                          {8, 3, .375, 1, .842440},
                          {7, 3, .428571, 1, .763763},
                          {8, 4, .5, -1, -.787562}}
        << QList<QList<int>>{{0, 1, 1, 0, 6}, {1, 2, 1, 1, 3}, {3, 0, 1, 0, 3}, {1, 1, 1, 1, 4}} << -.761905 << 7 << 0;
}

void TestAnalysis::figures()
{
    QFETCH(QStringList, rows);
    QFETCH(QList<Figures>, items);
    QFETCH(QList<QList<int>>, chosen);
    QFETCH(double, kr20);
    QFETCH(int, kr20Pupils);
    QFETCH(int, marksOnly);

    const Analysis a = analyse(inputOf(rows));
    QCOMPARE(a.test.results, rows.size());
    QCOMPARE(a.test.marksOnly, marksOnly);
    QCOMPARE(a.items.size(), static_cast<size_t>(items.size()));
    for (int i = 0; i < items.size(); ++i) {
        const ItemStats &s = a.items[static_cast<size_t>(i)];
        const QByteArray where = "question " + QByteArray::number(i + 1);
        QVERIFY2(s.taken == items[i][0] && s.right == items[i][1], where);
        QVERIFY2(std::abs(s.difficulty - items[i][2]) < 1e-5, where);
        QVERIFY2(std::abs(s.discrimination - items[i][3]) < 1e-5, where);
        QVERIFY2(std::abs(s.pointBiserial - items[i][4]) < 1e-5, where + " r = " + QByteArray::number(s.pointBiserial));
        QCOMPARE(QList<int>(s.chosen.begin(), s.chosen.end()), chosen[i]);
    }
    QVERIFY2(std::abs(a.test.kr20 - kr20) < 1e-5, QByteArray::number(a.test.kr20));
    QCOMPARE(a.test.kr20Pupils, kr20Pupils);
}

void TestAnalysis::remarks_data()
{
    QTest::addColumn<int>("taken");
    QTest::addColumn<int>("right");
    QTest::addColumn<double>("discrimination");
    QTest::addColumn<double>("pointBiserial");
    QTest::addColumn<QList<int>>("chosen");  // unanswered, otvet1..otvet4; empty: none stored
    QTest::addColumn<QStringList>("expected");

    const QString easy = QStringLiteral("Почти все отвечают верно — вопрос слишком лёгкий");
    const QString hard = QStringLiteral("Почти никто не отвечает верно — вопрос слишком трудный");
    const QString reversed = QStringLiteral("Сильные ученики ошибаются чаще слабых — проверьте правильный ответ");
    QTest::newRow("sound") << 20 << 12 << .5 << .4 << QList<int>{1, 3, 2, 2, 12} << QStringList{};
    QTest::newRow("nine of ten right") << 10 << 9 << .25 << .3 << QList<int>{} << QStringList{easy};
    QTest::newRow("two of ten right") << 10 << 2 << .25 << .3 << QList<int>{} << QStringList{hard};
    QTest::newRow("three of ten right") << 10 << 3 << .25 << .3 << QList<int>{} << QStringList{};
    QTest::newRow("weak pupils do better") << 20 << 10 << -.2 << -.1 << QList<int>{} << QStringList{reversed};
    QTest::newRow("negative correlation alone") << 20 << 10 << 0.25 << -.05 << QList<int>{} << QStringList{reversed};
    QTest::newRow("no difference") << 20 << 10 << .1 << .05 << QList<int>{}
                                   << QStringList{QStringLiteral(
                                          "Вопрос плохо отличает сильных учеников от слабых (разница 10 %)")};
    QTest::newRow("a wrong answer beats the right one")
        << 20 << 5 << .4 << .3 << QList<int>{0, 8, 4, 3, 5}
        << QStringList{QStringLiteral("Неверный ответ «Один» выбирают чаще верного")};
    QTest::newRow("a wrong answer nobody chooses")
        << 20 << 12 << .4 << .3 << QList<int>{1, 4, 0, 3, 12}
        << QStringList{QStringLiteral("Неверный ответ «Два» никто не выбирает")};
    QTest::newRow("nine pupils") << 9 << 9 << -1.0 << -.5 << QList<int>{0, 0, 0, 0, 9}
                                 << QStringList{QStringLiteral("мало данных")};
    // Ten had it, but only nine answers are stored: no remarks on the answers chosen.
    QTest::newRow("nine answers stored") << 10 << 5 << .4 << .3 << QList<int>{0, 0, 4, 0, 5} << QStringList{};
}

void TestAnalysis::remarks()
{
    QFETCH(int, taken);
    QFETCH(int, right);
    QFETCH(double, discrimination);
    QFETCH(double, pointBiserial);
    QFETCH(QList<int>, chosen);
    QFETCH(QStringList, expected);

    ItemStats s;
    s.taken = taken;
    s.right = right;
    s.difficulty = static_cast<double>(right) / taken;
    s.discrimination = discrimination;
    s.pointBiserial = pointBiserial;
    for (int i = 0; i < chosen.size(); ++i) {
        s.chosen[static_cast<size_t>(i)] = chosen[i];
        s.detailed += chosen[i];
    }
    QCOMPARE(itemRemarks(s, {QStringLiteral("Один"), QStringLiteral("Два"), QStringLiteral("Три")}), expected);
}

void TestAnalysis::reliabilityNeedsEnoughPupils()
{
    QVERIFY(reliabilityMeaning(.9, 9).startsWith(QStringLiteral("мало данных")));
    QVERIFY(reliabilityMeaning(kNone, 50).startsWith(QStringLiteral("мало данных")));
    QVERIFY(reliabilityMeaning(.85, 10).startsWith(QStringLiteral("высокая")));
    QVERIFY(reliabilityMeaning(.4, 10).startsWith(QStringLiteral("очень низкая")));
    // Everyone with the same count right: no variance, no reliability figure.
    QVERIFY(!std::isnan(analyse(inputOf({"44", "41", "14", "44"})).test.kr20));
    QVERIFY(std::isnan(analyse(inputOf({"41", "41", "14", "14"})).test.kr20));
}

void TestAnalysis::viewOfStoredResults()
{
    Stored s;
    s.form->sBitBtn2Click();
    AnalysisView *view = s.openAnalysis();
    auto *chooser = child<QComboBox>(view, QStringLiteral("topicChooser"));
    QVERIFY(chooser->isVisible());
    QCOMPARE(chooser->count(), 2);
    QVERIFY(!view->shown());
    emit chooser->activated(0);
    QVERIFY(view->shown());
    QCOMPARE(view->shown()->topic.title, QStringLiteral("Дроби"));

    // Expected with the two report-only results ("++++", "----"), computed as in figures():
    // share right, discrimination (top and bottom 3 of 12) and the answers chosen by the ten stored.
    QCOMPARE(s.cell(view, 0, 1), QStringLiteral("Вопрос 1"));
    QCOMPARE(s.cell(view, 0, 2), QStringLiteral("12"));
    QCOMPARE(s.cell(view, 0, 3), QStringLiteral("67 %"));
    QCOMPARE(s.cell(view, 0, 4), QStringLiteral("1,00"));
    QCOMPARE(s.cell(view, 0, 5), QStringLiteral("0,82"));
    QCOMPARE(s.cell(view, 1, 7), QStringLiteral("«Неверно 2.1»: 2 (20 %)"));
    QCOMPARE(s.cell(view, 2, 10), QStringLiteral("4 (40 %)"));
    QCOMPARE(s.cell(view, 3, 4), QStringLiteral("0,33"));
    QCOMPARE(s.cell(view, 3, 5), QStringLiteral("0,26"));
    // Question 3: nobody chose its third wrong answer; question 4 flags nothing else.
    QVERIFY(s.cell(view, 2, 6).contains(QStringLiteral("Неверный ответ «Неверно 3.3» никто не выбирает")));
    QVERIFY(!s.cell(view, 3, 6).contains(QStringLiteral("Сильные ученики")));

    const QString summary = child<QLabel>(view, QStringLiteral("summary"))->text();
    QVERIFY2(summary.contains(QStringLiteral("Результатов: 12.")), qPrintable(summary));
    QVERIFY2(summary.contains(QStringLiteral("2 из них сохранены до того")), qPrintable(summary));
    QVERIFY2(summary.contains(QStringLiteral("(KR-20): 0,57 — низкая")), qPrintable(summary));
    // Grades counted from every result, those without answers too: all four right ("4444" and "++++") twice.
    QCOMPARE(view->shown()->figures.test.grades[3], 2);
    QCOMPARE(view->shown()->classes, QStringList{QStringLiteral("7")});
}

void TestAnalysis::viewFollowsFilters()
{
    Stored s;
    s.form->sBitBtn2Click();
    AnalysisView *view = s.openAnalysis();
    QVERIFY(!view->shown());
    // The class chooser of the results window lists class 8 alone: its one topic is analysed at once.
    auto *klass = child<QComboBox>(s.form, QStringLiteral("rzComboBox1"));
    klass->setCurrentIndex(klass->findText(QStringLiteral("8")));
    emit klass->activated(klass->currentIndex());
    QTRY_VERIFY(view->shown().has_value());
    QCOMPARE(view->shown()->topic.title, QStringLiteral("Степени"));
    QCOMPARE(view->shown()->figures.test.results, 3);
    // Three pupils: the figures are there to see, but read "мало данных" and call for no remarks.
    QCOMPARE(s.cell(view, 0, 2), QStringLiteral("3"));
    QCOMPARE(s.cell(view, 0, 3), QStringLiteral("мало данных"));
    QCOMPARE(s.cell(view, 0, 6), QStringLiteral("мало данных"));
    QCOMPARE(s.cell(view, 0, 7), QStringLiteral("«Неверно 1.1»: мало данных"));
    QVERIFY(!child<QComboBox>(view, QStringLiteral("topicChooser"))->isVisible());
    // Class 7 now: the analysis follows.
    klass->setCurrentIndex(klass->findText(QStringLiteral("7")));
    emit klass->activated(klass->currentIndex());
    QTRY_COMPARE(view->shown()->topic.title, QStringLiteral("Дроби"));
    QCOMPARE(view->shown()->figures.test.results, 12);
    // A list without results: nothing to analyse, said in words.
    s.form->findChild<QLineEdit *>(QStringLiteral("rzEdit1"))->setText(QStringLiteral("Нет такой темы"));
    QTRY_VERIFY(!view->shown().has_value());
    QVERIFY(child<QLabel>(view, QStringLiteral("topicLabel"))->text().contains(QStringLiteral("нет ни одного")));
}

void TestAnalysis::gradesPerClassSideBySide()
{
    Stored s;
    // "Дроби" of class 8 too: its grades stand beside those of class 7 in the chart.
    s.fx.addTest(QStringLiteral("Дроби"), QStringLiteral("8"), QStringLiteral("Математика"), 2);
    for (const int correct : {2, 2, 1}) {
        ResultRowData row;
        row.klass = QStringLiteral("8");
        row.questions = 2;
        row.correct = correct;
        addResult(s.fx, row);
    }
    s.form->sBitBtn2Click();
    AnalysisView *view = s.openAnalysis();
    auto *chooser = child<QComboBox>(view, QStringLiteral("topicChooser"));
    QCOMPARE(chooser->itemText(0), QStringLiteral("Дроби (Математика, 7 класс): 12 результатов"));
    QCOMPARE(chooser->itemText(1), QStringLiteral("Дроби (Математика, 8 класс): 3 результата"));
    emit chooser->activated(1);
    QCOMPARE(view->shown()->classes, (QStringList{"7", "8"}));
    QCOMPARE(view->shown()->classGrades[1], (std::array<int, 4>{0, 1, 0, 2}));
    QCOMPARE(view->shown()->figures.test.results, 3);
    auto *series
        = qobject_cast<QBarSeries *>(child<QChartView>(view, QStringLiteral("gradeChart"))->chart()->series().value(0));
    QVERIFY(series);
    QCOMPARE(series->count(), 2);
    QCOMPARE(series->barSets()[0]->label(), QStringLiteral("7 класс"));
    QCOMPARE(series->barSets()[1]->at(3), 2.0);
}

void TestAnalysis::questionOpensInEditor()
{
    Stored s;
    auto *klass = child<QComboBox>(s.form, QStringLiteral("rzComboBox1"));
    klass->setCurrentIndex(klass->findText(QStringLiteral("7")));
    emit klass->activated(klass->currentIndex());
    AnalysisView *view = s.openAnalysis();
    QVERIFY(view->shown());

    s.fx.dialogs.clear();
    view->openQuestion(2);
    QCOMPARE(s.fx.dialogs.informations().size(), 1);
    QVERIFY(s.fx.dialogs.informations().first().contains(QStringLiteral("только учитель")));
    QVERIFY(!s.fx.app->form3()->isVisible());

    s.fx.context().loggedIn = true;
    auto *table = child<QTableWidget>(view, QStringLiteral("itemTable"));
    QVERIFY(QTest::qWaitForWindowExposed(view));
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, table->visualItemRect(table->item(2, 1)).center());
    QTest::mouseClick(child<QPushButton>(view, QStringLiteral("openQuestion")), Qt::LeftButton);
    QTRY_VERIFY(s.fx.app->form3()->isVisible());
    QCOMPARE(boxTexts(s.fx.app->form3()), questionTexts(3));
    QCOMPARE(s.fx.context().editor.editorPosition, 3);
    // Enter on another row opens that question.
    table->setFocus();
    table->setCurrentCell(1, 1);
    QTest::keyClick(table, Qt::Key_Return);
    QCOMPARE(boxTexts(s.fx.app->form3()), questionTexts(2));
    QVERIFY(s.fx.dialogs.errors().isEmpty());
}

void TestAnalysis::exportAndPrint()
{
    Stored s;
    auto *klass = child<QComboBox>(s.form, QStringLiteral("rzComboBox1"));
    klass->setCurrentIndex(klass->findText(QStringLiteral("7")));
    emit klass->activated(klass->currentIndex());
    AnalysisView *view = s.openAnalysis();

    const QString path = QDir(s.fx.root()).filePath(QStringLiteral("анализ.xlsx"));
    s.fx.dialogs.saveFileAnswers.enqueue(path);
    QTest::mouseClick(child<QPushButton>(view, QStringLiteral("exportAnalysis")), Qt::LeftButton);
    QVERIFY2(s.fx.dialogs.errors().isEmpty(), qPrintable(s.fx.dialogs.errors().join('\n')));
    const QJsonObject sheets = readSheets(path);
    QCOMPARE(sheets.keys(), (QStringList{"Вопросы", "Оценки", "Тест"}));
    const QJsonObject test = sheets.value("Тест").toObject();
    QCOMPARE(test.value("B3").toArray(), (QJsonArray{12, "n"}));
    QCOMPARE(test.value("B4").toArray(), (QJsonArray{2, "n"}));
    const QJsonObject questions = sheets.value("Вопросы").toObject();
    QCOMPARE(questions.value("B2").toArray(), (QJsonArray{"Вопрос 1", "s"}));
    QCOMPARE(questions.value("C2").toArray(), (QJsonArray{12, "n"}));
    QVERIFY(std::abs(questions.value("E2").toArray().at(0).toDouble() - 8.0 / 12) < 1e-9);
    QCOMPARE(questions.value("L3").toArray(), (QJsonArray{1, "n"}));  // "Неверно 2.2" chosen once
    QCOMPARE(questions.value("O4").toArray(), (QJsonArray{4, "n"}));  // question 3 left unanswered 4 times
    QCOMPARE(sheets.value("Оценки").toObject().value("A2").toArray(), (QJsonArray{"7", "s"}));

    const QString pdf = QDir(s.fx.root()).filePath(QStringLiteral("анализ.pdf"));
    s.fx.dialogs.printToPdf = pdf;
    QTest::mouseClick(child<QPushButton>(view, QStringLiteral("printAnalysis")), Qt::LeftButton);
    QProcess text;
    text.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    QVERIFY(text.waitForFinished(30000));
    const QString printed = QString::fromUtf8(text.readAllStandardOutput());
    QVERIFY2(printed.contains(QStringLiteral("Анализ теста")) && printed.contains(QStringLiteral("Вопрос 4")),
             qPrintable(printed));
}

QTEST_MAIN(TestAnalysis)
#include "tst_analysis.moc"
