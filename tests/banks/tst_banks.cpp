// Question banks: the readers of each format on hand-written files, sheets made here, round
// trips through every format, damaged files, and storing an import in one transaction.
#include "AdminBanks.h"
#include "authoring/BankExport.h"
#include "authoring/BankImportDialog.h"
#include "banks/BankReader.h"
#include "banks/BankStore.h"
#include "banks/BankText.h"
#include "banks/BankWriter.h"
#include "banks/SheetReader.h"
#include "data/Connection.h"
#include "support/AppFixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCommandLineParser>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTreeWidget>

#include <xlsxwriter.h>
#include <zip.h>

using namespace vorkast;
using namespace vorkast::banks;

namespace {

// Tests the question-bank code end to end: readers on hand-written GIFT, Aiken and Moodle XML
// files and on xlsx, ods and csv sheets built here, writers in round trips, and errors raised for
// damaged input. storeBank and loadBank run against an AppFixture tests database, one case using a
// trigger that makes an insert fail. The vorkast-admin bank commands and BankImportDialog, driven
// through its buttons with queued file-dialog answers, are covered next. The last cases carry
// TestSettings through an xlsx sheet «Условия», with openpyxl as an outside reader and writer of
// workbooks.
const QString kData = QStringLiteral(VORKAST_TEST_DATA "/banks/");

// A PNG picture in base64; sampleQuestions embeds it as a data URI, and moodleXml expects
// quiz.xml's picture to come back as exactly this text.
const char kPng[]
    = "iVBORw0KGgoAAAANSUhEUgAAAAQAAAAECAIAAAAmkwkpAAAAEElEQVR4nGP4z8AARwzEcQCukw/x0F8jngAAAABJRU5ErkJggg==";

QString plain(const QString &html)
{
    // The plain text of an HTML fragment, as the readers and writers see it.
    return plainOf(html).text;
}

// The five plain texts of a question: question, correct, three wrong.
QStringList texts(const BankQuestion &q)
{
    return {plain(q.question), plain(q.correct), plain(q.wrong[0]), plain(q.wrong[1]), plain(q.wrong[2])};
}

// Brace-initialises question, correct answer and the three wrong answers, in that order.
BankQuestion question(const QString &q, const QString &right, const QString &w1, const QString &w2, const QString &w3)
{
    return {q, right, {w1, w2, w3}};
}

// Questions that exercise every writer: escapes, line breaks, quotes, formatting, a picture.
QVector<BankQuestion> sampleQuestions()
{
    // Question 1 has a plain '=' and '?', question 2 every GIFT special character, question 3
    // inline formatting, question 4 a picture; plainFormatsTellWhatWasDropped relies on these
    // positions.
    return {
        question(plainToHtml(QStringLiteral("Сколько будет 2 + 2 = ?")), QStringLiteral("4"), QStringLiteral("5"),
                 QStringLiteral("22"), QStringLiteral("3")),
        question(plainToHtml(QStringLiteral("Знаки ~ = # { } : \\ и \"кавычки\"; точка с запятой")),
                 plainToHtml(QStringLiteral("a ~ b")), plainToHtml(QStringLiteral("c = d")),
                 plainToHtml(QStringLiteral("e # f")), plainToHtml(QStringLiteral("{g}: h"))),
        question(QStringLiteral("Какой <b>цвет</b> у <i>неба</i>?"), QStringLiteral("<u>голубой</u>"),
                 QStringLiteral("зелёный"), QStringLiteral("красный"),
                 QStringLiteral("<span style=\"color:#ff0000\">жёлтый</span>")),
        question(QStringLiteral("Что на рисунке? <img src=\"data:image/png;base64,%1\">").arg(QLatin1String(kPng)),
                 QStringLiteral("Красный квадрат"), QStringLiteral("Синий круг"), QStringLiteral("Пусто"),
                 QStringLiteral("Звезда")),
    };
}

QByteArray readAll(const QString &path)
{
    QFile f(path);
    // qFatal ends the whole test program, not only the current case.
    if (!f.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", qPrintable(path));
    return f.readAll();
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    // A short write is treated as a failure too.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
}

// Rows written as a workbook by libxlsxwriter, strings and one number.
void makeXlsx(const QString &path, const QList<QStringList> &rows)
{
    // libxlsxwriter writes the file to path only when workbook_close is called.
    lxw_workbook *book = workbook_new(QFile::encodeName(path).constData());
    lxw_worksheet *sheet = workbook_add_worksheet(book, "Лист1");
    for (int r = 0; r < rows.size(); ++r) {
        for (int c = 0; c < rows[r].size(); ++c) {
            // A cell that parses as a double, such as "42", is written as a number, so the reader
            // must turn it back into text; empty cells are left out.
            bool number = false;
            const double v = rows[r][c].toDouble(&number);
            if (number)
                worksheet_write_number(sheet, static_cast<lxw_row_t>(r), static_cast<lxw_col_t>(c), v, nullptr);
            else if (!rows[r][c].isEmpty())
                worksheet_write_string(sheet, static_cast<lxw_row_t>(r), static_cast<lxw_col_t>(c),
                                       rows[r][c].toUtf8().constData(), nullptr);
        }
    }
    QCOMPARE(workbook_close(book), LXW_NO_ERROR);
}

// A zip file of the parts in order, the first stored unpacked (as a mimetype part must be).
void writeZip(const QString &path, const QList<QPair<QByteArray, QByteArray>> &parts)
{
    zipFile zip = zipOpen64(QFile::encodeName(path).constData(), APPEND_STATUS_CREATE);
    QVERIFY(zip);
    for (const auto &[name, bytes] : parts) {
        // Parts are compared by name with the first, so only that one is stored with method 0,
        // uncompressed; the rest are deflated.
        const int method = name == parts.first().first ? 0 : Z_DEFLATED;
        QCOMPARE(zipOpenNewFileInZip(zip, name.constData(), nullptr, nullptr, 0, nullptr, 0, nullptr, method,
                                     Z_DEFAULT_COMPRESSION),
                 ZIP_OK);
        QCOMPARE(zipWriteInFileInZip(zip, bytes.constData(), static_cast<unsigned>(bytes.size())), ZIP_OK);
        QCOMPARE(zipCloseFileInZip(zip), ZIP_OK);
    }
    QCOMPARE(zipClose(zip, nullptr), ZIP_OK);
}

// An OpenDocument spreadsheet with the rows, packed with minizip as LibreOffice lays it out:
// repeated empty cells and rows, a cell of two paragraphs with spaces as <text:s>.
void makeOds(const QString &path, const QList<QStringList> &rows)
{
    // content.xml declares the three namespaces the cells use; rows go into one table named Лист1.
    QByteArray content = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
                         "<office:document-content xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
                         "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\" "
                         "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\">"
                         "<office:body><office:spreadsheet><table:table table:name=\"Лист1\">";
    for (const QStringList &row : rows) {
        content += "<table:table-row>";
        for (const QString &cell : row) {
            if (cell.isEmpty()) {
                // An empty cell is still written, so later cells keep their column.
                content += "<table:table-cell/>";
                continue;
            }
            content += "<table:table-cell office:value-type=\"string\">";
            // Each line of a cell becomes its own text:p paragraph.
            for (const QString &p : cell.split(QLatin1Char('\n'))) {
                QString escaped = p.toHtmlEscaped();
                // text:s stands for a space, so a double space becomes one space and one element:
                // «Сколько  будет» turns into «Сколько <text:s/>будет».
                escaped.replace(QStringLiteral("  "), QStringLiteral(" <text:s/>"));
                content += "<text:p>" + escaped.toUtf8() + "</text:p>";
            }
            content += "</table:table-cell>";
        }
        // Each row is padded with 1019 repeated empty cells.
        content += "<table:table-cell table:number-columns-repeated=\"1019\"/></table:table-row>";
    }
    // One row repeated 1 048 000 times ends the table; spreadsheets expects exactly three entries,
    // so these repeats must yield none.
    content += "<table:table-row table:number-rows-repeated=\"1048000\"><table:table-cell "
               "table:number-columns-repeated=\"1024\"/></table:table-row>"
               "</table:table></office:spreadsheet></office:body></office:document-content>";
    // mimetype goes first, so writeZip stores it uncompressed.
    writeZip(path, {{"mimetype", "application/vnd.oasis.opendocument.spreadsheet"}, {"content.xml", content}});
}

// Runs a python3 script with openpyxl on `path`; its standard output, or a failure.
QByteArray openpyxl(const QString &script, const QString &path)
{
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), script, path});  // Debian's, with its openpyxl
    // A 60-second limit; a crash, a non-zero exit or a timeout all give an empty result after a
    // warning.
    if (!python.waitForFinished(60000) || python.exitStatus() != QProcess::NormalExit || python.exitCode() != 0) {
        qWarning("python3 with openpyxl failed (scripts/install-deps.sh --tests installs it): %s",
                 python.readAllStandardError().constData());
        return {};
    }
    return python.readAllStandardOutput();
}

