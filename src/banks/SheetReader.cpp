/*
 * Reads question banks and test conditions out of sheet rows. csvRows splits CSV text into
 * numbered rows, and bankOfRows turns each row of five cells into a taken question or a refusal
 * that names what is missing. conditionsRows and settingsOfRows write and read the "Условия" sheet
 * through one table of captions, kConditionRows, so the two stay symmetric. Row numbers follow the
 * file's own lines, so refusals and notes point to where the user can find the row.
 */
#include "SheetReader.h"

#include "BankText.h"

#include <algorithm>

namespace vorkast::banks {

namespace {

// Only the first line is counted. The first separator with a strictly higher count wins, so ties
// keep the earlier one and a line with none of them gives ','. Example: "a;b,c;d" has two ';' and
// one ',', giving ';'.
QChar csvSeparator(const QString &text)
{
    const qsizetype end = text.indexOf(QLatin1Char('\n'));
    const QStringView first = QStringView(text).left(end < 0 ? text.size() : end);
    QChar best = QLatin1Char(',');
    qsizetype bestCount = 0;
    for (const QChar c : {QLatin1Char(';'), QLatin1Char(','), QLatin1Char('\t')}) {
        const qsizetype n = first.count(c);
        if (n > bestCount) {
            best = c;
            bestCount = n;
        }
    }
    return best;
}

// Case is ignored and a substring is enough, so "Вопрос" followed by "Правильный ответ" is
// recognised as captions.
bool isHeader(const QStringList &cells)
{
    if (cells.size() < 2)
        return false;
    const QString first = cells[0].trimmed().toLower();
    const QString second = cells[1].trimmed().toLower();
    return (first.contains(QStringLiteral("вопрос")) || first.contains(QLatin1String("question")))
        && (second.contains(QStringLiteral("ответ")) || second.contains(QLatin1String("answer")));
}

}  // namespace

QStringList sheetCaptions()
{
    // Their order is the column order bankOfRows reads: question, correct answer, then three wrong
    // answers.
    return {QStringLiteral("Вопрос"), QStringLiteral("Правильный ответ"), QStringLiteral("Неправильный ответ 1"),
            QStringLiteral("Неправильный ответ 2"), QStringLiteral("Неправильный ответ 3")};
}

namespace {

// The conditions in the order the sheet lists them.
enum class Condition { Time, Draw, Shuffle, Locked, Back };

struct ConditionRow {
    Condition condition;
    const char *caption;
};

// The order must match the values array in conditionsRows, which pairs the two by index over five
// rows.
const ConditionRow kConditionRows[] = {
    {Condition::Time, "Ограничение времени, мин"},
    {Condition::Draw, "Вопросов для каждого ученика"},
    {Condition::Shuffle, "Случайный порядок вопросов"},
    {Condition::Locked, "Закрытый экран"},
    {Condition::Back, "Можно возвращаться к предыдущим вопросам"},
};

QString yesNo(bool on)
{
    return on ? QStringLiteral("да") : QStringLiteral("нет");
}

// A count, or 0 for the word that means none ("нет", "все") or an empty cell; -1 when unreadable.
int countOf(const QString &text, const QString &none)
{
    const QString t = text.trimmed();
    // An empty cell and the "none" word both read as 0, which is also how conditionsRows writes an
    // unset limit.
    if (t.isEmpty() || t.compare(none, Qt::CaseInsensitive) == 0)
        return 0;
    bool ok = false;
    const double v = t.toDouble(&ok);
    // Accepts whole numbers from 0 to 100000, including a form like "30.0". A value like "2.5",
    // "-1" or "abc" gives -1.
    return ok && v >= 0 && v <= 100000 && v == static_cast<int>(v) ? static_cast<int>(v) : -1;
}

// 1 for yes, 0 for no, -1 when unreadable.
int flagOf(const QString &text)
{
    const QString t = text.trimmed().toLower();
    if (t == QStringLiteral("да") || t == QLatin1String("1") || t == QLatin1String("true"))
        return 1;
    // An empty cell counts as no rather than as unreadable.
    if (t == QStringLiteral("нет") || t == QLatin1String("0") || t == QLatin1String("false") || t.isEmpty())
        return 0;
    return -1;
}

} // namespace

QString conditionsSheetName()
{
    return QStringLiteral("Условия");
}

QVector<SheetRow> conditionsRows(const TestSettings &s)
{
    // A zero time limit is written as "нет" and a zero draw count as "все", the same words countOf
    // reads back as 0.
    const QString values[] = {s.timeLimitMinutes > 0 ? QString::number(s.timeLimitMinutes) : QStringLiteral("нет"),
                              s.drawCount > 0 ? QString::number(s.drawCount) : QStringLiteral("все"),
                              yesNo(s.shuffle), yesNo(s.locked), yesNo(s.allowBack)};
    QVector<SheetRow> rows;
    for (int i = 0; i < 5; ++i)
        rows << SheetRow{i + 1, {QString::fromUtf8(kConditionRows[i].caption), values[i]}};
    return rows;
}

// Starts from a default TestSettings, and each readable row overrides one field, so when a
// condition appears twice the later row wins. Rows with an empty caption are skipped silently.
TestSettings settingsOfRows(const QVector<SheetRow> &rows, QStringList *notes)
{
    TestSettings s;
    for (const SheetRow &row : rows) {
        const QString caption = row.cells.value(0).trimmed();
        const QString value = row.cells.value(1);
        if (caption.isEmpty())
            continue;
        const ConditionRow *known = nullptr;
        for (const ConditionRow &c : kConditionRows) {
            // A prefix match lets a caption carry extra text after it. The loop does not stop, so
            // if several table entries match, the last one is kept.
            if (caption.startsWith(QString::fromUtf8(c.caption), Qt::CaseInsensitive))
                known = &c;
        }
        // v stays -1 for an unknown caption, so it is reported in the same way as an unreadable
        // value.
        int v = -1;
        if (known) {
            switch (known->condition) {
            case Condition::Time: v = countOf(value, QStringLiteral("нет")); break;
            case Condition::Draw: v = countOf(value, QStringLiteral("все")); break;
            default: v = flagOf(value); break;
            }
        }
        if (v < 0) {
            if (notes) {
                *notes << QStringLiteral("Лист «%1», строка %2: «%3» не прочитано, условие оставлено как было.")
                              .arg(conditionsSheetName())
                              .arg(row.number)
                              .arg(caption + (value.isEmpty() ? QString() : QStringLiteral(": ") + value));
            }
            continue;
        }
        // known is never null here, because v is 0 or more only when a caption matched.
        switch (known->condition) {
        // The time limit is capped at 600 minutes, so "900" becomes 600.
        case Condition::Time: s.timeLimitMinutes = std::min(v, 600); break;
        case Condition::Draw: s.drawCount = v; break;
        case Condition::Shuffle: s.shuffle = v != 0; break;
        case Condition::Locked: s.locked = v != 0; break;
        case Condition::Back: s.allowBack = v != 0; break;
        }
    }
    return s;
}

// A character-by-character state machine. A quote opens a quoted cell only while the cell holds
// nothing but whitespace so far, and inside quotes a doubled quote gives one quote character.
// Newlines inside quotes still advance the line count, so after row 1 with one two-line quoted
// cell the next row is numbered 3.
QVector<SheetRow> csvRows(const QString &text)
{
    const QChar sep = csvSeparator(text);
    QVector<SheetRow> rows;
    SheetRow row{1, {}};
    QString cell;
    bool quoted = false;
    int line = 1;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (quoted) {
            if (c == QLatin1Char('"') && i + 1 < text.size() && text[i + 1] == QLatin1Char('"')) {
                cell += c;
                ++i;
            } else if (c == QLatin1Char('"')) {
                quoted = false;
            } else {
                if (c == QLatin1Char('\n'))
                    ++line;
                // Carriage returns inside quotes are dropped, so a quoted CRLF stays as a single
                // newline in the cell.
                if (c != QLatin1Char('\r'))
                    cell += c;
            }
        } else if (c == QLatin1Char('"') && cell.trimmed().isEmpty()) {
            // Whitespace typed before the opening quote is dropped.
            cell.clear();
            quoted = true;
        } else if (c == sep) {
            row.cells << cell;
            cell.clear();
        } else if (c == QLatin1Char('\n') || c == QLatin1Char('\r')) {
            // A CRLF pair ends a row only once, and a lone CR also ends a row.
            if (c == QLatin1Char('\r') && i + 1 < text.size() && text[i + 1] == QLatin1Char('\n'))
                ++i;
            row.cells << cell;
            rows << row;
            cell.clear();
            row = SheetRow{++line, {}};
        } else {
            cell += c;
        }
    }
    if (quoted)
        throw BankError(
            QStringLiteral("Строка %1: кавычка в начале ячейки не закрыта до конца файла.").arg(row.number));
    // Keeps a last row that has no newline after it, while text ending in a newline adds no empty
    // row.
    if (!cell.isEmpty() || !row.cells.isEmpty()) {
        row.cells << cell;
        rows << row;
    }
    return rows;
}

