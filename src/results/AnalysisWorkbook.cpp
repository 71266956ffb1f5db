/*
 * Writes one topic's analysis into an .xlsx workbook through libxlsxwriter. writeAnalysisWorkbook
 * creates the workbook and three formats shared by all sheets (bold, whole percent, two decimals),
 * then adds the sheets "Тест", "Вопросы" and "Оценки" in that order, each filled by its own writer
 * through a Sheet. Every cell write goes through Sheet::check, which turns any libxlsxwriter error
 * into a UserError naming the file, so a failure midway unwinds and Book's destructor frees the
 * unfinished workbook. The file itself is produced by workbook_close at the end; if that fails,
 * the partial file is removed.
 */
#include "AnalysisWorkbook.h"

#include "AnalysisSource.h"

#include "platform/ErrorGuard.h"

#include <QDir>
#include <QFile>

#include <xlsxwriter.h>

#include <cmath>

namespace vorkast {

namespace {

// One sheet written cell by cell; the first failure ends the workbook with a readable text.
class Sheet {
public:
    Sheet(lxw_workbook *book, const QString &name, const QString &path)
        : m_sheet(workbook_add_worksheet(book, name.toUtf8().constData()))
        , m_path(path)
    {
        // A null sheet is reported with the memory-failure code, whatever made libxlsxwriter
        // refuse it.
        if (!m_sheet)
            fail(LXW_ERROR_MEMORY_MALLOC_FAILED);
    }
    void text(int row, int column, const QString &value, lxw_format *format = nullptr)
    {
        // The QByteArray from toUtf8 lives until the end of the full expression, so the pointer
        // stays valid for the call.
        check(worksheet_write_string(m_sheet, static_cast<lxw_row_t>(row), static_cast<lxw_col_t>(column),
                                     value.toUtf8().constData(), format));
    }
    void number(int row, int column, double value, lxw_format *format = nullptr)
    {
        check(worksheet_write_number(m_sheet, static_cast<lxw_row_t>(row), static_cast<lxw_col_t>(column), value,
                                     format));
    }
    // A figure, or "мало данных" when there is none or it comes from too few pupils.
    void figure(int row, int column, double value, bool enough, lxw_format *format)
    {
        // A NaN value means the figure could not be computed, so it is shown as the same text as a
        // too-small sample, without a format.
        if (enough && !std::isnan(value))
            number(row, column, value, format);
        else
            text(row, column, QStringLiteral("мало данных"));
    }
    void width(int column, double width)
    {
        check(worksheet_set_column(m_sheet, static_cast<lxw_col_t>(column), static_cast<lxw_col_t>(column), width,
                                   nullptr));
    }
    void check(lxw_error e) const
    {
        if (e != LXW_NO_ERROR)
            fail(e);
    }
    // Because this never returns, a throw from the constructor or any write leaves the workbook to
    // Book's destructor.
    [[noreturn]] void fail(lxw_error e) const
    {
        throw UserError(QStringLiteral("Не удалось записать файл «%1»: %2.")
                            .arg(QDir::toNativeSeparators(m_path), QString::fromUtf8(lxw_strerror(e))));
    }

private:
    lxw_worksheet *m_sheet;
    QString m_path;
};

// Owns the workbook until it is handed to workbook_close; frees it if an exception leaves
// writeAnalysisWorkbook before that.
struct Book {
    lxw_workbook *book;
    ~Book()
    {
        if (book)
            lxw_workbook_free(book);
    }
};

void writeTest(Sheet &s, const TopicAnalysis &a, lxw_format *bold, lxw_format *fixed)
{
    const analysis::TestStats &t = a.figures.test;
    // Widths are in character units: labels in column 0, values in column 1.
    s.width(0, 42);
    s.width(1, 14);
    int row = 0;
    s.text(row++, 0,
           QStringLiteral("Анализ теста «%1» (%2, %3 класс)").arg(a.topic.title, a.topic.subject, a.topic.klass), bold);
    ++row;
    s.text(row, 0, QStringLiteral("Результатов"));
    s.number(row++, 1, t.results);
    s.text(row, 0, QStringLiteral("Из них без записанных ответов"));
    s.number(row++, 1, t.marksOnly);
    s.text(row, 0, QStringLiteral("Средний процент"));
    // The mean is NaN only when there are no results.
    if (std::isnan(t.meanPercent))
        s.text(row++, 1, QStringLiteral("нет данных"));
    else
        s.number(row++, 1, t.meanPercent, fixed);
    // grades[0..3] count the grades 2..5, hence the label g + 2.
    for (int g = 0; g < 4; ++g) {
        s.text(row, 0, QStringLiteral("Оценка %1").arg(g + 2));
        s.number(row++, 1, t.grades[static_cast<size_t>(g)]);
    }
    s.text(row, 0, QStringLiteral("Надёжность (KR-20)"));
    // KR-20 is shown only when at least kMinPupils pupils had every question; with 9 such pupils
    // the cell reads "мало данных".
    s.figure(row++, 1, t.kr20, t.kr20Pupils >= analysis::kMinPupils, fixed);
    s.text(row, 0, QStringLiteral("Учеников, ответивших на все вопросы"));
    s.number(row++, 1, t.kr20Pupils);
    s.text(row++, 0, QStringLiteral("Надёжность: ") + analysis::reliabilityMeaning(t.kr20, t.kr20Pupils));
}

void writeQuestions(Sheet &s, const TopicAnalysis &a, lxw_format *bold, lxw_format *share, lxw_format *fixed)
{
    const QStringList headers{QStringLiteral("№"),
                              QStringLiteral("Вопрос"),
                              QStringLiteral("Ответили"),
                              QStringLiteral("Верно"),
                              QStringLiteral("Доля верных"),
                              QStringLiteral("Различение"),
                              QStringLiteral("Точечно-бисериальная корреляция"),
                              QStringLiteral("С записанными ответами"),
                              QStringLiteral("Неверный ответ 1"),
                              QStringLiteral("Выбрали 1"),
                              QStringLiteral("Неверный ответ 2"),
                              QStringLiteral("Выбрали 2"),
                              QStringLiteral("Неверный ответ 3"),
                              QStringLiteral("Выбрали 3"),
                              QStringLiteral("Без ответа"),
                              QStringLiteral("Замечания")};
    // Headers fill row 0, so question i goes to row i + 1.
    for (int c = 0; c < headers.size(); ++c)
        s.text(0, c, headers[c], bold);
    s.width(1, 40);
    s.width(15, 60);
    // a.figures.items and a.wrongTexts must hold an entry for each of a.questions.
    for (int i = 0; i < a.questions.size(); ++i) {
        const analysis::ItemStats &item = a.figures.items[static_cast<size_t>(i)];
        // Two thresholds: share right and discrimination need kMinPupils who had the question,
        // while the answer counts need kMinPupils with stored answers. With 12 who had it and 8
        // with stored answers, the shares are numbers and the answer counts read "мало данных".
        const bool enough = item.taken >= analysis::kMinPupils;
        const bool answers = item.detailed >= analysis::kMinPupils;
        const int row = i + 1;
        s.number(row, 0, i + 1);
        s.text(row, 1, a.questions[i]);
        s.number(row, 2, item.taken);
        s.number(row, 3, item.right);
        s.figure(row, 4, item.difficulty, enough, share);
        s.figure(row, 5, item.discrimination, enough, fixed);
        s.figure(row, 6, item.pointBiserial, enough, fixed);
        s.number(row, 7, item.detailed);
        // Wrong answer w goes to the column pair 8 + 2w and 9 + 2w (w = 2 gives 12 and 13), its
        // count from chosen[w + 1]; chosen[0], the unanswered, goes to column 14, and chosen[4] is
        // not written here.
        for (int w = 0; w < 3; ++w) {
            s.text(row, 8 + 2 * w, a.wrongTexts[i][static_cast<size_t>(w)]);
            s.figure(row, 9 + 2 * w, item.chosen[static_cast<size_t>(w + 1)], answers, nullptr);
        }
        s.figure(row, 14, item.chosen[0], answers, nullptr);
        s.text(row, 15, analysis::itemRemarks(item, a.wrongTexts[i]).join(QStringLiteral("; ")));
    }
}

void writeGrades(Sheet &s, const TopicAnalysis &a, lxw_format *bold)
{
    s.text(0, 0, QStringLiteral("Класс"), bold);
    for (int g = 0; g < 4; ++g)
        s.text(0, 1 + g, QStringLiteral("Оценка %1").arg(g + 2), bold);
    // classGrades[c] holds the four grade counts of classes[c].
    for (int c = 0; c < a.classes.size(); ++c) {
        s.text(c + 1, 0, a.classes[c]);
        for (int g = 0; g < 4; ++g)
            s.number(c + 1, 1 + g, a.classGrades[c][static_cast<size_t>(g)]);
    }
}

}  // namespace

void writeAnalysisWorkbook(const QString &path, const TopicAnalysis &a)
{
    // libxlsxwriter takes a C path, so it is encoded in the local file system's 8-bit encoding.
    Book b{workbook_new(QFile::encodeName(path).constData())};
    if (!b.book)
        throw UserError(QStringLiteral("Не удалось создать файл «%1».").arg(QDir::toNativeSeparators(path)));
    // Formats belong to the workbook and are freed with it.
    lxw_format *bold = workbook_add_format(b.book);
    format_set_bold(bold);
    lxw_format *share = workbook_add_format(b.book);
    format_set_num_format(share, "0%");
    lxw_format *fixed = workbook_add_format(b.book);
    format_set_num_format(fixed, "0.00");
    Sheet test(b.book, QStringLiteral("Тест"), path);
    writeTest(test, a, bold, fixed);
    Sheet questions(b.book, QStringLiteral("Вопросы"), path);
    writeQuestions(questions, a, bold, share, fixed);
    Sheet grades(b.book, QStringLiteral("Оценки"), path);
    writeGrades(grades, a, bold);
    // workbook_close frees the workbook whatever it returns, so Book must let go first or it would
    // free it a second time.
    lxw_workbook *book = b.book;
    b.book = nullptr;
    if (const lxw_error e = workbook_close(book); e != LXW_NO_ERROR) {
        QFile::remove(path);
        throw UserError(QStringLiteral("Не удалось записать файл «%1»: %2.")
                            .arg(QDir::toNativeSeparators(path), QString::fromUtf8(lxw_strerror(e))));
    }
}

}  // namespace vorkast