// The sheet names and the rows of the sheet "Условия" as openpyxl reads them.
QJsonObject conditionsSheetOf(const QString &path)
{
    // The script gets the workbook path as sys.argv[1]; rows are empty when there is no sheet
    // «Условия», and ensure_ascii=False keeps Cyrillic as UTF-8.
    const QByteArray out = openpyxl(QStringLiteral(R"(import json, sys, openpyxl
wb = openpyxl.load_workbook(sys.argv[1])
rows = [[c for c in r] for r in wb["Условия"].iter_rows(values_only=True)] if "Условия" in wb.sheetnames else []
print(json.dumps({"sheets": wb.sheetnames, "rows": rows}, ensure_ascii=False)))"),
                                    path);
    // Empty or invalid output becomes an empty object, which fails the caller's comparisons.
    return QJsonDocument::fromJson(out).object();
}

}  // namespace

// Each slot is one QtTest case; a slot ending in _data supplies the rows of the case with the same
// name.
class TestBanks : public QObject {
    Q_OBJECT
private slots:
    void giftEntries_data();
    void giftEntries();
    void giftKeepsFormattingAndNotes();
    void aikenEntries();
    void encodings_data();
    void encodings();
    void moodleXml();
    void spreadsheets_data();
    void spreadsheets();
    void workbookWithHugeReferences();
    void formatDetection_data();
    void formatDetection();
    void roundTrip_data();
    void roundTrip();
    void moodleXmlKeepsPicturesAndFormatting();
    void formattingReachesTheDatabase();
    void plainFormatsTellWhatWasDropped();
    void badFiles_data();
    void badFiles();
    void storeNewThenAppend();
    void storeIsAllOrNothing();
    void adminArguments_data();
    void adminArguments();
    void adminImportAndExport();
    void importDialog();
    void importDialogDamagedFile();
    void importDialogSample();
    void conditionsSheet();
    void conditionsFromATeachersWorkbook();
    void storeTakesConditionsForANewTestOnly();
    void conditionsTravelWithTheTest();
};

// Rows describe the eight entries of escapes.gift by position: starting line, name (empty when the
// entry has none), and either the five taken texts or part of the refusal.
void TestBanks::giftEntries_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("line");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("texts");  // taken: question, correct, wrong 1..3
    QTest::addColumn<QString>("refusal");    // refused: a part of the reason

    // Each escaped special character is read as itself, in the question and the answers.
    QTest::newRow("every escape") << 0 << 4 << QStringLiteral("Экранирование")
                                  << QStringList{QStringLiteral("Знаки ~ = # { } : и черта \\ в вопросе?"),
                                                 QStringLiteral("Ответ с = и ~"), QStringLiteral("Ответ с # и :"),
                                                 QStringLiteral("Ответ с {скобками}"), QStringLiteral("Обычный ответ")}
                                  << QString();
    QTest::newRow("multi-line") << 1 << 12 << QString()
                                << QStringList{QStringLiteral("Вопрос на двух\nстроках?"), QStringLiteral("Да"),
                                               QStringLiteral("Нет"), QStringLiteral("Может быть"),
                                               QStringLiteral("Не знаю")}
                                << QString();
    // True/false, multiple answers with partial credit and three answers are refused, and the
    // refusal says why.
    QTest::newRow("true/false") << 2 << 20 << QStringLiteral("ВН") << QStringList() << QStringLiteral("верно/неверно");
    QTest::newRow("multiple answers") << 3 << 22 << QStringLiteral("Много") << QStringList()
                                      << QStringLiteral("частичными баллами (50%)");
    QTest::newRow("html") << 4 << 29 << QString()
                          << QStringList{QStringLiteral("Какой тег делает текст жирным?"), QStringLiteral("b"),
                                         QStringLiteral("i"), QStringLiteral("u"), QStringLiteral("s")}
                          << QString();
    QTest::newRow("markdown") << 5 << 31 << QString()
                              << QStringList{QStringLiteral("Что такое курсив?"), QStringLiteral("наклон"),
                                             QStringLiteral("жирный"), QStringLiteral("подчёркивание"),
                                             QStringLiteral("зачёркивание")}
                              << QString();
    QTest::newRow("three answers") << 6 << 33 << QString() << QStringList() << QStringLiteral("ответов 3");
    // A missing-word question is read with its blank shown as underscores.
    QTest::newRow("missing word") << 7 << 35 << QString()
                                  << QStringList{QStringLiteral("Столица Франции — _____ — город на Сене."),
                                                 QStringLiteral("Париж"), QStringLiteral("Лион"),
                                                 QStringLiteral("Марсель"), QStringLiteral("Ницца")}
                                  << QString();
}

void TestBanks::giftEntries()
{
    QFETCH(int, index);
    QFETCH(int, line);
    QFETCH(QString, name);
    QFETCH(QStringList, texts);
    QFETCH(QString, refusal);
    const BankFile file = readBankFile(kData + QStringLiteral("escapes.gift"));
    QCOMPARE(file.format, BankFormat::Gift);
    // All eight entries, taken or refused, keep their place in entries.
    QCOMPARE(file.entries.size(), 8);
    const BankEntry &e = file.entries[index];
    QCOMPARE(e.line, line);
    QCOMPARE(e.name, name);
    // An empty expected refusal means the entry must be taken.
    QCOMPARE(e.accepted(), refusal.isEmpty());
    if (e.accepted())
        QCOMPARE(::texts(*e.question), texts);
    else
        QVERIFY2(e.refusal.contains(refusal), qPrintable(e.refusal));
}

void TestBanks::giftKeepsFormattingAndNotes()
{
    const BankFile file = readBankFile(kData + QStringLiteral("escapes.gift"));
    QCOMPARE(file.notes.size(), 1);
    QVERIFY(file.notes[0].contains(QStringLiteral("Строка 2: категория «$course$/Физика/Механика»")));
    QCOMPARE(file.entries[0].notes, QStringList{QStringLiteral("отзывы к ответам не переносятся")});
    QVERIFY(file.entries[1].notes.isEmpty());
    // The HTML and markdown questions keep formatting; the plain multi-line one has none.
    QVERIFY(plainOf(file.entries[4].question->question).formatting);  // <b> of [html]
    QVERIFY(plainOf(file.entries[5].question->question).formatting);  // *курсив* of [markdown]
    QVERIFY(!plainOf(file.entries[1].question->question).formatting);
    // 5 taken and 3 refused make up the 8 entries.
    QCOMPARE(file.accepted().size(), 5);
    QCOMPARE(file.refusedCount(), 3);
}

