// Report documents and the results workbook as plain classes.
#include "WorkbookReader.h"

#include "platform/ErrorGuard.h"
#include "results/ReportDocument.h"
#include "results/ResultsWorkbook.h"
#include "richtext/RtfReader.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QSet>
#include <QtTest>

using namespace vorkast;
using namespace vorkast::test;

namespace {

// Loads the RTF file at `path` into a QTextDocument and returns its plain text, so the tests can
// compare what a saved report reads as. If the file cannot be opened, it returns a marker string
// instead of an empty one, so a later QCOMPARE fails with that marker and does not quietly match
// an empty report.
QString readBack(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QStringLiteral("<unreadable>");
    QTextDocument doc;
    rtf::read(f.readAll(), doc);
    return doc.toPlainText();
}

// One flag per workbook column A..H, all set, as the ticked-columns argument of ResultsWorkbook.
// Tests copy it and clear single entries to hide a column.
std::array<bool, 8> allTicked()
{
    std::array<bool, 8> t{};
    t.fill(true);
    return t;
}

// A row of views: `fi` and `klass` must outlive the addRow() call they are passed to.
ResultsWorkbook::Values values(QStringView fi, QStringView klass)
{
    // Field order is name, class, topic, grade, date, answers, subject, which fills columns B..H;
    // column A ("№") is numbered by the workbook itself. The workbook tests replace entries by
    // this index.
    return {fi, klass, u"Дроби", u"5", u"05.03.2014", u"9 из 10", u"Математика"};
}

// Widths as stored: libxlsxwriter adds the cell padding to a visible width.
double shownWidth(const QJsonObject &book, const QString &column)
{
    // A missing column gives -1, so the comparison fails instead of reading as width 0.
    const double stored = book[QStringLiteral("widths")].toObject()[column].toDouble(-1);
    // Only positive widths are corrected. For example, a stored 20.7109375 gives 20.0, while a
    // hidden column's stored 0 stays 0. The result is rounded to two decimals.
    return stored > 0 ? std::round((stored - 0.7109375) * 100) / 100 : stored;
}

} // namespace

class TstResultFiles : public QObject {
    Q_OBJECT

private slots:
    // Each row feeds klass and fi into fileName with a fixed subject, date and number 42. Blanks
    // are kept as given, and each slash, backslash, dot in fi, forbidden character and control
    // character becomes one '_'. For example, "../../x" has six such characters and becomes
    // "______x". The separator before the number is another '_', which is why the forbidden row
    // shows eight underscores before "42".
    void documentName_data()
    {
        QTest::addColumn<QString>("klass");
        QTest::addColumn<QString>("fi");
        QTest::addColumn<QString>("expected");
        QTest::newRow("plain") << "7" << "F" << "7 алгебра 05.03.2014 F_42.rtf";
        QTest::newRow("blanks kept") << " 7 " << "Иванов  Иван " << " 7  алгебра 05.03.2014 Иванов  Иван _42.rtf";
        QTest::newRow("parent folders") << "7" << "../../x" << "7 алгебра 05.03.2014 ______x_42.rtf";
        QTest::newRow("backslash and slash") << "7/8" << "a\\b" << "7_8 алгебра 05.03.2014 a_b_42.rtf";
        QTest::newRow("forbidden characters") << "7" << ":*?\"<>|" << "7 алгебра 05.03.2014 ________42.rtf";
        QTest::newRow("control characters") << "7\t" << "a\nb\x01" << "7_ алгебра 05.03.2014 a_b__42.rtf";
    }
    void documentName()
    {
        QFETCH(QString, klass);
        QFETCH(QString, fi);
        QFETCH(QString, expected);
        // Argument order is class, subject, date, name, number; the number follows the last '_'
        // and comes before ".rtf".
        const QString name = ReportDocument::fileName(klass, QStringLiteral("алгебра"), QStringLiteral("05.03.2014"),
                                                      fi, 42);
        QCOMPARE(name, expected);
        // Checked apart from `expected`, so every row is also shown to leave no path separator or
        // parent reference in the name.
        QVERIFY(!name.contains(QLatin1Char('/')) && !name.contains(QStringLiteral("..")));
    }

