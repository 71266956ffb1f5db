/*
 * Writes a question bank to disk in one of the supported formats. writeBankFile chooses the writer
 * from the format. GIFT, Aiken and Moodle XML text comes back as bytes, and saveBytes stores it
 * through QSaveFile, so a failed write leaves any existing file as it was. Xlsx goes through
 * libxlsxwriter, which builds the workbook and writes the file on workbook_close. Notes on what a
 * format could not keep are gathered into one list and returned, and every failure is raised as
 * BankError through writeFailure.
 */
#include "BankWriter.h"

#include "BankText.h"
#include "SheetReader.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <xlsxwriter.h>

namespace vorkast::banks {

namespace {

// Always throws; the path is shown with native separators next to the reason.
[[noreturn]] void writeFailure(const QString &path, const QString &why)
{
    throw BankError(QStringLiteral("Не удалось записать файл «%1»: %2.").arg(QDir::toNativeSeparators(path), why));
}

void saveBytes(const QString &path, const QByteArray &bytes)
{
    // QSaveFile writes to a temporary file and puts it in place only on commit, so an open error,
    // a short write or a failed commit throws and the target file stays untouched.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        writeFailure(path, file.errorString());
}

}  // namespace

void writeXlsx(const QString &path, const QVector<BankQuestion> &questions, QStringList *notes,
               const TestSettings &settings)
{
    // workbook_close writes and frees the book, while lxw_workbook_free frees it without writing;
    // the error paths below choose between the two.
    lxw_workbook *book = workbook_new(QFile::encodeName(path).constData());
    if (!book)
        writeFailure(path, QStringLiteral("не удалось начать книгу"));
    lxw_worksheet *sheet = workbook_add_worksheet(book, QStringLiteral("Вопросы").toUtf8().constData());
    lxw_format *bold = workbook_add_format(book);
    lxw_format *wrap = workbook_add_format(book);
    format_set_bold(bold);
    format_set_text_wrap(wrap);
    format_set_align(wrap, LXW_ALIGN_VERTICAL_TOP);
    // Column 0 holds the question and is 60 wide. Columns 1 to 4 hold the correct answer and the
    // three wrong answers and are 30 wide. All of them wrap and are top-aligned.
    lxw_error error = worksheet_set_column(sheet, 0, 0, 60, wrap);
    if (error == LXW_NO_ERROR)
        error = worksheet_set_column(sheet, 1, 4, 30, wrap);
    // Writes only while no error has happened, so the first error is kept, later cells are skipped
    // and the check before closing reports it. The lambda captures `sheet` by reference, so after
    // the second sheet is added it writes there.
    auto put = [&](int row, int column, const QString &text, lxw_format *format) {
        if (error == LXW_NO_ERROR)
            error = worksheet_write_string(sheet, static_cast<lxw_row_t>(row), static_cast<lxw_col_t>(column),
                                           text.toUtf8().constData(), format);
    };
    const QStringList captions = sheetCaptions();
    for (int c = 0; c < captions.size(); ++c)
        put(0, c, captions[c], bold);
    // Row 0 holds the captions, so question i goes to row i + 1.
    for (int i = 0; i < questions.size(); ++i) {
        const BankQuestion &q = questions[i];
        bool pictures = false;
        bool formatting = false;
        const QString *texts[] = {&q.question, &q.correct, &q.wrong[0], &q.wrong[1], &q.wrong[2]};
        for (int c = 0; c < 5; ++c) {
            const PlainText p = plainOf(*texts[c]);
            pictures = pictures || p.pictures;
            formatting = formatting || p.formatting;
            // A cell whose text is empty but which held a picture gets the "(рисунок)" placeholder
            // so it is not blank.
            put(i + 1, c, p.text.isEmpty() && p.pictures ? QStringLiteral("(рисунок)") : p.text, nullptr);
        }
        // At most one note per question, numbered from 1; when `notes` is null the losses are not
        // reported.
        if ((pictures || formatting) && notes)
            *notes << lostNote(i + 1, pictures, formatting);
    }
    // The conditions sheet is added only when the settings differ from the defaults and the
    // questions sheet had no error.
    if (!settings.isDefault() && error == LXW_NO_ERROR) {
        sheet = workbook_add_worksheet(book, conditionsSheetName().toUtf8().constData());
        // A null sheet is recorded as a memory error so every put call in the loop does nothing.
        error = sheet ? worksheet_set_column(sheet, 0, 0, 45, nullptr) : LXW_ERROR_MEMORY_MALLOC_FAILED;
        for (const SheetRow &row : conditionsRows(settings)) {
            // Row numbers are 1-based, while sheet rows are 0-based.
            put(row.number - 1, 0, row.cells[0], nullptr);
            put(row.number - 1, 1, row.cells[1], nullptr);
        }
    }
    // The book is freed without being written, so no file is created.
    if (error != LXW_NO_ERROR) {
        lxw_workbook_free(book);
        writeFailure(path, QString::fromUtf8(lxw_strerror(error)));
    }
    error = workbook_close(book);
    if (error != LXW_NO_ERROR) {
        // A failed close can leave a partial file; it is removed so nothing is left behind.
        QFile::remove(path);
        writeFailure(path, QString::fromUtf8(lxw_strerror(error)));
    }
}

QStringList writeBankFile(const QString &path, BankFormat format, const QVector<BankQuestion> &questions,
                          const TestSettings &settings)
{
    QStringList notes;
    // Only xlsx carries the conditions, so every other format gets a note that they were dropped.
    if (!settings.isDefault() && format != BankFormat::Xlsx)
        notes << QStringLiteral("Условия тестирования в формат %1 не записываются.").arg(formatName(format));
    switch (format) {
    case BankFormat::Gift: saveBytes(path, writeGift(questions, &notes)); break;
    case BankFormat::Aiken: saveBytes(path, writeAiken(questions, &notes)); break;
    // No notes list is passed for Moodle XML.
    case BankFormat::MoodleXml: saveBytes(path, writeMoodleXml(questions)); break;
    case BankFormat::Xlsx: writeXlsx(path, questions, &notes, settings); break;
    // CSV and ODS are refused with BankError before any file is touched.
    case BankFormat::Csv:
    case BankFormat::Ods:
        throw BankError(QStringLiteral("Запись в формате %1 не поддерживается.").arg(formatName(format)));
    }
    return notes;
}

}  // namespace vorkast::banks