void TestBanks::aikenEntries()
{
    const BankFile file = readBankFile(kData + QStringLiteral("questions.aiken.txt"));
    QCOMPARE(file.format, BankFormat::Aiken);
    QCOMPARE(file.entries.size(), 4);
    QCOMPARE(texts(*file.entries[0].question),
             (QStringList{QStringLiteral("Какой газ нужен для дыхания?"), QStringLiteral("Кислород"),
                          QStringLiteral("Азот"), QStringLiteral("Гелий"), QStringLiteral("Аргон")}));
    // Entry lines are the 1-based file lines where each question starts.
    QCOMPARE(file.entries[1].line, 8);
    QVERIFY2(file.entries[1].refusal.contains(QStringLiteral("нет строки «ANSWER")),
             qPrintable(file.entries[1].refusal));
    // The question after one without ANSWER is read on its own.
    QCOMPARE(file.entries[2].line, 14);
    QCOMPARE(plain(file.entries[2].question->correct), QStringLiteral("Меркурий"));
    QCOMPARE(file.entries[3].line, 21);
    // Only three options is refused, with the count in the reason.
    QVERIFY(file.entries[3].refusal.contains(QStringLiteral("вариантов ответа 3")));
}

void TestBanks::encodings_data()
{
    QTest::addColumn<QByteArray>("bytes");
    // One Aiken question encoded three ways; the reader must see the same text in each.
    const QByteArray aiken = QStringLiteral("Ёж — это?\nA. Птица\nB. Зверь\nC. Рыба\nD. Гриб\nANSWER: B\n").toUtf8();
    QTest::newRow("utf-8") << aiken;
    // The UTF-8 byte order mark EF BB BF in front of the same text.
    QTest::newRow("utf-8 with BOM") << QByteArray("\xEF\xBB\xBF") + aiken;
    QTest::newRow("windows-1251") << readAll(kData + QStringLiteral("cp1251.aiken.txt"));
}

void TestBanks::encodings()
{
    QFETCH(QByteArray, bytes);
    // readBank takes a name and bytes, so no file is written for these rows.
    const BankFile file = readBank(QStringLiteral("вопросы.txt"), bytes);
    QCOMPARE(file.format, BankFormat::Aiken);
    QCOMPARE(file.entries.size(), 1);
    QVERIFY(file.entries[0].accepted());
    const QStringList t = texts(*file.entries[0].question);
    QVERIFY2(t[0].startsWith(QStringLiteral("Ёж — это")), qPrintable(t[0]));
    // Either word is accepted as the correct answer.
    QVERIFY(t[1] == QStringLiteral("Зверь") || t[1] == QStringLiteral("Млекопитающее"));
}

void TestBanks::moodleXml()
{
    const BankFile file = readBankFile(kData + QStringLiteral("quiz.xml"));
    QCOMPARE(file.format, BankFormat::MoodleXml);
    // The category becomes one file-level note carrying its line.
    QCOMPARE(file.notes, QStringList{QStringLiteral("Строка 3: категория не переносится.")});
    QCOMPARE(file.entries.size(), 4);

    const BankEntry &lens = file.entries[0];
    QCOMPARE(lens.line, 6);
    QCOMPARE(lens.name, QStringLiteral("Линза"));
    QVERIFY(lens.accepted());
    QCOMPARE(texts(*lens.question),
             (QStringList{QStringLiteral("Какая линза на рисунке?"), QStringLiteral("Собирающая"),
                          QStringLiteral("Рассеивающая"), QStringLiteral("Плоская"), QStringLiteral("Никакая")}));
    // The referenced file (its name percent-encoded in the text) is now the picture itself.
    QVERIFY(lens.question->question.contains(QStringLiteral("data:image/png;base64,") + QLatin1String(kPng)));
    QVERIFY(!lens.question->question.contains(QStringLiteral("@@PLUGINFILE@@")));
    // The shown plain form reports a picture and formatting; the correct answer has formatting
    // too.
    const PlainText shown = plainOf(lens.question->question);
    QVERIFY(shown.pictures);
    QVERIFY(shown.formatting);
    QVERIFY(plainOf(lens.question->correct).formatting);
    QCOMPARE(lens.notes, QStringList{QStringLiteral("отзывы не переносятся")});
    // The picture reaches the database's RTF and comes back from it.
    QVERIFY(plainOf(htmlOfRtf(rtfOfHtml(lens.question->question))).pictures);

    QCOMPARE(file.entries[1].name, QStringLiteral("Свет — волна"));
    // Entries 1 to 3 are refused: true/false, several right answers, and a 50% partial grade.
    QVERIFY(file.entries[1].refusal.contains(QStringLiteral("верно/неверно")));
    QVERIFY(file.entries[2].refusal.contains(QStringLiteral("несколькими верными")));
    QCOMPARE(file.entries[3].line, 36);
    QVERIFY(file.entries[3].refusal.contains(QStringLiteral("50%")));
}

void TestBanks::spreadsheets_data()
{
    // The same rows are written as each kind of sheet.
    QTest::addColumn<QString>("kind");
    QTest::newRow("xlsx") << QStringLiteral("xlsx");
    QTest::newRow("ods") << QStringLiteral("ods");
    QTest::newRow("csv") << QStringLiteral("csv");
}

// Captions, a taken row, an empty row, a row with a missing answer, a number and a
// two-line question; row numbers are the sheet's.
void TestBanks::spreadsheets()
{
    QFETCH(QString, kind);
    // Sheet rows 1 to 5: captions, a taken row, an empty row, a row with wrong answer 1 empty, and
    // a row with a double space, a semicolon, numeric answers and a line break.
    const QList<QStringList> rows = {
        sheetCaptions(),
        {QStringLiteral("Столица России?"), QStringLiteral("Москва"), QStringLiteral("Казань"), QStringLiteral("Омск"),
         QStringLiteral("Тула")},
        {},
        {QStringLiteral("Без ответа"), QStringLiteral("да"), QString(), QStringLiteral("нет"), QStringLiteral("может")},
        {QStringLiteral("Сколько  будет; 6·7?\nНапишите \"число\""), QStringLiteral("42"), QStringLiteral("36"),
         QStringLiteral("48"), QStringLiteral("13")},
    };
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("вопросы.") + kind);
    if (kind == QLatin1String("xlsx")) {
        makeXlsx(path, rows);
    } else if (kind == QLatin1String("ods")) {
        makeOds(path, rows);
    } else {
        // CSV by hand: a cell with a quote, a semicolon or a line break is quoted with its quotes
        // doubled, so «"число"» becomes «""число""» inside the outer quotes; cells are joined by
        // ';' and rows by CRLF.
        QStringList lines;
        for (const QStringList &row : rows) {
            QStringList cells;
            for (const QString &c : row)
                cells << (c.contains(QLatin1Char('"')) || c.contains(QLatin1Char(';')) || c.contains(QLatin1Char('\n'))
                              ? QLatin1Char('"') + QString(c).replace(QStringLiteral("\""), QStringLiteral("\"\""))
                                  + QLatin1Char('"')
                              : c);
            lines << cells.join(QLatin1Char(';'));
        }
        writeFile(path, lines.join(QStringLiteral("\r\n")).toUtf8());
    }
    const BankFile file = readBankFile(path);
    QCOMPARE(file.entries.size(), 3);
    QCOMPARE(file.entries[0].line, 2);
    QCOMPARE(texts(*file.entries[0].question),
             (QStringList{QStringLiteral("Столица России?"), QStringLiteral("Москва"), QStringLiteral("Казань"),
                          QStringLiteral("Омск"), QStringLiteral("Тула")}));
    QCOMPARE(file.entries[1].line, 4);
    // The refusal names the empty wrong answer 1.
    QVERIFY2(file.entries[1].refusal.contains(QStringLiteral("неправильный ответ 1")),
             qPrintable(file.entries[1].refusal));
    QCOMPARE(file.entries[2].line, 5);
    // The numbers come back as the text «42» and so on, and the double space, semicolon and line
    // break survive.
    QCOMPARE(texts(*file.entries[2].question),
             (QStringList{QStringLiteral("Сколько  будет; 6·7?\nНапишите \"число\""), QStringLiteral("42"),
                          QStringLiteral("36"), QStringLiteral("48"), QStringLiteral("13")}));
}