    // The folder two levels below the temporary dir does not exist yet, so save() must create all
    // of it before writing.
    void documentSavedInCreatedFolderNeverReplacingAnother()
    {
        QTemporaryDir dir;
        const QString folder = QDir(dir.path()).filePath(QStringLiteral("work/result"));
        const ReportDocument documents(folder);
        const QString report = QStringLiteral("Тестирование по предмету: Физика\nУченика (цы) 7 класса F\n\n1. a) +");
        const QString path = documents.save(QStringLiteral("7 Физика 05.03.2014 F_3.rtf"), report);
        QCOMPARE(path, QDir(folder).filePath(QStringLiteral("7 Физика 05.03.2014 F_3.rtf")));
        QCOMPARE(readBack(path), report);

        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        // The file must be real RTF, not plain text that rtf::read happens to accept.
        QVERIFY(f.readAll().startsWith("{\\rtf1"));
        f.close();
        // The same report again keeps its name; another report under that name gets its own.
        QCOMPARE(documents.save(QStringLiteral("7 Физика 05.03.2014 F_3.rtf"), report), path);
        // A different text under a taken name is saved as " (2)" before the extension, and the
        // first file stays unchanged.
        const QString other = documents.save(QStringLiteral("7 Физика 05.03.2014 F_3.rtf"), QStringLiteral("другой"));
        QCOMPARE(other, QDir(folder).filePath(QStringLiteral("7 Физика 05.03.2014 F_3 (2).rtf")));
        QCOMPARE(readBack(path), report);
        QCOMPARE(readBack(other), QStringLiteral("другой"));
        // Exactly two files means saving the identical report again did not add a copy.
        QCOMPARE(QDir(folder).entryList(QDir::Files).size(), 2);
        // A hostile name given straight to save() still stays in the folder.
        const QString hostile = documents.save(QStringLiteral("../../x.rtf"), QStringLiteral("x"));
        // Comparing absolute paths shows the "../../" in the name did not lift the file out of the
        // folder.
        QCOMPARE(QFileInfo(hostile).absolutePath(), QFileInfo(folder).absoluteFilePath());
    }