BankFile bankOfRows(const QVector<SheetRow> &rows, BankFormat format)
{
    BankFile file;
    file.format = format;
    bool first = true;
    for (const SheetRow &row : rows) {
        QStringList cells;
        for (const QString &c : row.cells)
            cells << c.trimmed();
        // Trailing empty cells are dropped, so blank columns to the right of the five do not count
        // as extra columns.
        while (!cells.isEmpty() && cells.last().isEmpty())
            cells.removeLast();
        if (cells.isEmpty())
            continue;
        // Only the first non-blank row can be a caption row. Blank rows before it do not use up
        // that chance.
        if (first && isHeader(cells)) {
            first = false;
            continue;
        }
        first = false;
        // More than five cells remain only when a sixth or later column holds text.
        if (cells.size() > 5) {
            file.entries << refused(row.number, {},
                                    QStringLiteral("заполнено больше пяти столбцов: нужны вопрос, правильный "
                                                   "ответ и три неправильных"));
            continue;
        }
        const int filled = static_cast<int>(
            std::count_if(cells.cbegin(), cells.cend(), [](const QString &c) { return !c.isEmpty(); }));
        // Counting filled cells also catches gaps in the middle. The row "Q, A, , W2, W3" is
        // refused with "неправильный ответ 1" missing.
        if (filled < 5 || cells.size() < 5) {
            static const char *const what[] = {"вопрос", "правильный ответ", "неправильный ответ 1",
                                               "неправильный ответ 2", "неправильный ответ 3"};
            QStringList missing;
            for (int c = 0; c < 5; ++c) {
                if (c >= cells.size() || cells[c].isEmpty())
                    missing << QString::fromUtf8(what[c]);
            }
            file.entries << refused(row.number, {},
                                    QStringLiteral("не заполнено: %1").arg(missing.join(QStringLiteral(", "))));
            continue;
        }
        BankQuestion q;
        // Cells hold plain text, and plainToHtml turns each one into the HTML that the question
        // fields carry.
        q.question = plainToHtml(cells[0]);
        q.correct = plainToHtml(cells[1]);
        for (int w = 0; w < 3; ++w)
            q.wrong[static_cast<size_t>(w)] = plainToHtml(cells[2 + w]);
        file.entries << taken(row.number, {}, std::move(q));
    }
    return file;
}

}  // namespace vorkast::banks