// Cell references and row numbers beyond any sheet, as a damaged or hostile file has them.
void TestBanks::workbookWithHugeReferences()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("огромная.xlsx"));
    // Row 1 claims row number 2147483647, the largest 32-bit int, and a far-off column; row 2 has
    // no r attribute and five cells, three of them numbers.
    const QByteArray sheet
        = "<worksheet><sheetData>"
          "<row r=\"2147483647\"><c r=\"ZZZZZZZZZZZZZZ2147483647\" t=\"inlineStr\"><is><t>x</t></is></c></row>"
          "<row><c t=\"inlineStr\"><is><t>Вопрос?</t></is></c><c t=\"inlineStr\"><is><t>да</t></is></c>"
          "<c><v>1</v></c><c><v>2</v></c><c><v>3</v></c></row>"
          "</sheetData></worksheet>";
    // A workbook of only three parts: the workbook listing sheet a, its relation to the sheet
    // part, and the sheet.
    writeZip(path,
             {{"xl/workbook.xml",
               "<workbook xmlns:r=\"urn:r\"><sheets><sheet name=\"a\" r:id=\"rId1\"/></sheets></workbook>"},
              {"xl/_rels/workbook.xml.rels",
               "<Relationships><Relationship Id=\"rId1\" Target=\"worksheets/s.xml\"/></Relationships>"},
              {"xl/worksheets/s.xml", sheet}});
    const BankFile file = readBankFile(path);
    QCOMPARE(file.entries.size(), 1);  // the far cell is outside the five columns read
    // The unnumbered row after the huge one is placed at 1048576, the last row a sheet has,
    // instead of counting on from 2147483647.
    QCOMPARE(file.entries[0].line, 1048576);
    QCOMPARE(texts(*file.entries[0].question),
             (QStringList{QStringLiteral("Вопрос?"), QStringLiteral("да"), QStringLiteral("1"), QStringLiteral("2"),
                          QStringLiteral("3")}));
}

void TestBanks::formatDetection_data()
{
    // A file name and its first bytes together decide the format.
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<BankFormat>("format");
    // GIFT and Aiken both arrive under a .txt name and are told apart by content.
    const QByteArray gift = "Вопрос? {=да ~нет ~не знаю ~может}";
    const QByteArray aiken = "Вопрос?\nA. да\nB. нет\nC. может\nD. не знаю\nANSWER: A";
    QTest::newRow("gift in .txt") << QStringLiteral("a.txt") << gift << BankFormat::Gift;
    QTest::newRow("aiken in .txt") << QStringLiteral("a.txt") << aiken << BankFormat::Aiken;
    // An XML declaration after a byte order mark and spaces overrides the .txt name.
    QTest::newRow("xml by content") << QStringLiteral("a.txt")
                                    << QByteArray("\xEF\xBB\xBF  <?xml version=\"1.0\"?><quiz/>")
                                    << BankFormat::MoodleXml;
    // The extension is matched without regard to letter case.
    QTest::newRow("xml by name") << QStringLiteral("a.XML") << QByteArray("<quiz></quiz>") << BankFormat::MoodleXml;
    QTest::newRow("csv") << QStringLiteral("a.csv") << QByteArray("a;b;c;d;e") << BankFormat::Csv;
    // The explicit length 8 takes the signature and "rest" without a terminator; a zip with no
    // extension is taken as xlsx.
    QTest::newRow("zip without name") << QStringLiteral("a") << QByteArray("PK\x03\x04rest", 8) << BankFormat::Xlsx;
    // A zip local header is 30 bytes (4 of signature plus 26 here), followed by the entry name; an
    // entry named mimetype with the OpenDocument spreadsheet type means ods, even under a .zip
    // name.
    QTest::newRow("ods by mimetype") << QStringLiteral("a.zip")
                                     << QByteArray("PK\x03\x04", 4) + QByteArray(26, 'x')
            + "mimetypeapplication/vnd.oasis.opendocument.spreadsheet"
                                     << BankFormat::Ods;
}

void TestBanks::formatDetection()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(BankFormat, format);
    QCOMPARE(detectFormat(name, bytes), format);
}

void TestBanks::roundTrip_data()
{
    // One row per written format, with the suffix the reader detects it from.
    QTest::addColumn<BankFormat>("format");
    QTest::addColumn<QString>("suffix");
    QTest::newRow("gift") << BankFormat::Gift << QStringLiteral("gift");
    QTest::newRow("aiken") << BankFormat::Aiken << QStringLiteral("txt");
    QTest::newRow("moodle xml") << BankFormat::MoodleXml << QStringLiteral("xml");
    QTest::newRow("xlsx") << BankFormat::Xlsx << QStringLiteral("xlsx");
}

void TestBanks::roundTrip()
{
    QFETCH(BankFormat, format);
    QFETCH(QString, suffix);
    // The questions as they come out of the database, so the RTF codec is part of the trip.
    QVector<BankQuestion> stored;
    for (const BankQuestion &q : sampleQuestions()) {
        BankQuestion s;
        s.question = htmlOfRtf(rtfOfHtml(q.question));
        s.correct = htmlOfRtf(rtfOfHtml(q.correct));
        for (int w = 0; w < 3; ++w)
            s.wrong[static_cast<size_t>(w)] = htmlOfRtf(rtfOfHtml(q.wrong[static_cast<size_t>(w)]));
        stored << s;
    }
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("тест.") + suffix);
    // The format argument picks the writer; the suffix lets the reader detect the same format.
    writeBankFile(path, format, stored);
    const BankFile back = readBankFile(path);
    QCOMPARE(back.format, format);
    // Nothing written may be refused on reading.
    QCOMPARE(back.refusedCount(), 0);
    const QVector<BankQuestion> read = back.accepted();
    QCOMPARE(read.size(), stored.size());
    for (int i = 0; i < read.size(); ++i) {
        // Each question's five plain texts must equal what went in after the RTF codec.
        QStringList expected = texts(stored[i]);
        if (expected[0].isEmpty() && format != BankFormat::MoodleXml)
            expected[0] = QStringLiteral("(рисунок)");
        QCOMPARE(texts(read[i]), expected);
    }
    // The text of the picture question survives, whatever became of the picture.
    QVERIFY(plain(read[3].question).startsWith(QStringLiteral("Что на рисунке?")));
}

void TestBanks::moodleXmlKeepsPicturesAndFormatting()
{
    // The writer turns the data-URI picture into an embedded file image1.png referenced through
    // @@PLUGINFILE@@.
    const QByteArray xml = writeMoodleXml(sampleQuestions());
    QVERIFY(xml.contains("<file name=\"image1.png\" path=\"/\" encoding=\"base64\">"));
    QVERIFY(xml.contains("@@PLUGINFILE@@/image1.png"));
    QVERIFY(!xml.contains("data:image"));
    // Four multichoice questions, each with one answer at 100 and three at 0: 4 × 3 = 12.
    QCOMPARE(xml.count("<question type=\"multichoice\">"), 4);
    QCOMPARE(xml.count("fraction=\"100\""), 4);
    QCOMPARE(xml.count("fraction=\"0\""), 12);
    const BankFile back = readBank(QStringLiteral("x.xml"), xml);
    QCOMPARE(back.entries.size(), 4);
    QVERIFY(plainOf(back.entries[3].question->question).pictures);
    QVERIFY(plainOf(back.entries[2].question->question).formatting);
    QVERIFY(plainOf(back.entries[2].question->correct).formatting);
    // A question's name is its plain text.
    QCOMPARE(back.entries[0].name, QStringLiteral("Сколько будет 2 + 2 = ?"));
}