    void twoHundredReportsOfOneDayAllKept()
    {
        // One pupil, subject and day: the names differ only by a number of 0..255, so they meet.
        QTemporaryDir dir;
        const ReportDocument documents(dir.path());
        QSet<QString> paths;
        // `i % 7` gives only seven distinct names over 200 saves, so most saves land on a name
        // already taken and carry different text each time.
        for (int i = 0; i < 200; ++i)
            paths.insert(documents.save(ReportDocument::fileName(QStringLiteral("7"), QStringLiteral("Физика"),
                                                                 QStringLiteral("05.03.2014"), QStringLiteral("F"),
                                                                 static_cast<unsigned>(i % 7)),
                                        QStringLiteral("Отчёт %1").arg(i)));
        // Two hundred distinct returned paths, plus two hundred files on disk, show that no save
        // overwrote another.
        QCOMPARE(paths.size(), 200);
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files).size(), 200);
    }

    void documentFontIsBoldTahoma()
    {
        QTemporaryDir dir;
        const QString path = ReportDocument(dir.path()).save(QStringLiteral("a.rtf"), QStringLiteral("Оценка: 5"));
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QTextDocument doc;
        rtf::read(f.readAll(), doc);
        // Reads the character format of the first fragment of the first block, which is the start
        // of the report text.
        const QTextCharFormat format = QTextCursor(doc.firstBlock()).block().begin().fragment().charFormat();
        QVERIFY(format.fontFamilies().toStringList().contains(QStringLiteral("Tahoma")));
        QVERIFY(format.font().bold());
        // Rounded, because the point size read back from RTF need not be exactly 12.0.
        QCOMPARE(qRound(format.fontPointSize()), 12);
    }

    void documentFailureNamesTheFile()
    {
        QTemporaryDir dir;
        // "result" is a file here, so the folder cannot be made.
        const QString blocked = QDir(dir.path()).filePath(QStringLiteral("result"));
        // Creates an empty file at the folder's path. Only opening is needed for that, so the
        // handle is dropped at once.
        QFile(blocked).open(QIODevice::WriteOnly);
        try {
            ReportDocument(blocked).save(QStringLiteral("a.rtf"), QStringLiteral("x"));
            QFAIL("saved into a file");
        } catch (const UserError &e) {
            // The error must name the path that could not be used, not just report a failure.
            QVERIFY2(e.message().contains(blocked), qPrintable(e.message()));
        }
        // A name of 304 characters, 300 of them one non-ASCII letter. The save is expected to
        // fail, and the message must carry the whole name.
        const QString longName = QString(300, QChar(0x0416)) + QStringLiteral(".rtf");
        try {
            ReportDocument(dir.path()).save(longName, QStringLiteral("x"));
            QFAIL("saved under a name too long");
        } catch (const UserError &e) {
            QVERIFY2(e.message().contains(longName), qPrintable(e.message()));
        }
    }

    void workbookAllColumns()
    {
        // A missing reader fails the test rather than skipping it, so a machine without openpyxl
        // cannot pass silently.
        if (!canReadWorkbooks())
            QFAIL("python3-openpyxl is not installed (scripts/install-deps.sh installs it)");
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Результаты.xlsx"));
        ResultsWorkbook book(path, allTicked());
        book.addRow(values(QStringLiteral("Иванов Иван"), QStringLiteral("7")));
        // A name of digits and class "10" make the second row, checking that a name is not turned
        // into a number while the class is.
        book.addRow(values(QStringLiteral("0012"), QStringLiteral("10")));
        // The file is only checked after close(). readWorkbook reads what close() left on disk.
        book.close();

        QString error;
        // readWorkbook returns an empty object on failure and puts the reason in `error`.
        const QJsonObject read = readWorkbook(path, &error);
        QVERIFY2(!read.isEmpty(), qPrintable(error));
        QCOMPARE(read[QStringLiteral("sheets")].toArray(), QJsonArray{QStringLiteral("Отчёт")});
        const QJsonObject cells = read[QStringLiteral("cells")].toObject();
        QCOMPARE(cells[QStringLiteral("C1")].toString(), QStringLiteral("Результаты тестирования"));
        const QStringList headers{"№", "Ф.И.", "Класс", "Тема", "Оценка", "Дата", "Ответы", "Предмет"};
        const QList<double> widths{3, 20, 5, 29, 7, 10, 8, 15};
        // Row 3 holds the bold headers. Each column's width is checked through shownWidth, and no
        // column is hidden when all are ticked.
        for (int c = 0; c < 8; ++c) {
            const QString letter(QChar('A' + c));
            QCOMPARE(cells[letter + QLatin1Char('3')].toString(), headers[c]);
            QVERIFY(read[QStringLiteral("bold")].toObject()[letter + QLatin1Char('3')].toBool());
            QCOMPARE(shownWidth(read, letter), widths[c]);
            QVERIFY(!read[QStringLiteral("hidden")].toObject()[letter].toBool());
        }
        // Numbers and the date as values the spreadsheet computes with, the rest as text.
        const QStringList row4{"1", "Иванов Иван", "7", "Дроби", "5", "2014-03-05", "9 из 10", "Математика"};
        // Type codes per column A..H: 'n' number, 's' text, 'd' date. So "№", class and grade are
        // numbers, the date is a date and the rest is text.
        const QString types4 = QStringLiteral("nsnsndss");
        const QJsonObject types = read[QStringLiteral("types")].toObject();
        for (int c = 0; c < 8; ++c) {
            const QString cell = QString(QChar('A' + c)) + QLatin1Char('4');
            // cellText gives dates in ISO form, so the entered "05.03.2014" reads back as
            // "2014-03-05".
            QCOMPARE(cellText(read, cell), row4[c]);
            QCOMPARE(types[cell].toString(), QString(types4[c]));
        }
        // The date format makes the spreadsheet show the date in the same day.month.year form the
        // teacher entered.
        QCOMPARE(read[QStringLiteral("formats")].toObject()[QStringLiteral("F4")].toString(),
                 QStringLiteral("dd.mm.yyyy"));
        // "№" counts data rows, so the second row added gets 2.
        QCOMPARE(cellText(read, QStringLiteral("A5")), QStringLiteral("2"));
        QCOMPARE(cellText(read, QStringLiteral("C5")), QStringLiteral("10"));
        QCOMPARE(cellText(read, QStringLiteral("B5")), QStringLiteral("0012"));  // a name stays text
        QCOMPARE(types[QStringLiteral("B5")].toString(), QStringLiteral("s"));
        for (int c = 0; c < 8; ++c)
            QCOMPARE(types[QString(QChar('A' + c)) + QLatin1Char('3')].toString(), QStringLiteral("s"));
        QVERIFY(read[QStringLiteral("bold")].toObject()[QStringLiteral("C1")].toBool());
        QVERIFY(!read[QStringLiteral("bold")].toObject()[QStringLiteral("B4")].toBool());
        // rowBold is keyed by row number as text. The title row and the header row are bold as
        // whole rows, while the data rows are not.
        QVERIFY(read[QStringLiteral("rowBold")].toObject()[QStringLiteral("1")].toBool());
        QVERIFY(read[QStringLiteral("rowBold")].toObject()[QStringLiteral("3")].toBool());
        QVERIFY(!read[QStringLiteral("rowBold")].toObject()[QStringLiteral("4")].toBool());
        // Title, eight headers and two rows of eight: 25 cells. Any extra cell, for example in row
        // 2, would break this.
        QCOMPARE(cells.size(), 1 + 8 + 2 * 8);
    }

    void workbookUntickedColumnsKeepTheirPlaces_data()
    {
        // Indexes 0, 2 and 7 are the first, a middle and the last column, so unticking is checked
        // at both edges and inside.
        QTest::addColumn<int>("unticked");
        QTest::newRow("№") << 0;
        QTest::newRow("Класс") << 2;
        QTest::newRow("Предмет") << 7;
    }
    void workbookUntickedColumnsKeepTheirPlaces()
    {
        QFETCH(int, unticked);
        if (!canReadWorkbooks())
            QFAIL("python3-openpyxl is not installed (scripts/install-deps.sh installs it)");
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("a.xlsx"));
        auto ticked = allTicked();
        ticked[static_cast<size_t>(unticked)] = false;
        ResultsWorkbook book(path, ticked);
        book.addRow(values(QStringLiteral("Иванов Иван"), QStringLiteral("7")));
        book.close();

        const QJsonObject read = readWorkbook(path);
        const QJsonObject cells = read[QStringLiteral("cells")].toObject();
        const QString letter(QChar('A' + unticked));
        // An unticked column keeps its letter but gets width 0 and the hidden flag, and neither
        // its header nor its value is written.
        QCOMPARE(shownWidth(read, letter), 0.0);
        QVERIFY(read[QStringLiteral("hidden")].toObject()[letter].toBool());
        QVERIFY(!cells.contains(letter + QLatin1Char('3')));
        QVERIFY(!cells.contains(letter + QLatin1Char('4')));
        QCOMPARE(cells[QStringLiteral("C1")].toString(), QStringLiteral("Результаты тестирования"));
        // The other columns stay where they are.
        QCOMPARE(cells[QStringLiteral("B3")].toString(), QStringLiteral("Ф.И."));
        QCOMPARE(cells[QStringLiteral("D4")].toString(), QStringLiteral("Дроби"));
        QCOMPARE(cells[QStringLiteral("G4")].toString(), QStringLiteral("9 из 10"));
        // When "№" itself is unticked, A4 is not written, so the row number is only checked
        // otherwise.
        if (unticked != 0)
            QCOMPARE(cellText(read, QStringLiteral("A4")), QStringLiteral("1"));
    }

    // Only whole numbers and real dates become numbers and dates; anything else stays as written.
    void workbookValueTypes_data()
    {
        QTest::addColumn<int>("column");  // in Values, after "№"
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("shown");
        QTest::newRow("class number") << 1 << "10" << "n" << "10";
        QTest::newRow("class with letter") << 1 << "5А" << "s" << "5А";
        QTest::newRow("class with a space") << 1 << " 7" << "s" << " 7";
        QTest::newRow("grade") << 3 << "4" << "n" << "4";
        QTest::newRow("grade not a number") << 3 << "4+" << "s" << "4+";
        // 2016 is a leap year, so 29 February is a real day and becomes a date.
        QTest::newRow("date") << 4 << "29.02.2016" << "d" << "2016-02-29";
        QTest::newRow("no such day") << 4 << "31.02.2014" << "s" << "31.02.2014";
        // Only two-digit day and month count as a date; "5.3.2014" stays text.
        QTest::newRow("short date") << 4 << "5.3.2014" << "s" << "5.3.2014";
        QTest::newRow("before spreadsheet dates") << 4 << "05.03.1899" << "s" << "05.03.1899";
        QTest::newRow("answers") << 5 << "7 из 10" << "s" << "7 из 10";
        QTest::newRow("digits in a text column") << 6 << "2024" << "s" << "2024";
    }
    void workbookValueTypes()
    {
        QFETCH(int, column);
        QFETCH(QString, text);
        QFETCH(QString, type);
        QFETCH(QString, shown);
        if (!canReadWorkbooks())
            QFAIL("python3-openpyxl is not installed (scripts/install-deps.sh installs it)");
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("a.xlsx"));
        ResultsWorkbook::Values row = values(QStringLiteral("Иванов Иван"), QStringLiteral("7"));
        // Puts the case's text into one field of an otherwise ordinary row.
        row[static_cast<size_t>(column)] = text;
        ResultsWorkbook book(path, allTicked());
        book.addRow(row);
        book.close();

        const QJsonObject read = readWorkbook(path);
        // Values index plus one column, because column A is "№". For example, index 1 (class)
        // lands in C4.
        const QString cell = QString(QChar('B' + column)) + QLatin1Char('4');
        QCOMPARE(cellText(read, cell), shown);
        QCOMPARE(read[QStringLiteral("types")].toObject()[cell].toString(), type);
        // Only a date has a number format to check.
        if (type == QLatin1String("d"))
            QCOMPARE(read[QStringLiteral("formats")].toObject()[cell].toString(), QStringLiteral("dd.mm.yyyy"));
    }

    void workbookEmpty()
    {
        if (!canReadWorkbooks())
            QFAIL("python3-openpyxl is not installed (scripts/install-deps.sh installs it)");
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("a.xlsx"));
        // A workbook closed with no rows added.
        ResultsWorkbook(path, allTicked()).close();
        const QJsonObject cells = readWorkbook(path)[QStringLiteral("cells")].toObject();
        // Nine cells: the title and the eight headers, with no data row.
        QCOMPARE(cells.size(), 9);
        QVERIFY(!cells.contains(QStringLiteral("A4")));
    }

    void workbookDiscardAndFailureLeaveNoFile()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("a.xlsx"));
        {
            ResultsWorkbook book(path, allTicked());
            book.addRow(values(QStringLiteral("x"), QStringLiteral("7")));
            // discard() after a row was added must still leave nothing at `path`.
            book.discard();
        }
        QVERIFY(!QFile::exists(path));
        {
            ResultsWorkbook book(path, allTicked());  // dropped without close()
        }
        QVERIFY(!QFile::exists(path));

        // The folder vanishes before the file is written.
        QTemporaryDir gone;
        const QString lost = gone.filePath(QStringLiteral("b.xlsx"));
        // The book is constructed while the folder still exists; only close() meets the missing
        // folder.
        ResultsWorkbook book(lost, allTicked());
        book.addRow(values(QStringLiteral("x"), QStringLiteral("7")));
        QVERIFY(gone.remove());
        try {
            book.close();
            QFAIL("closed into a missing folder");
        } catch (const UserError &e) {
            // The message must name the file being written.
            QVERIFY2(e.message().contains(QStringLiteral("b.xlsx")), qPrintable(e.message()));
        }
        // The failed close() must not leave a partial file behind.
        QVERIFY(!QFile::exists(lost));
    }
};

// QTEST_MAIN supplies main(), and the moc include is needed because the Q_OBJECT test class is
// declared in this .cpp.
QTEST_MAIN(TstResultFiles)
#include "tst_resultfiles.moc"
