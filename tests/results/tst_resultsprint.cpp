// Printing and saving as PDF: the report view and the results list as filtered and sorted.
// The PDFs are read back with pdftotext (poppler-utils) and pdfinfo.
#include "support/AppFixture.h"
#include "support/ResultRows.h"

#include "app/TForm1.h"
#include "results/PrintedPages.h"
#include "results/TForm2.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QPageLayout>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableView>
#include <QTextEdit>
#include <QtTest>

using namespace vorkast;
using namespace vorkast::test;

namespace {

// The output of a poppler tool, or a failed test when it does not run.
QString poppler(const QString &tool, const QStringList &args)
{
    QProcess p;
    p.start(tool, args);
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        qWarning("%s failed: %s", qPrintable(tool), p.readAllStandardError().constData());
        return QString();
    }
    return QString::fromUtf8(p.readAllStandardOutput());
}

QString pdfText(const QString &pdf)
{
    return poppler(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
}

// "Page size: 595.276 x 841.89 pts (A4)" for portrait A4, "841.89 x 595.276" for landscape.
bool landscape(const QString &pdf)
{
    const QString info = poppler(QStringLiteral("pdfinfo"), {pdf});
    const QRegularExpressionMatch m
        = QRegularExpression(QStringLiteral("Page size:\\s+([0-9.]+) x ([0-9.]+) pts \\(A4\\)")).match(info);
    if (!m.hasMatch())
        qFatal("no A4 page size in pdfinfo's output: %s", qPrintable(info));
    return m.captured(1).toDouble() > m.captured(2).toDouble();
}

int pageCount(const QString &pdf)
{
    const QRegularExpressionMatch m
        = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(poppler(QStringLiteral("pdfinfo"), {pdf}));
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

// Every non-empty line of `lines` appears in `text`, in order.
void expectLinesInOrder(const QString &text, const QStringList &lines)
{
    qsizetype at = 0;
    for (const QString &line : lines) {
        const QString wanted = line.simplified();
        if (wanted.isEmpty())
            continue;
        // pdftotext -layout may widen the spaces between words.
        QString pattern = QRegularExpression::escape(wanted);
        pattern.replace(QStringLiteral("\\ "), QStringLiteral("\\s+"));
        const QRegularExpressionMatch m = QRegularExpression(pattern).match(text, at);
        QVERIFY2(m.hasMatch(),
                 qPrintable(QStringLiteral("\"%1\" missing (after offset %2) in:\n%3").arg(wanted).arg(at).arg(text)));
        at = m.capturedEnd();
    }
}

struct Window {
    AppFixture fx;
    TForm2 *form = nullptr;
    QTemporaryDir out;

    // VORKAST_KEEP_OUTPUT=1 keeps the PDFs to look at; their folder is printed.
    Window()
    {
        if (qEnvironmentVariableIsSet("VORKAST_KEEP_OUTPUT")) {
            out.setAutoRemove(false);
            qInfo("PDFs in %s", qPrintable(out.path()));
        }
    }
    void start()
    {
        fx.start();
        form = fx.app->form2();
        fx.app->form1()->N7Click();
    }
    QPushButton *button(const char *name) { return child<QPushButton>(form, QString::fromLatin1(name)); }
    void click(const char *name) { QTest::mouseClick(button(name), Qt::LeftButton); }
    QString pdf(const QString &name) { return out.filePath(name); }
    void chooseClass(const QString &klass)
    {
        auto *combo = child<QComboBox>(form, QStringLiteral("rzComboBox1"));
        const int i = combo->findText(klass);
        QVERIFY(i >= 0);
        combo->setCurrentIndex(i);
        emit combo->activated(i);
    }
    void clickTitle(const QString &title)
    {
        auto *grid = child<QTableView>(form, QStringLiteral("DBGridEh1"));
        QHeaderView *h = grid->horizontalHeader();
        for (int i = 0; i < h->count(); ++i) {
            if (grid->model()->headerData(i, Qt::Horizontal).toString() == title) {
                QTest::mouseClick(h->viewport(), Qt::LeftButton, {},
                                  QPoint(h->sectionViewportPosition(i) + h->sectionSize(i) / 2, h->height() / 2));
                return;
            }
        }
        QFAIL(qPrintable(QStringLiteral("no title ") + title));
    }
    QStringList gridColumn(int column)
    {
        auto *grid = child<QTableView>(form, QStringLiteral("DBGridEh1"));
        QStringList values;
        for (int r = 0; r < grid->model()->rowCount(); ++r)
            values << grid->model()->index(r, column).data().toString();
        return values;
    }
};

ResultRowData result(const QString &fi, const QString &klass, int correct)
{
    ResultRowData r;
    r.fi = fi;
    r.klass = klass;
    r.correct = correct;
    r.test = QStringLiteral("Дроби и проценты");
    return r;
}

// Pupils of class 7 (many, so the list takes several pages) and of class 5.
QStringList seed(AppFixture &fx)
{
    QStringList seventh;
    for (int i = 0; i < 70; ++i) {
        const QString name = QStringLiteral("Ученик%1 Семиклассников").arg(i, 2, 10, QLatin1Char('0'));
        addResult(fx, result(name, QStringLiteral("7"), i % 11));
        seventh << name;
    }
    for (int i = 0; i < 5; ++i)
        addResult(fx, result(QStringLiteral("Пятиклассник%1 Другой").arg(i), QStringLiteral("5"), 5));
    return seventh;
}

} // namespace

class TstResultsPrint : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
            QFAIL("pdftotext is missing: scripts/install-deps.sh installs poppler-utils");
    }

    // The shown report saved as PDF: its header names the pupil, its body holds every line of
    // the report and the percentage, its foot the page number; ".pdf" is added to a bare name.
    void reportAsPdf()
    {
        Window w;
        ResultRowData r = result(QStringLiteral("Жукова Юлия"), QStringLiteral("7"), 8);
        r.predmet = QStringLiteral("Математика");
        r.data = QStringLiteral("12.12.2026");
        addResult(w.fx, r);
        w.start();
        w.click("sBitBtn4");
        auto *text = child<QTextEdit>(w.form, QStringLiteral("RxRichEdit1"));
        QVERIFY(text->toPlainText().contains(QStringLiteral("Жукова Юлия")));

        w.fx.dialogs.saveFileAnswers.enqueue(w.pdf(QStringLiteral("отчёт")));
        w.click("pdfReport");
        QVERIFY2(w.fx.dialogs.errors().isEmpty(), qPrintable(w.fx.dialogs.errors().join('\n')));
        QCOMPARE(w.fx.dialogs.texts(FakeDialogs::Kind::SaveFile), QStringList{QStringLiteral("Документ PDF (*.pdf)")});
        QCOMPARE(w.fx.dialogs.saveFileStarts.value(0),
                 QDir(w.fx.workDir).filePath(QStringLiteral("Результат Жукова Юлия 12.12.2026.pdf")));
        const QString pdf = w.pdf(QStringLiteral("отчёт.pdf"));
        QVERIFY(QFile::exists(pdf));
        const QString printed = pdfText(pdf);
        QStringList expected{QStringLiteral("Результат тестирования"), QStringLiteral("Жукова Юлия, 7 класс"),
                             QStringLiteral("Предмет: Математика; тема: Дроби и проценты")};
        expected << resultReport(r).split(QStringLiteral("\r\n"));
        expected << QStringLiteral("Процент качества знаний теста: 80%") << QStringLiteral("Страница 1 из 1");
        expectLinesInOrder(printed, expected);
        QVERIFY(!landscape(pdf));
    }

    // Printing the report goes through the print dialog with the same pages.
    void reportPrinted()
    {
        Window w;
        const ResultRowData r = result(QStringLiteral("Ёлкин Пётр"), QStringLiteral("5"), 10);
        addResult(w.fx, r);
        w.start();
        w.click("sBitBtn4");
        w.fx.dialogs.printToPdf = w.pdf(QStringLiteral("printed.pdf"));
        w.click("printReport");
        QCOMPARE(w.fx.dialogs.texts(FakeDialogs::Kind::Print), QStringList{QStringLiteral("Результат тестирования")});
        QCOMPARE(w.fx.dialogs.printOrientation, int(QPageLayout::Portrait));
        expectLinesInOrder(pdfText(w.fx.dialogs.printToPdf), resultReport(r).split(QStringLiteral("\r\n")));
    }

    // The list filtered by class and sorted by a title: the header names the filter and the
    // order, every listed row is there in the list's order, the others are not; several
    // pages, each numbered. Eight columns do not fit portrait: the page turns.
    void filteredListAsPdf()
    {
        Window w;
        const QStringList seventh = seed(w.fx);
        w.start();
        w.chooseClass(QStringLiteral("7"));
        w.clickTitle(QStringLiteral("Оценка"));
        w.clickTitle(QStringLiteral("Оценка"));  // descending
        const QStringList listed = w.gridColumn(0);
        QCOMPARE(listed.size(), seventh.size());
        QVERIFY(listed != seventh);  // the order is the sort's, not the names'

        w.fx.dialogs.saveFileAnswers.enqueue(w.pdf(QStringLiteral("list.PDF")));
        w.click("pdfList");
        QVERIFY2(w.fx.dialogs.errors().isEmpty(), qPrintable(w.fx.dialogs.errors().join('\n')));
        const QString pdf = w.pdf(QStringLiteral("list.PDF"));
        const QString printed = pdfText(pdf);
        QVERIFY(printed.contains(QStringLiteral("Отбор: класс 7")));
        QVERIFY(printed.contains(QStringLiteral("Порядок: по столбцу «Оценка», по убыванию")));
        QVERIFY(printed.contains(QStringLiteral("Записей: 70")));
        QVERIFY(!printed.contains(QStringLiteral("Пятиклассник")));
        expectLinesInOrder(printed, listed);
        for (const char *title : {"№", "Ф.И.", "Класс", "Тема", "Оценка", "Дата", "Ответы", "Предмет"})
            QVERIFY2(printed.contains(QString::fromUtf8(title)), title);
        const int pages = pageCount(pdf);
        QVERIFY2(pages >= 2, qPrintable(QString::number(pages)));
        for (int p = 1; p <= pages; ++p)
            QVERIFY(printed.contains(QStringLiteral("Страница %1 из %2").arg(p).arg(pages)));
        // The header is on every page.
        QCOMPARE(printed.count(QStringLiteral("Отбор: класс 7")), pages);
        QVERIFY(landscape(pdf));
    }

    // Fewer columns chosen under "Выбор столбцов" fit portrait; printing takes the same list.
    void fewColumnsPrintedPortrait()
    {
        Window w;
        const QStringList seventh = seed(w.fx);
        w.start();
        w.chooseClass(QStringLiteral("5"));
        for (int i : {4, 6, 7, 8})  // Тема, Дата, Ответы, Предмет
            child<QCheckBox>(w.form, QStringLiteral("rzCheckBox%1").arg(i))->setChecked(false);
        w.fx.dialogs.printToPdf = w.pdf(QStringLiteral("printed.pdf"));
        w.click("printList");
        QCOMPARE(w.fx.dialogs.texts(FakeDialogs::Kind::Print), QStringList{QStringLiteral("Результаты тестирования")});
        QCOMPARE(w.fx.dialogs.printOrientation, int(QPageLayout::Portrait));
        const QString printed = pdfText(w.fx.dialogs.printToPdf);
        QVERIFY(printed.contains(QStringLiteral("Отбор: класс 5")));
        QVERIFY(printed.contains(QStringLiteral("Порядок: в порядке записи")));
        for (int i = 0; i < 5; ++i)
            QVERIFY(printed.contains(QStringLiteral("Пятиклассник%1 Другой").arg(i)));
        QVERIFY(!printed.contains(QStringLiteral("Тема")));
        QVERIFY(!printed.contains(seventh.first()));
        QVERIFY(!landscape(w.fx.dialogs.printToPdf));
    }

    // A long list with texts that wrap is laid out page by page: every row on exactly one page,
    // the narrow columns keep their width beside a long one.
    void longListWithWrappedTexts()
    {
        QList<QStringList> rows;
        for (int i = 0; i < 300; ++i) {
            const QString topic = i % 7 == 0 ? QStringLiteral("Очень длинное название темы, которое в ячейке таблицы "
                                                              "занимает несколько строк, номер %1")
                                                   .arg(i)
                                             : QStringLiteral("Дроби");
            rows << QStringList{QString::number(i + 1), QStringLiteral("Фамилия%1 Имя").arg(i, 3, 10, QLatin1Char('0')),
                                QStringLiteral("7"), topic, QStringLiteral("5"), QStringLiteral("05.03.2014")};
        }
        const PrintedPages pages = PrintedPages::table(
            QStringLiteral("Результаты тестирования"), {QStringLiteral("Отбор: все результаты")},
            {QStringLiteral("№"), QStringLiteral("Ф.И."), QStringLiteral("Класс"), QStringLiteral("Тема"),
             QStringLiteral("Оценка"), QStringLiteral("Дата")},
            rows);
        QCOMPARE(pages.orientation, QPageLayout::Landscape);
        QTemporaryDir out;
        const QString pdf = out.filePath(QStringLiteral("long.pdf"));
        pages.savePdf(pdf);
        const QString printed = pdfText(pdf);
        for (int i = 0; i < 300; ++i) {
            const QString name = QStringLiteral("Фамилия%1 Имя").arg(i, 3, 10, QLatin1Char('0'));
            QVERIFY2(printed.count(name) == 1, qPrintable(name));
        }
        expectLinesInOrder(printed, {QStringLiteral("Фамилия000 Имя"), QStringLiteral("Фамилия299 Имя")});
        const int count = pageCount(pdf);
        QVERIFY(count > 5);
        QCOMPARE(printed.count(QStringLiteral("Отбор: все результаты")), count);
        QCOMPARE(printed.count(QStringLiteral("Оценка")), count);  // the titles on every page
        QVERIFY(printed.contains(QStringLiteral("Страница %1 из %1").arg(count)));
    }

    // "Показать все" and the topic box name their filter; the names' order is said.
    void allResultsNamed()
    {
        Window w;
        seed(w.fx);
        w.start();
        QCOMPARE(w.form->filterDescription(), QStringLiteral("все результаты"));
        w.chooseClass(QStringLiteral("5"));
        w.click("sBitBtn2");
        w.fx.dialogs.saveFileAnswers.enqueue(w.pdf(QStringLiteral("all.pdf")));
        w.click("pdfList");
        const QString printed = pdfText(w.pdf(QStringLiteral("all.pdf")));
        QVERIFY(printed.contains(QStringLiteral("Отбор: все результаты")));
        QVERIFY(printed.contains(QStringLiteral("Порядок: по фамилии и имени")));
        QVERIFY(printed.contains(QStringLiteral("Записей: 75")));
    }

    // A cancelled dialog writes nothing; no column chosen is an error; a file that cannot be
    // written is named.
    void cancelledAndRefused()
    {
        Window w;
        seed(w.fx);
        w.start();
        w.click("pdfList");  // no answer queued: cancelled
        w.click("printList");
        QVERIFY(w.fx.dialogs.errors().isEmpty());
        QVERIFY(QDir(w.out.path()).isEmpty());

        const QString blocked = w.pdf(QStringLiteral("no/such/folder/list.pdf"));
        w.fx.dialogs.saveFileAnswers.enqueue(blocked);
        w.click("pdfList");
        QCOMPARE(w.fx.dialogs.errors().size(), 1);
        QVERIFY2(w.fx.dialogs.errors()[0].contains(blocked), qPrintable(w.fx.dialogs.errors()[0]));

        for (int i = 1; i <= 8; ++i)
            child<QCheckBox>(w.form, QStringLiteral("rzCheckBox%1").arg(i))->setChecked(false);
        w.fx.dialogs.clear();
        w.click("printList");
        QCOMPARE(w.fx.dialogs.errors().size(), 1);
        QVERIFY(w.fx.dialogs.errors()[0].contains(QStringLiteral("Выбор столбцов")));
        QVERIFY(w.fx.dialogs.texts(FakeDialogs::Kind::Print).isEmpty());
    }
};

QTEST_MAIN(TstResultsPrint)
#include "tst_resultsprint.moc"