// Moodle XML's HTML stored as the database's RTF and read back: every kind of formatting stays,
// a list becomes lines.
void TestBanks::formattingReachesTheDatabase()
{
    // One question with bold, italic, underline, red, subscript, superscript, a line break and a
    // two-item list.
    const QByteArray xml = "<quiz><question type=\"multichoice\"><questiontext format=\"html\"><text><![CDATA["
                           "<p><b>bold</b> <i>italic</i> <u>under</u> <span style=\"color:#ff0000\">red</span> "
                           "H<sub>2</sub>O x<sup>3</sup><br>next</p><ul><li>one</li><li>two</li></ul>]]></text>"
                           "</questiontext><answer fraction=\"100\"><text>a</text></answer><answer fraction=\"0\">"
                           "<text>b</text></answer><answer fraction=\"0\"><text>c</text></answer>"
                           "<answer fraction=\"0\"><text>d</text></answer></question></quiz>";
    const BankFile file = readBank(QStringLiteral("q.xml"), xml);
    QTextDocument doc;
    doc.setHtml(htmlOfRtf(rtfOfHtml(file.entries.value(0).question.value().question)));
    QHash<QString, QTextCharFormat> formats;
    // Maps each fragment's trimmed text to its format; «2» and «3» are fragments of their own
    // because their vertical alignment differs from the text around them.
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it)
            formats.insert(it.fragment().text().trimmed(), it.fragment().charFormat());
    }
    QVERIFY(formats.value(QStringLiteral("bold")).fontWeight() > QFont::Normal);
    QVERIFY(formats.value(QStringLiteral("italic")).fontItalic());
    QVERIFY(formats.value(QStringLiteral("under")).fontUnderline());
    QCOMPARE(formats.value(QStringLiteral("red")).foreground().color(), QColor(0xff, 0, 0));
    QCOMPARE(formats.value(QStringLiteral("2")).verticalAlignment(), QTextCharFormat::AlignSubScript);
    QCOMPARE(formats.value(QStringLiteral("3")).verticalAlignment(), QTextCharFormat::AlignSuperScript);
    // The br and the two list items give 4 lines: the formatted line, «next», «one», «two».
    QStringList lines = doc.toPlainText().split(QLatin1Char('\n'));
    QCOMPARE(lines.size(), 4);
    QCOMPARE(lines[1], QStringLiteral("next"));
    // endsWith leaves room for whatever the list puts before an item.
    QVERIFY(lines[2].endsWith(QStringLiteral("one")) && lines[3].endsWith(QStringLiteral("two")));
}

void TestBanks::plainFormatsTellWhatWasDropped()
{
    QStringList notes;
    // Aiken notes a question by its 1-based number: 3 lost its formatting, 4 its picture.
    writeAiken(sampleQuestions(), &notes);
    QCOMPARE(notes,
             (QStringList{QStringLiteral("Вопрос 3: оформление текста не сохранено (формат хранит только "
                                         "простой текст)."),
                          QStringLiteral("Вопрос 4: рисунки не сохранены (формат хранит только простой текст).")}));
    notes.clear();
    const QByteArray gift = writeGift(sampleQuestions(), &notes);
    // GIFT gives the same two notes; its escaping puts a backslash before ~ = # { } : and \, while
    // double quotes stay as they are.
    QCOMPARE(notes.size(), 2);
    QVERIFY(gift.contains("Знаки \\~ \\= \\# \\{ \\} \\: \\\\ и \"кавычки\""));
}

void TestBanks::badFiles_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<qint64>("size");  // > 0: a sparse file of this size instead of the bytes
    QTest::addColumn<QString>("message");

    const QByteArray xml = readAll(kData + QStringLiteral("quiz.xml"));
    QTest::newRow("truncated xml") << QStringLiteral("q.xml")
                                   << xml.left(xml.indexOf("<question type=\"truefalse\">") + 20) << qint64(0)
                                   << QStringLiteral("Файл Moodle XML повреждён: строка 21");
    QTest::newRow("not a quiz") << QStringLiteral("q.xml") << QByteArray("<?xml version=\"1.0\"?><html/>") << qint64(0)
                                << QStringLiteral("нет элемента <quiz>");
    QTest::newRow("unclosed brace") << QStringLiteral("q.gift")
                                    << QByteArray("Вопрос 1 {=а ~б ~в ~г}\n\nВопрос 2 {=а ~б\n~в ~г\n\nВопрос 3?")
                                    << qint64(0) << QStringLiteral("Строка 3: фигурная скобка «{» не закрыта");
    QTest::newRow("brace opened twice") << QStringLiteral("q.gift")
                                        << QByteArray("Вопрос 1 {=а ~б ~в ~г\n\nВопрос 2 {=а ~б ~в ~г}") << qint64(0)
                                        << QStringLiteral("Строка 3: фигурная скобка «{» из строки 1 не закрыта");
    QTest::newRow("stray closing brace") << QStringLiteral("q.txt") << QByteArray("Вопрос}\n") << qint64(0)
                                         << QStringLiteral("Строка 1, знак 7: закрывающая скобка");
    // The literal is split after \x7f so E and F are not read as more hex digits; the two lines
    // and the binary bytes, zeros included, make 11 + 7 = 18 bytes.
    QTest::newRow("binary") << QStringLiteral("q.txt")
                            << QByteArray("line\nline\n\x7f"
                                          "ELF\x02\x01\x00\x00",
                                          18)
                            << qint64(0) << QStringLiteral("Файл не текстовый: в строке 3");
    // A zip signature followed by garbage.
    QTest::newRow("damaged xlsx") << QStringLiteral("q.xlsx") << QByteArray("PK\x03\x04\x14\x00garbage", 14)
                                  << qint64(0) << QStringLiteral("Книга Excel повреждена");
    // Plain text under an xlsx name is reported as not a workbook.
    QTest::newRow("xlsx that is text") << QStringLiteral("q.xlsx") << QByteArray("a;b;c") << qint64(0)
                                       << QStringLiteral("не является книгой");
    // An empty file resized to 200 × 1024 × 1024 bytes is refused by its size, given in megabytes
    // in the message.
    QTest::newRow("200 MB") << QStringLiteral("big.gift") << QByteArray() << qint64(200) * 1024 * 1024
                            << QStringLiteral("слишком большой (200 МБ)");
    QTest::newRow("unclosed csv quote") << QStringLiteral("q.csv") << QByteArray("a;b\n\"c;d\n") << qint64(0)
                                        << QStringLiteral("Строка 2: кавычка");
}

void TestBanks::badFiles()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(qint64, size);
    QFETCH(QString, message);
    QTemporaryDir dir;
    const QString path = dir.filePath(name);
    writeFile(path, bytes);
    if (size > 0)
        QVERIFY(QFile::resize(path, size));  // sparse: no disk used
    // readBankFile must throw BankError; its message names both the problem and the file's path.
    try {
        readBankFile(path);
        QFAIL("no error");
    } catch (const BankError &e) {
        QVERIFY2(e.message().contains(message), qPrintable(e.message()));
        QVERIFY(e.message().contains(path));
    }
}

