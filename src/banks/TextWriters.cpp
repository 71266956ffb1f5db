// GIFT and Aiken: plain-text formats.
#include "BankText.h"
#include "BankWriter.h"

namespace vorkast::banks {

namespace {

struct PlainQuestion {
    QString question;
    QString correct;
    std::array<QString, 3> wrong;
};

// The plain texts of a question; a text that was only a picture becomes "(рисунок)".
PlainQuestion plainQuestion(const BankQuestion &q, int number, QStringList *notes)
{
    bool pictures = false;
    bool formatting = false;
    // The flags gather over all five texts, so each question gets at most one note.
    auto plain = [&](const QString &html) {
        PlainText p = plainOf(html);
        pictures = pictures || p.pictures;
        formatting = formatting || p.formatting;
        return p.text.isEmpty() && p.pictures ? QStringLiteral("(рисунок)") : p.text;
    };
    // The question text comes first, then the correct answer, then the wrong answers in order.
    PlainQuestion out{plain(q.question), plain(q.correct), {plain(q.wrong[0]), plain(q.wrong[1]), plain(q.wrong[2])}};
    if ((pictures || formatting) && notes)
        *notes << lostNote(number, pictures, formatting);
    return out;
}

// Puts a backslash before each of the characters in the set, and turns a newline into a literal
// "\n" so the text stays on one line. Example: "a=b" becomes "a\=b".
QString giftEscaped(const QString &text)
{
    QString out;
    out.reserve(text.size() + 8);
    for (const QChar c : text) {
        if (QStringLiteral("~=#{}:\\").contains(c))
            out += QLatin1Char('\\');
        if (c == QLatin1Char('\n'))
            out += QStringLiteral("\\n");
        else
            out += c;
    }
    return out;
}

// Writes UTF-8 with CRLF after each line, including the last one.
QByteArray crLfLines(const QStringList &lines)
{
    QByteArray out;
    for (const QString &line : lines)
        out += line.toUtf8() + "\r\n";
    return out;
}

// Aiken takes each item on one line, so newlines become spaces and runs of whitespace collapse.
QString oneLine(QString text)
{
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return text.simplified();
}

}  // namespace

QByteArray writeGift(const QVector<BankQuestion> &questions, QStringList *notes)
{
    QStringList lines;
    for (int i = 0; i < questions.size(); ++i) {
        const PlainQuestion q = plainQuestion(questions[i], i + 1, notes);
        lines << QStringLiteral("::Вопрос %1::%2 {").arg(i + 1).arg(giftEscaped(q.question));
        lines << QLatin1Char('=') + giftEscaped(q.correct);
        for (const QString &w : q.wrong)
            lines << QLatin1Char('~') + giftEscaped(w);
        // A closing brace and then an empty line end each question.
        lines << QStringLiteral("}") << QString();
    }
    return crLfLines(lines);
}

QByteArray writeAiken(const QVector<BankQuestion> &questions, QStringList *notes)
{
    QStringList lines;
    for (int i = 0; i < questions.size(); ++i) {
        const PlainQuestion q = plainQuestion(questions[i], i + 1, notes);
        lines << oneLine(q.question);
        // The correct answer moves from question to question, so its letter tells nothing.
        const int right = i % 4;
        int w = 0;
        for (int option = 0; option < 4; ++option) {
            const QString text = option == right ? q.correct : q.wrong[static_cast<size_t>(w++)];
            lines << QStringLiteral("%1. %2").arg(QChar(u'A' + option)).arg(oneLine(text));
        }
        lines << QStringLiteral("ANSWER: %1").arg(QChar(u'A' + right)) << QString();
    }
    return crLfLines(lines);
}

}  // namespace vorkast::banks
