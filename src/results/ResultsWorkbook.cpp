/*
 * Streams test results into a spreadsheet file with libxlsxwriter in constant-memory mode. The
 * constructor sets up the sheet, the column widths, the hidden columns and the bold title and
 * header rows. addRow then appends one data row per call: classes and grades go in as numbers,
 * dates as real dates and everything else as text. close writes the file. In constant-memory mode
 * rows must be written in increasing order, so the title, the header and each data row are written
 * strictly one after another. Every library error goes through fail or close, and both leave no
 * workbook behind and throw UserError with a readable reason.
 */
#include "ResultsWorkbook.h"

#include "platform/ErrorGuard.h"

#include <QDate>
#include <QDir>
#include <QStringEncoder>
#include <QFile>
#include <QFileInfo>

#include <xlsxwriter.h>

namespace vorkast {

namespace {
// Row 1 stays empty between the title and the column headers, and the data start in row 3.
constexpr int kTitleRow = 0;
constexpr int kHeaderRow = 2;
constexpr int kFirstDataRow = 3;
constexpr int kTitleColumn = 2;
// These indices follow the order of headers(): column 2 is Класс, 4 is Оценка and 5 is Дата.
constexpr int kKlassColumn = 2;
constexpr int kOcenkaColumn = 4;
constexpr int kDataColumn = 5;

// A whole number written with digits only, as classes and grades are; "5А" or " 5" stay text.
bool wholeNumber(QStringView text, int *value)
{
    // At most nine digits are allowed, so toInt cannot overflow: the largest, 999999999, fits in
    // an int. "007" reads as 7, while "", "5А" and " 5" are rejected.
    if (text.isEmpty() || text.size() > 9)
        return false;
    for (const QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    }
    *value = text.toInt();
    return true;
}

// A real date written dd.mm.yyyy, read by hand: a format parse for each of many rows is slow.
QDate dateOf(QStringView text)
{
    int day = 0, month = 0, year = 0;
    // Only the exact shape dd.mm.yyyy passes. "05.03.2024" gives day 5, month 3 and year 2024,
    // while "5.3.2024" fails on length.
    if (text.size() != 10 || text[2] != QLatin1Char('.') || text[5] != QLatin1Char('.')
        || !wholeNumber(text.mid(0, 2), &day) || !wholeNumber(text.mid(3, 2), &month)
        || !wholeNumber(text.mid(6, 4), &year))
        return {};
    // QDate rejects impossible days, so "31.02.2024" yields an invalid date and the caller keeps
    // the text as it is.
    return QDate(year, month, day);
}

QString reason(lxw_error error)
{
    switch (error) {
    case LXW_ERROR_CREATING_XLSX_FILE:
        return QStringLiteral("файл не удалось создать (нет прав на запись в папку?)");
    case LXW_ERROR_CREATING_TMPFILE:
        return QStringLiteral("не удалось создать временный файл");
    case LXW_ERROR_MEMORY_MALLOC_FAILED:
        return QStringLiteral("недостаточно памяти");
    case LXW_ERROR_WORKSHEET_INDEX_OUT_OF_RANGE:
        return QStringLiteral("строк больше, чем помещается на листе");
    case LXW_ERROR_MAX_STRING_LENGTH_EXCEEDED:
        return QStringLiteral("текст длиннее 32767 знаков не помещается в ячейку");
    case LXW_ERROR_ZIP_FILE_OPERATION:
    case LXW_ERROR_ZIP_FILE_ADD:
    case LXW_ERROR_ZIP_CLOSE:
        return QStringLiteral("ошибка записи на диск (нет места?)");
    default:
        // Any other code falls back to the library's own message.
        return QString::fromUtf8(lxw_strerror(error));
    }
}
} // namespace

const std::array<QString, ResultsWorkbook::kColumns - 1> &ResultsWorkbook::fields()
{
    // Field names for columns 1 to 7, in the order of headers() and of the Values that addRow
    // reads. Entry i belongs to column i + 1, since column 0 holds the running number.
    static const std::array<QString, kColumns - 1> f{
        QStringLiteral("FI"),   QStringLiteral("Klass"), QStringLiteral("Test"),    QStringLiteral("Ocenka"),
        QStringLiteral("Data"), QStringLiteral("prav"),  QStringLiteral("predmet"),
    };
    return f;
}

const std::array<QString, ResultsWorkbook::kColumns> &ResultsWorkbook::headers()
{
    static const std::array<QString, kColumns> h{
        QStringLiteral("№"),      QStringLiteral("Ф.И."), QStringLiteral("Класс"),  QStringLiteral("Тема"),
        QStringLiteral("Оценка"), QStringLiteral("Дата"), QStringLiteral("Ответы"), QStringLiteral("Предмет"),
    };
    return h;
}

const std::array<double, ResultsWorkbook::kColumns> &ResultsWorkbook::widths()
{
    // Widths are in the spreadsheet's character units, one per column in the order of headers().
    static const std::array<double, kColumns> w{3, 20, 5, 29, 7, 10, 8, 15};
    return w;
}

ResultsWorkbook::ResultsWorkbook(const QString &path, const std::array<bool, kColumns> &ticked)
    : m_path(path)
    , m_ticked(ticked)
{
    // Rows go straight to a temporary file beside the workbook, so memory stays flat.
    const QByteArray tmpdir = QFile::encodeName(QFileInfo(path).absolutePath());
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;
    options.tmpdir = const_cast<char *>(tmpdir.constData());
    m_workbook = workbook_new_opt(QFile::encodeName(path).constData(), &options);
    // Once the constructor throws, the destructor never runs, so fail is what frees a partly built
    // workbook.
    if (!m_workbook)
        fail(LXW_ERROR_MEMORY_MALLOC_FAILED);
    m_sheet = workbook_add_worksheet(m_workbook, QStringLiteral("Отчёт").toUtf8().constData());
    if (!m_sheet)
        fail(LXW_ERROR_CREATING_TMPFILE);
    m_bold = workbook_add_format(m_workbook);
    if (!m_bold)
        fail(LXW_ERROR_MEMORY_MALLOC_FAILED);
    format_set_bold(m_bold);
    m_date = workbook_add_format(m_workbook);
    if (!m_date)
        fail(LXW_ERROR_MEMORY_MALLOC_FAILED);
    format_set_num_format(m_date, "dd.mm.yyyy");

    // An unticked column is hidden with width 0 rather than left out, so the column indices stay
    // the same in every row.
    for (int c = 0; c < kColumns; ++c) {
        lxw_row_col_options hidden{};
        hidden.hidden = LXW_TRUE;
        const auto col = static_cast<lxw_col_t>(c);
        const lxw_error e = m_ticked[c] ? worksheet_set_column(m_sheet, col, col, widths()[c], nullptr)
                                        : worksheet_set_column_opt(m_sheet, col, col, 0, nullptr, &hidden);
        if (e != LXW_NO_ERROR)
            fail(e);
    }
    // Rows are written in order: each row's bold format is set before its cells.
    boldRow(kTitleRow);
    write(kTitleRow, kTitleColumn, QStringLiteral("Результаты тестирования"), m_bold);
    boldRow(kHeaderRow);
    for (int c = 0; c < kColumns; ++c) {
        if (m_ticked[c])
            write(kHeaderRow, c, headers()[c], m_bold);
    }
}

ResultsWorkbook::~ResultsWorkbook()
{
    discard();
}

// Frees the workbook without writing it, then throws. The message names the file and gives the
// text from reason().
void ResultsWorkbook::fail(int error)
{
    discard();
    throw UserError(QStringLiteral("Не удалось записать файл «%1»: %2.")
                        .arg(QDir::toNativeSeparators(m_path), reason(static_cast<lxw_error>(error))));
}

void ResultsWorkbook::boldRow(int row)
{
    // The row format makes every cell of the row that has no format of its own bold.
    const lxw_error e = worksheet_set_row(m_sheet, static_cast<lxw_row_t>(row), LXW_DEF_ROW_HEIGHT, m_bold);
    if (e != LXW_NO_ERROR)
        fail(e);
}

void ResultsWorkbook::write(int row, int column, QStringView text, lxw_format *format)
{
    // One buffer for all cells: converting 800,000 texts would otherwise allocate each time.
    QStringEncoder utf8(QStringEncoder::Utf8);
    // requiredSpace gives an upper bound on the UTF-8 length. The one extra byte holds the
    // terminating NUL that the C call needs.
    m_utf8.resize(utf8.requiredSpace(text.size()) + 1);
    char *end = utf8.appendToBuffer(m_utf8.data(), text);
    *end = '\0';
    const lxw_error e = worksheet_write_string(m_sheet, static_cast<lxw_row_t>(row), static_cast<lxw_col_t>(column),
                                               m_utf8.constData(), format);
    if (e != LXW_NO_ERROR)
        fail(e);
}

void ResultsWorkbook::writeNumber(int row, int column, double value)
{
    const lxw_error e =
        worksheet_write_number(m_sheet, static_cast<lxw_row_t>(row), static_cast<lxw_col_t>(column), value, nullptr);
    if (e != LXW_NO_ERROR)
        fail(e);
}

// Returns false when the text is not a number or date suited to this column, and the caller then
// writes it as text. Returns true when the cell has been written.
bool ResultsWorkbook::writeValue(int row, int column, QStringView text)
{
    if (column == kKlassColumn || column == kOcenkaColumn) {
        int number = 0;
        if (!wholeNumber(text, &number))
            return false;
        writeNumber(row, column, number);
        return true;
    }
    if (column == kDataColumn) {
        const QDate date = dateOf(text);
        if (!date.isValid() || date.year() < 1900)  // spreadsheet dates start in 1900
            return false;
        // The value is midnight of that day, shown in the date format set in the constructor.
        lxw_datetime value{date.year(), date.month(), date.day(), 0, 0, 0.0};
        const lxw_error e = worksheet_write_datetime(m_sheet, static_cast<lxw_row_t>(row),
                                                     static_cast<lxw_col_t>(column), &value, m_date);
        if (e != LXW_NO_ERROR)
            fail(e);
        return true;
    }
    return false;
}

void ResultsWorkbook::addRow(const Values &values)
{
    // After close, or after a failure that went through fail, the workbook is gone and rows are
    // dropped without error.
    if (!m_workbook)
        return;
    const int row = kFirstDataRow + m_rows;
    // m_rows is counted up before the number is written, so the first data row, row 3, shows 1 in
    // column 0.
    ++m_rows;
    if (m_ticked[0])
        writeNumber(row, 0, m_rows);
    for (int c = 1; c < kColumns; ++c) {
        const QStringView text = values[static_cast<size_t>(c - 1)];
        // Unticked columns are skipped entirely. Ticked ones try a number or a date first and fall
        // back to text.
        if (m_ticked[c] && !writeValue(row, c, text))
            write(row, c, text, nullptr);
    }
}

void ResultsWorkbook::close()
{
    if (!m_workbook)
        return;
    lxw_workbook *workbook = m_workbook;
    // The pointer is cleared before workbook_close, which frees the workbook even when it fails,
    // so discard in the destructor cannot free it a second time.
    m_workbook = nullptr;
    const lxw_error e = workbook_close(workbook);
    if (e != LXW_NO_ERROR) {
        // A failed close can leave a partial file, so it is removed before the error is thrown.
        QFile::remove(m_path);
        throw UserError(QStringLiteral("Не удалось записать файл «%1»: %2.")
                            .arg(QDir::toNativeSeparators(m_path), reason(e)));
    }
}

void ResultsWorkbook::discard()
{
    if (m_workbook) {
        // Frees the workbook without writing the file; the destructor and fail both rely on this.
        lxw_workbook_free(m_workbook);
        m_workbook = nullptr;
    }
}

} // namespace vorkast