void TestBanks::storeNewThenAppend()
{
    test::AppFixture fixture;
    // A connection of its own to the fixture's tests database, without starting the program.
    Connection tests(DatabaseKind::Tests);
    tests.open(fixture.testsPath);
    const BankTarget target{7, QStringLiteral("физика"), QStringLiteral("Оптика")};
    const QVector<BankQuestion> first = sampleQuestions().mid(0, 3);
    // The first store creates the temy row with class, subject and count 3.
    const StoreResult created = storeBank(tests, target, first);
    QVERIFY(created.created);
    QCOMPARE(created.total, 3);
    QCOMPARE(fixture.column(DatabaseKind::Tests,
                            QStringLiteral("SELECT klass || '|' || predmet || '|' || vopr FROM temy "
                                           "WHERE tema = ?"),
                            {target.title}),
             QVariantList{QStringLiteral("7|физика|3")});
    // The correct answer is stored in otvet4.
    const QVariantList correct
        = fixture.column(DatabaseKind::Tests, QStringLiteral("SELECT otvet4 FROM sem ORDER BY \"index\""));
    // otvet4 of the first row holds «4», the correct answer of sample question 1.
    QCOMPARE(plain(htmlOfRtf(correct.value(0).toByteArray())), QStringLiteral("4"));

    // Another letter case of the subject finds the same test; the questions are appended.
    const StoreResult appended
        = storeBank(tests, {7, QStringLiteral("Физика"), QStringLiteral("Оптика")}, sampleQuestions().mid(3));
    QVERIFY(!appended.created);
    QCOMPARE(appended.added, 1);
    QCOMPARE(appended.total, 4);
    QCOMPARE(fixture.column(DatabaseKind::Tests, QStringLiteral("SELECT vopr FROM temy")),
             QVariantList{QStringLiteral("4")});
    // The appended rows take the subject as first stored, not the letter case passed in.
    QCOMPARE(fixture.column(DatabaseKind::Tests, QStringLiteral("SELECT DISTINCT predmet FROM sem")),
             QVariantList{QStringLiteral("физика")});

    const QVector<BankQuestion> loaded = loadBank(tests, target);
    QCOMPARE(loaded.size(), 4);
    for (int i = 0; i < 4; ++i)
        QCOMPARE(texts(loaded[i]), texts(sampleQuestions()[i]));
    QVERIFY(plainOf(loaded[3].question).pictures);
    // The title is matched with its letter case: «оптика» finds no test, and loadBank throws.
    QVERIFY_THROWS_EXCEPTION(BankError, loadBank(tests, {7, QStringLiteral("физика"), QStringLiteral("оптика")}));
}

void TestBanks::storeIsAllOrNothing()
{
    test::AppFixture fixture;
    // An existing test with two questions, so both appending and creating can be tried.
    fixture.addTest(QStringLiteral("Оптика"), QStringLiteral("7"), QStringLiteral("физика"), 2);
    // The database refuses a question holding a marker, as a full disk or a lock would.
    fixture.sql(DatabaseKind::Tests,
                QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON sem WHEN instr(CAST(NEW.vopros AS TEXT), "
                               "'FAILHERE') > 0 BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    Connection tests(DatabaseKind::Tests);
    tests.open(fixture.testsPath);
    QVector<BankQuestion> questions = sampleQuestions();
    // A fifth question carrying the marker comes after the four sample ones, so its insert fails
    // within the same store.
    questions << question(QStringLiteral("FAILHERE"), QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"),
                          QStringLiteral("d"));

    // Appending to «Оптика» and creating «Новый тест» both throw and leave sem at 2 rows and temy
    // with only «Оптика|2».
    for (const QString &title : {QStringLiteral("Оптика"), QStringLiteral("Новый тест")}) {
        QVERIFY_THROWS_EXCEPTION(BankError, storeBank(tests, {7, QStringLiteral("физика"), title}, questions));
        QCOMPARE(fixture.column(DatabaseKind::Tests, QStringLiteral("SELECT count(*) FROM sem")), QVariantList{2});
        QCOMPARE(fixture.column(DatabaseKind::Tests, QStringLiteral("SELECT tema || '|' || vopr FROM temy")),
                 QVariantList{QStringLiteral("Оптика|2")});
    }
    // The connection is usable afterwards: the transaction was ended.
    QCOMPARE(storeBank(tests, {7, QStringLiteral("физика"), QStringLiteral("Оптика")}, sampleQuestions()).total, 6);
}

void TestBanks::adminArguments_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("error");  // empty: a command
    // The options that name a test: tests file, class, subject and topic.
    const QStringList target
        = {QStringLiteral("--tests"),   QStringLiteral("t.tsb"),  QStringLiteral("--class"), QStringLiteral("7"),
           QStringLiteral("--subject"), QStringLiteral("физика"), QStringLiteral("--topic"), QStringLiteral("Оптика")};
    QTest::newRow("import") << QStringList{QStringLiteral("import"), QStringLiteral("f.gift")} + target << QString();
    QTest::newRow("export") << QStringList{QStringLiteral("export"), QStringLiteral("f.xml"),
                                           QStringLiteral("--format"), QStringLiteral("xml")}
            + target << QString();
    QTest::newRow("no file") << QStringList{QStringLiteral("import")} + target << QStringLiteral("import needs FILE");
    // The later --class 12 overrides the target's 7 and is outside 1 to 11.
    QTest::newRow("class 12") << QStringList{QStringLiteral("import"), QStringLiteral("f.gift")} + target
            + QStringList{QStringLiteral("--class"), QStringLiteral("12")}
                              << QStringLiteral("from 1 to 11");
    QTest::newRow("no format") << QStringList{QStringLiteral("export"), QStringLiteral("f.xml")} + target
                               << QStringLiteral("--format");
    // CSV can be read but is not an export format.
    QTest::newRow("csv is not written") << QStringList{QStringLiteral("export"), QStringLiteral("f.csv"),
                                                       QStringLiteral("--format"), QStringLiteral("csv")}
            + target << QStringLiteral("--format");
}

void TestBanks::adminArguments()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, error);
    QCommandLineParser parser;
    parser.addOption({QStringLiteral("tests"), QString(), QStringLiteral("FILE")});
    addBankOptions(parser);
    // The program name comes first, as parse() treats its first element as argv[0].
    QVERIFY(parser.parse(QStringList{QStringLiteral("vorkast-admin")} + arguments));
    QString why;
    const auto command = bankCommand(parser, &why);
    // A command comes back exactly when no error is expected; an empty error is contained in any
    // why.
    QCOMPARE(command.has_value(), error.isEmpty());
    QVERIFY2(why.contains(error), qPrintable(why));
    if (command) {
        // arguments[1] is the FILE after the command word.
        QCOMPARE(command->file, arguments[1]);
        QCOMPARE(command->klass, 7);
        QCOMPARE(command->subject, QStringLiteral("физика"));
    }
}

