/*
 * Turns GIFT text into bank entries. readGift splits the lines into blocks separated by blank
 * lines with splitBlocks, which also checks brace pairing across the whole file. readQuestion then
 * parses each block: it drops a $CATEGORY line with a file note, takes an optional ::name:: and
 * [format] tag, finds the single {…} answer block, splits it into = and ~ answers and lets
 * answersRefusal decide whether they make one right and three wrong. Accepted texts are unescaped
 * and turned into HTML by toHtml. Every scanner here skips the character after a backslash.
 */
#include "GiftReader.h"

#include "BankText.h"

#include <QRegularExpression>
#include <QTextDocument>

namespace vorkast::banks {

namespace {

// A source line with its 1-based number, kept for error messages.
struct Line {
    int number;
    QString text;
};

// The format named by a leading [tag]; Moodle applies when there is no tag.
enum class TextFormat { Moodle, Html, Plain, Markdown };

// Index of the first `c` at or after `from` that no backslash escapes; -1 when none.
qsizetype findUnescaped(const QString &s, QChar c, qsizetype from = 0)
{
    // A backslash skips the character after it, so an escaped `c` never matches: in "a\{b{" the
    // search for '{' returns 4.
    for (qsizetype i = from; i < s.size(); ++i) {
        if (s[i] == QLatin1Char('\\'))
            ++i;
        else if (s[i] == c)
            return i;
    }
    return -1;
}

// Matches cannot start at an escaped character, so "\::" does not close a name.
qsizetype findUnescaped(const QString &s, QStringView what, qsizetype from = 0)
{
    for (qsizetype i = from; i < s.size(); ++i) {
        if (s[i] == QLatin1Char('\\'))
            ++i;
        else if (QStringView(s).mid(i).startsWith(what))
            return i;
    }
    return -1;
}

QString unescape(const QString &s)
{
    QString out;
    out.reserve(s.size());
    for (qsizetype i = 0; i < s.size(); ++i) {
        const QChar c = s[i];
        if (c != QLatin1Char('\\') || i + 1 == s.size()) {
            out += c;
            continue;
        }
        const QChar next = s[i + 1];
        if (QStringLiteral("~=#{}:\\").contains(next)) {
            out += next;
            ++i;
        } else if (next == QLatin1Char('n')) {
            out += QLatin1Char('\n');
            ++i;
        } else {
            out += c;  // a backslash of the text itself (LaTeX and the like)
        }
    }
    return out;
}

QString toHtml(const QString &raw, TextFormat format)
{
    // Every format is unescaped and trimmed first; Html is then used as it is.
    const QString text = unescape(raw).trimmed();
    switch (format) {
    case TextFormat::Html: return text;
    case TextFormat::Markdown: return markdownToHtml(text);
    case TextFormat::Plain: return plainToHtml(text);
    case TextFormat::Moodle:
        // Moodle's own format lets HTML tags through and turns line breaks into breaks.
        if (Qt::mightBeRichText(text)) {
            QString html = text;
            return html.replace(QLatin1Char('\n'), QStringLiteral("<br>"));
        }
        return plainToHtml(text);
    }
    // Reached only for a value outside the enum.
    return text;
}

// Blocks of lines separated by blank lines outside braces; comment lines are left out.
// Throws on a brace opened twice, closed without opening or never closed.
QVector<QVector<Line>> splitBlocks(const QStringList &lines)
{
    // `open` says whether a '{' is waiting for its '}'. Blank and comment lines split blocks only
    // while no brace is open, so an answer block may run across blank lines.
    QVector<QVector<Line>> blocks;
    QVector<Line> current;
    bool open = false;
    int openLine = 0;
    for (int i = 0; i < lines.size(); ++i) {
        const QString &text = lines[i];
        const int number = i + 1;
        // Inside an open brace a line starting with "//" is kept as text.
        if (!open && text.trimmed().startsWith(QLatin1String("//")))
            continue;
        if (!open && text.trimmed().isEmpty()) {
            if (!current.isEmpty())
                blocks << current;
            current.clear();
            continue;
        }
        // Scans for unescaped braces; a second '{' before the first is closed throws, naming the
        // line of the first.
        for (qsizetype p = 0; p < text.size(); ++p) {
            if (text[p] == QLatin1Char('\\')) {
                ++p;
            } else if (text[p] == QLatin1Char('{')) {
                if (open)
                    throw BankError(QStringLiteral("Строка %1: фигурная скобка «{» из строки %2 не закрыта "
                                                   "(вторая «{» открыта раньше, чем закрыта первая).")
                                        .arg(number)
                                        .arg(openLine));
                open = true;
                openLine = number;
            } else if (text[p] == QLatin1Char('}')) {
                if (!open)
                    throw BankError(QStringLiteral("Строка %1, знак %2: закрывающая скобка «}» без открывающей «{».")
                                        .arg(number)
                                        .arg(p + 1));
                open = false;
            }
        }
        current << Line{number, text};
    }
    // A brace still open at the end of the file throws rather than giving a partial block.
    if (open)
        throw BankError(QStringLiteral("Строка %1: фигурная скобка «{» не закрыта до конца файла.").arg(openLine));
    if (!current.isEmpty())
        blocks << current;
    return blocks;
}

// One answer of a GIFT block: `mark` is '=' for a right answer or '~' for a wrong one.
struct Answer {
    QChar mark;
    QString weight;  // the text between % %, empty when none
    QString text;
    bool feedback = false;
};

// Each unescaped '~' or '=' starts an answer, and finish closes the previous one at that position;
// text before the first mark goes to *leading. For " = Paris ~London ~%0%Rome#no", leading is
// empty and three answers come out: the last has weight "0", text "Rome" and feedback true.
QVector<Answer> splitAnswers(const QString &inner, QString *leading)
{
    QVector<Answer> answers;
    qsizetype start = -1;
    auto finish = [&](qsizetype end) {
        if (start < 0) {
            *leading = inner.left(end).trimmed();
            return;
        }
        Answer a;
        a.mark = inner[start];
        QString raw = inner.mid(start + 1, end - start - 1);
        // The closing '%' is searched without regard to escapes; with no closing '%' the text
        // keeps its leading '%'.
        if (raw.startsWith(QLatin1Char('%'))) {
            const qsizetype close = raw.indexOf(QLatin1Char('%'), 1);
            if (close > 0) {
                a.weight = raw.mid(1, close - 1).trimmed();
                raw = raw.mid(close + 1);
            }
        }
        const qsizetype hash = findUnescaped(raw, QLatin1Char('#'));
        if (hash >= 0) {
            // Feedback counts only if something is left after the '#' characters are removed, so a
            // bare "#" is not feedback.
            a.feedback = !raw.mid(hash).remove(QLatin1Char('#')).trimmed().isEmpty();
            raw = raw.left(hash);
        }
        a.text = raw;
        answers << a;
    };
    for (qsizetype i = 0; i < inner.size(); ++i) {
        if (inner[i] == QLatin1Char('\\')) {
            ++i;
        } else if (inner[i] == QLatin1Char('~') || inner[i] == QLatin1Char('=')) {
            finish(i);
            start = i;
        }
    }
    finish(inner.size());
    return answers;
}

// The reason the answers do not make one Vorkast question; empty when they do.
QString answersRefusal(const QString &inner, const QVector<Answer> &answers, const QString &leading)
{
    const QString t = inner.trimmed();
    if (t.isEmpty())
        return QStringLiteral("вопрос-эссе (без вариантов ответа)");
    if (t.startsWith(QLatin1Char('#')))
        return QStringLiteral("числовой вопрос");
    // T, TRUE, F or FALSE in any case, optionally followed by '#' feedback that may span lines.
    static const QRegularExpression trueFalse(QStringLiteral("^(T|TRUE|F|FALSE)\\s*(#.*)?$"),
                                              QRegularExpression::CaseInsensitiveOption
                                                  | QRegularExpression::DotMatchesEverythingOption);
    if (trueFalse.match(t).hasMatch())
        return QStringLiteral("вопрос «верно/неверно»");
    if (!leading.isEmpty())
        return QStringLiteral("текст «%1» перед первым ответом (ответ начинается с «=» или «~»)").arg(leading);
    int right = 0;
    int wrong = 0;
    for (const Answer &a : answers) {
        if (findUnescaped(a.text, u"->") >= 0)
            return QStringLiteral("вопрос на соответствие");
        const bool isRight = a.mark == QLatin1Char('=');
        if (!a.weight.isEmpty()) {
            bool ok = false;
            const double w = a.weight.toDouble(&ok);
            if (!ok || w != (isRight ? 100.0 : 0.0))
                return QStringLiteral("ответы с частичными баллами (%1%) — вопрос с несколькими верными ответами")
                    .arg(a.weight);
        }
        (isRight ? right : wrong) += 1;
    }
    if (wrong == 0)
        return QStringLiteral("вопрос с коротким ответом (нет неправильных ответов «~»)");
    if (right == 0)
        return QStringLiteral("нет правильного ответа (ответа с «=»)");
    if (right > 1)
        return QStringLiteral("правильных ответов %1, а нужен один").arg(right);
    // By now there is exactly one right answer and at least one wrong one, so this catches, for
    // example, one right and two wrong.
    if (answers.size() != 4)
        return QStringLiteral("ответов %1, а нужно четыре: один правильный и три неправильных").arg(answers.size());
    return {};
}

// The block is taken by value because a category line is removed from it. A block holding only
// that line returns a default entry.
BankEntry readQuestion(QVector<Line> block, QStringList &fileNotes)
{
    if (block.first().text.trimmed().startsWith(QLatin1String("$CATEGORY:"), Qt::CaseInsensitive)) {
        const Line category = block.takeFirst();
        fileNotes << QStringLiteral("Строка %1: категория «%2» не переносится.")
                         .arg(category.number)
                         .arg(category.text.trimmed().mid(10).trimmed());
        if (block.isEmpty())
            return {};
    }
    const int line = block.first().number;
    QStringList texts;
    for (const Line &l : block)
        texts << l.text;
    // The lines are joined with '\n' so line breaks in the text survive into toHtml.
    QString s = texts.join(QLatin1Char('\n')).trimmed();

    QString name;
    if (s.startsWith(QLatin1String("::"))) {
        // The search starts at 2 so the opening "::" is not taken as the closing one.
        const qsizetype end = findUnescaped(s, u"::", 2);
        if (end < 0)
            return refused(line, {}, QStringLiteral("название вопроса не закрыто знаками «::»"));
        name = unescape(s.mid(2, end - 2)).trimmed();
        s = s.mid(end + 2).trimmed();
    }
    TextFormat format = TextFormat::Moodle;
    static const QRegularExpression tag(QStringLiteral("^\\[(html|moodle|plain|markdown)\\]"),
                                        QRegularExpression::CaseInsensitiveOption);
    if (const auto m = tag.match(s); m.hasMatch()) {
        const QString f = m.captured(1).toLower();
        format = f == QLatin1String("html")  ? TextFormat::Html
            : f == QLatin1String("plain")    ? TextFormat::Plain
            : f == QLatin1String("markdown") ? TextFormat::Markdown
                                             : TextFormat::Moodle;
        // Only the tag is removed; the spaces after it are trimmed later by toHtml.
        s = s.mid(m.capturedLength());
    }

    const qsizetype open = findUnescaped(s, QLatin1Char('{'));
    if (open < 0)
        return refused(line, name, QStringLiteral("описание без ответов (нет блока «{ … }»)"));
    // splitBlocks has already paired the braces, so this finds the '}' of this block.
    const qsizetype close = findUnescaped(s, QLatin1Char('}'), open);
    if (close < 0)
        return refused(line, name, QStringLiteral("блок ответов «{» не закрыт"));
    const QString inner = s.mid(open + 1, close - open - 1);
    const QString after = s.mid(close + 1).trimmed();
    // A second '{' means two questions were not separated by a blank line.
    if (findUnescaped(after, QLatin1Char('{')) >= 0)
        return refused(line, name,
                       QStringLiteral("два блока ответов «{ … }» подряд: разделите вопросы пустой строкой"));

    QString leading;
    const QVector<Answer> answers = splitAnswers(inner, &leading);
    if (const QString why = answersRefusal(inner, answers, leading); !why.isEmpty())
        return refused(line, name, why);

    // Text after the answers makes a "missing word" question: the answers stand in the gap.
    QString text = s.left(open).trimmed();
    // For "Moscow is {=the capital ~…} of Russia." the question text becomes "Moscow is _____ of
    // Russia.".
    if (!after.isEmpty())
        text += QStringLiteral(" _____ ") + after;
    // The check is made after unescaping, so text made only of removable escapes and spaces is
    // refused.
    if (unescape(text).trimmed().isEmpty())
        return refused(line, name, QStringLiteral("нет текста вопроса"));

    BankQuestion q;
    q.question = toHtml(text, format);
    QStringList notes;
    // answersRefusal has ensured one '=' and three '~', so w stays within the three wrong slots.
    int w = 0;
    for (const Answer &a : answers) {
        const QString html = toHtml(a.text, format);
        if (a.mark == QLatin1Char('='))
            q.correct = html;
        else
            q.wrong[static_cast<size_t>(w++)] = html;
        // A single note, however many answers carry feedback.
        if (a.feedback && notes.isEmpty())
            notes << QStringLiteral("отзывы к ответам не переносятся");
    }
    // One answer with no visible text and no picture refuses the whole question.
    for (const QString *t : {&q.correct, &q.wrong[0], &q.wrong[1], &q.wrong[2]}) {
        const PlainText shown = plainOf(*t);
        if (shown.text.isEmpty() && !shown.pictures)
            return refused(line, name, QStringLiteral("пустой ответ"));
    }
    return taken(line, name, std::move(q), notes);
}

}  // namespace

BankFile readGift(const QString &text)
{
    BankFile file;
    file.format = BankFormat::Gift;
    for (const QVector<Line> &block : splitBlocks(bankLines(text))) {
        BankEntry e = readQuestion(block, file.notes);
        // Entries without a positive line number are left out.
        if (e.line > 0)
            file.entries << std::move(e);
    }
    return file;
}

}  // namespace vorkast::banks