// Refused questions stop an import unless skipped; the stored test exports again.
void TestBanks::adminImportAndExport()
{
    test::AppFixture fixture;
    // Fields: command, bank file, tests database, class, subject, topic, format, skipRefused.
    BankCommand import{QStringLiteral("import"),
                       kData + QStringLiteral("escapes.gift"),
                       fixture.testsPath,
                       7,
                       QStringLiteral("физика"),
                       QStringLiteral("Импорт"),
                       QString(),
                       false};
    QString out;
    QString err;
    QTextStream outStream(&out);
    QTextStream errStream(&err);
    // With refused entries and skipRefused false, the command lists each one on out, says on err
    // that nothing was stored, and returns 1.
    QCOMPARE(runBankCommand(import, outStream, errStream), 1);
    QVERIFY(out.contains(QStringLiteral("  строка 20 «ВН»: не принят — вопрос «верно/неверно»")));
    QVERIFY(err.contains(QStringLiteral("Не принято вопросов: 3. Ничего не записано")));
    QCOMPARE(fixture.column(DatabaseKind::Tests, QStringLiteral("SELECT count(*) FROM temy")), QVariantList{0});

    import.skipRefused = true;
    QCOMPARE(runBankCommand(import, outStream, errStream), 0);
    // QTextStream buffers, so out holds the text only after flush.
    outStream.flush();
    QVERIFY2(out.contains(QStringLiteral("Создан тест «Импорт»: записано вопросов: 5.")), qPrintable(out));

    QTemporaryDir dir;
    BankCommand exported = import;
    exported.command = QStringLiteral("export");
    exported.file = dir.filePath(QStringLiteral("импорт.xml"));
    exported.format = QStringLiteral("xml");
    // Export reads the stored test and writes it as Moodle XML; its five questions come back, the
    // first with its escapes undone.
    QCOMPARE(runBankCommand(exported, outStream, errStream), 0);
    const BankFile back = readBankFile(exported.file);
    QCOMPARE(back.entries.size(), 5);
    QCOMPARE(back.refusedCount(), 0);
    QCOMPARE(plain(back.entries[0].question->question), QStringLiteral("Знаки ~ = # { } : и черта \\ в вопросе?"));

    exported.topic = QStringLiteral("Нет такого");
    // A topic that does not exist is an error with exit code 1.
    QCOMPARE(runBankCommand(exported, outStream, errStream), 1);
    errStream.flush();
    QVERIFY(err.contains(QStringLiteral("Теста «Нет такого» для 7 класса по предмету «физика» нет.")));
}

// The preview lists every question; refused ones stop the import until the user skips them.
void TestBanks::importDialog()
{
    test::AppFixture fixture;
    fixture.start();
    BankImportDialog dialog(fixture.context());
    QSignalSpy imported(&dialog, &BankImportDialog::imported);
    auto *import = test::child<QPushButton>(&dialog, QStringLiteral("bankImport"));
    // Import stays disabled until a file has been read.
    QVERIFY(!import->isEnabled());

    fixture.dialogs.openFileAnswers.enqueue(kData + QStringLiteral("escapes.gift"));
    test::child<QPushButton>(&dialog, QStringLiteral("bankBrowse"))->click();
    QVERIFY(fixture.dialogs.errors().isEmpty());
    auto *preview = test::child<QTreeWidget>(&dialog, QStringLiteral("bankPreview"));
    // One preview row per entry, taken or refused.
    QCOMPARE(preview->topLevelItemCount(), 8);
    // Column 0 places the entry by line and name, column 2 gives the refusal.
    QCOMPARE(preview->topLevelItem(2)->text(0), QStringLiteral("строка 20 «ВН»"));
    QCOMPARE(preview->topLevelItem(2)->text(2), QStringLiteral("не принят: вопрос «верно/неверно»"));
    // Column 1 shows the question on one line: the line break of «Вопрос на двух\nстроках?»
    // becomes a space.
    QCOMPARE(preview->topLevelItem(1)->text(1), QStringLiteral("Вопрос на двух строках?"));
    const QString summary = test::child<QLabel>(&dialog, QStringLiteral("bankSummary"))->text();
    QVERIFY2(summary.contains(QStringLiteral("принято: 5, не принято: 3")), qPrintable(summary));
    QVERIFY(summary.contains(QStringLiteral("категория «$course$/Физика/Механика» не переносится")));
    // Refused entries do not disable import; they stop it at the click.
    QVERIFY(import->isEnabled());

    test::child<QComboBox>(&dialog, QStringLiteral("bankClass"))->setCurrentText(QStringLiteral("7"));
    test::child<QComboBox>(&dialog, QStringLiteral("bankSubject"))->setCurrentText(QStringLiteral("физика"));
    test::child<QLineEdit>(&dialog, QStringLiteral("bankTopic"))->setText(QStringLiteral("Импорт"));
    import->click();
    QCOMPARE(fixture.dialogs.informations().size(), 1);
    // Without skipping, the click stores nothing and reports the refused count.
    QVERIFY(fixture.dialogs.informations()[0].startsWith(QStringLiteral("Не принято вопросов: 3")));
    QCOMPARE(fixture.column(DatabaseKind::Tests, QStringLiteral("SELECT count(*) FROM sem")), QVariantList{0});

    test::child<QCheckBox>(&dialog, QStringLiteral("bankSkipRefused"))->setChecked(true);
    import->click();
    QCOMPARE(fixture.dialogs.informations().last(), QStringLiteral("Создан тест «Импорт»: записано вопросов: 5."));
    QCOMPARE(fixture.column(DatabaseKind::Tests, QStringLiteral("SELECT count(*) FROM sem")), QVariantList{5});
    // imported carries class, subject, topic and stored count, and the dialog is accepted.
    QCOMPARE(imported.size(), 1);
    QCOMPARE(imported[0], (QVariantList{QStringLiteral("7"), QStringLiteral("физика"), QStringLiteral("Импорт"), 5}));
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
}

void TestBanks::importDialogDamagedFile()
{
    test::AppFixture fixture;
    fixture.start();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("обрыв.xml"));
    const QByteArray xml = readAll(kData + QStringLiteral("quiz.xml"));
    // The first half of quiz.xml, so the XML stops partway through.
    writeFile(path, xml.left(xml.size() / 2));
    BankImportDialog dialog(fixture.context());
    // The last argument locks the topic field.
    dialog.setTarget(QStringLiteral("7"), QStringLiteral("физика"), QStringLiteral("Оптика"), true);
    QVERIFY(!test::child<QLineEdit>(&dialog, QStringLiteral("bankTopic"))->isEnabled());
    fixture.dialogs.openFileAnswers.enqueue(path);
    test::child<QPushButton>(&dialog, QStringLiteral("bankBrowse"))->click();
    // The damage is shown as one error; the preview stays empty and import disabled.
    QCOMPARE(fixture.dialogs.errors().size(), 1);
    QVERIFY2(fixture.dialogs.errors()[0].startsWith(QStringLiteral("Файл Moodle XML повреждён: строка ")),
             qPrintable(fixture.dialogs.errors()[0]));
    QCOMPARE(test::child<QTreeWidget>(&dialog, QStringLiteral("bankPreview"))->topLevelItemCount(), 0);
    QVERIFY(!test::child<QPushButton>(&dialog, QStringLiteral("bankImport"))->isEnabled());
}

void TestBanks::importDialogSample()
{
    test::AppFixture fixture;
    fixture.start();
    BankImportDialog dialog(fixture.context());
    // bankSample writes a sample sheet into the work directory and hands its URL to the fixture's
    // opener.
    test::child<QPushButton>(&dialog, QStringLiteral("bankSample"))->click();
    QCOMPARE(fixture.opener.opened.size(), 1);
    const QString path = fixture.opener.opened[0].toLocalFile();
    QCOMPARE(QFileInfo(path).dir(), QDir(fixture.workDir));
    const BankFile sample = readBankFile(path);
    QCOMPARE(sample.entries.size(), 3);
    QCOMPARE(sample.entries[0].line, 2);  // after the captions
    QCOMPARE(texts(*sample.entries[0].question),
             (QStringList{QStringLiteral("Сколько будет 7 · 8?"), QStringLiteral("56"), QStringLiteral("54"),
                          QStringLiteral("64"), QStringLiteral("48")}));
    QVERIFY(fixture.dialogs.calls.isEmpty());

    // No program for spreadsheets: the file is still there and its place is told.
    fixture.opener.succeed = false;
    test::child<QPushButton>(&dialog, QStringLiteral("bankSample"))->click();
    // When the opener fails, the user is told where the file is, with native separators.
    QCOMPARE(fixture.dialogs.informations().size(), 1);
    QVERIFY(fixture.dialogs.informations()[0].contains(QDir::toNativeSeparators(path)));
}

// Conditions other than the defaults go on the sheet "Условия" of an xlsx export and come back
// from it; the text formats cannot hold them and say so.
void TestBanks::conditionsSheet()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("тест.xlsx"));
    // 20 minutes, 3 questions per pupil, random order yes, closed screen yes, going back no; the
    // sheet rows below follow this order.
    const TestSettings wanted = TestSettings{20, 3, true, true, false};
    // writeBankFile returns its notes, and there are none for xlsx.
    QVERIFY(writeBankFile(path, BankFormat::Xlsx, sampleQuestions().mid(0, 2), wanted).isEmpty());
    const QJsonObject sheet = conditionsSheetOf(path);
    QCOMPARE(sheet.value(QStringLiteral("sheets")).toArray(),
             (QJsonArray{QStringLiteral("Вопросы"), QStringLiteral("Условия")}));
    // openpyxl reads each value as text, and the booleans as да or нет.
    QCOMPARE(sheet.value(QStringLiteral("rows")).toArray(),
             (QJsonArray{QJsonArray{QStringLiteral("Ограничение времени, мин"), QStringLiteral("20")},
                         QJsonArray{QStringLiteral("Вопросов для каждого ученика"), QStringLiteral("3")},
                         QJsonArray{QStringLiteral("Случайный порядок вопросов"), QStringLiteral("да")},
                         QJsonArray{QStringLiteral("Закрытый экран"), QStringLiteral("да")},
                         QJsonArray{QStringLiteral("Можно возвращаться к предыдущим вопросам"), QStringLiteral("нет")}}));
    const BankFile back = readBankFile(path);
    QCOMPARE(back.accepted().size(), 2);
    // The settings come back equal, with no notes.
    QVERIFY(back.settings && *back.settings == wanted);
    QVERIFY(back.notes.isEmpty());

    // Default conditions: no second sheet, and nothing for the import to take.
    QVERIFY(writeBankFile(path, BankFormat::Xlsx, sampleQuestions().mid(0, 1), TestSettings()).isEmpty());
    QCOMPARE(conditionsSheetOf(path).value(QStringLiteral("sheets")).toArray(), QJsonArray{QStringLiteral("Вопросы")});
    QVERIFY(!readBankFile(path).settings);

    const QString gift = dir.filePath(QStringLiteral("тест.gift"));
    // GIFT cannot hold conditions: writing them produces a note, and reading gives none.
    QCOMPARE(writeBankFile(gift, BankFormat::Gift, sampleQuestions().mid(0, 1), wanted),
             QStringList{QStringLiteral("Условия тестирования в формат GIFT не записываются.")});
    QVERIFY(!readBankFile(gift).settings);
}

// A workbook a teacher made in a spreadsheet program: numbers as numbers, words in any letter
// case; a value that cannot be read leaves its condition alone and is told.
void TestBanks::conditionsFromATeachersWorkbook()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("учитель.xlsx"));
    // openpyxl writes the workbook with 30 as a number and the words in mixed case; the script
    // prints ok only after saving.
    QVERIFY(openpyxl(QStringLiteral(R"(import sys, openpyxl
wb = openpyxl.Workbook()
ws = wb.active
ws.title = "Лист1"
ws.append(["Столица России?", "Москва", "Казань", "Омск", "Тула"])
c = wb.create_sheet("Условия")
for row in [["Ограничение времени, мин", 30], ["Вопросов для каждого ученика", "Все"],
            ["Случайный порядок вопросов", "Да"], ["Закрытый экран", "может быть"],
            ["Можно возвращаться к предыдущим вопросам", "нет"]]:
    c.append(row)
wb.save(sys.argv[1])
print("ok"))"),
                      path)
                 .trimmed()
             == "ok");
    const BankFile file = readBankFile(path);
    QCOMPARE(file.accepted().size(), 1);
    // «Все» gives draw count 0, meaning all; «Да» gives true; the unreadable «может быть» leaves
    // closed screen at its default, false.
    QVERIFY(file.settings && *file.settings == (TestSettings{30, 0, true, false, false}));
    // The note points at row 4 of the sheet.
    QCOMPARE(file.notes, QStringList{QStringLiteral("Лист «Условия», строка 4: «Закрытый экран: может быть» не "
                                                    "прочитано, условие оставлено как было.")});
}

// A new test takes the file's conditions (a draw count above its questions becomes "all"); an
// existing test keeps its own.
void TestBanks::storeTakesConditionsForANewTestOnly()
{
    test::AppFixture fixture;
    Connection tests(DatabaseKind::Tests);
    tests.open(fixture.testsPath);
    const BankTarget target{7, QStringLiteral("физика"), QStringLiteral("Оптика")};
    // 10 questions per pupil from a test of 3 is stored as 0, all.
    QVERIFY(storeBank(tests, target, sampleQuestions().mid(0, 3), (TestSettings{15, 10, true, false, true})).created);
    TestSettingsStore store(tests);
    QVERIFY(store.read(QStringLiteral("7"), QStringLiteral("физика"), QStringLiteral("Оптика"))
            == (TestSettings{15, 0, true, false, true}));
    // Appending with a differently cased subject reaches the same test and does not replace its
    // conditions.
    QVERIFY(!storeBank(tests, {7, QStringLiteral("Физика"), QStringLiteral("Оптика")}, sampleQuestions().mid(3),
                       (TestSettings{0, 2, false, true, false}))
                 .created);
    QVERIFY(store.read(QStringLiteral("7"), QStringLiteral("физика"), QStringLiteral("Оптика"))
            == (TestSettings{15, 0, true, false, true}));
}

// Exported from the program with its conditions and imported as a new test, a test has them again.
void TestBanks::conditionsTravelWithTheTest()
{
    test::AppFixture fixture;
    fixture.addTest(QStringLiteral("Дроби"), QStringLiteral("7"), QStringLiteral("физика"), 4);
    fixture.start();
    const TestSettings wanted = TestSettings{40, 3, true, true, false};
    // Conditions are written through the running program's connection before the export.
    TestSettingsStore(fixture.context().ADOConnection2)
        .write(QStringLiteral("7"), QStringLiteral("физика"), QStringLiteral("Дроби"), wanted);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Дроби.xlsx"));
    fixture.dialogs.saveFileAnswers.enqueue(path);
    // exportTestToFile asks the save dialog, which returns the queued xlsx path.
    exportTestToFile(fixture.context(), QStringLiteral("7"), QStringLiteral("физика"), QStringLiteral("Дроби"));
    QVERIFY(QFileInfo::exists(path));

    BankImportDialog dialog(fixture.context());
    fixture.dialogs.openFileAnswers.enqueue(path);
    test::child<QPushButton>(&dialog, QStringLiteral("bankBrowse"))->click();
    // Imported as a new test «Копия» of class 8, so the file's conditions are taken.
    test::child<QComboBox>(&dialog, QStringLiteral("bankClass"))->setCurrentText(QStringLiteral("8"));
    test::child<QComboBox>(&dialog, QStringLiteral("bankSubject"))->setCurrentText(QStringLiteral("физика"));
    test::child<QLineEdit>(&dialog, QStringLiteral("bankTopic"))->setText(QStringLiteral("Копия"));
    test::child<QPushButton>(&dialog, QStringLiteral("bankImport"))->click();
    QCOMPARE(fixture.dialogs.informations().last(),
             QStringLiteral("Создан тест «Копия»: записано вопросов: 4.\nУсловия тестирования взяты из файла."));

    // Draw count 3 is within the 4 questions, so the conditions arrive unchanged.
    QVERIFY(TestSettingsStore(fixture.context().ADOConnection2)
                .read(QStringLiteral("8"), QStringLiteral("физика"), QStringLiteral("Копия"))
            == wanted);
}

QTEST_MAIN(TestBanks)
#include "tst_banks.moc"
