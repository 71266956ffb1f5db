/*
 * Reads Aiken question text line by line into BankEntry values. readAiken gathers a question's
 * text lines and its lettered options into a Pending record. Each ANSWER line hands that record to
 * finish, which checks it and returns a taken or refused entry. A new question's text after
 * options, or the end of the text, closes an open Pending with no answer, which finish refuses.
 * Blank lines are skipped everywhere, and looksLikeAiken only scans for an ANSWER line.
 */
#include "AikenReader.h"

#include "BankText.h"

#include <QRegularExpression>

#include <optional>

namespace vorkast::banks {

namespace {

const QRegularExpression &optionLine()
{
    // Captures a capital letter followed by "." or ")" and at least one space, then the option
    // text without trailing spaces; "A.text" with no space does not match.
    static const QRegularExpression re(QStringLiteral("^\\s*([A-Z])[.)]\\s+(.*\\S)\\s*$"));
    return re;
}

const QRegularExpression &answerLine()
{
    // Case-insensitive, so "answer: b" matches too; the capture may be empty, and finish refuses
    // that case with its own reason.
    static const QRegularExpression re(QStringLiteral("^\\s*ANSWER\\s*:\\s*(\\S*)\\s*$"),
                                       QRegularExpression::CaseInsensitiveOption);
    return re;
}

// line is the 1-based line of the question's first text line; 0 means no question is open.
struct Pending {
    int line = 0;
    QStringList text;
    QVector<QPair<QChar, QString>> options;
};

BankEntry finish(const Pending &p, const std::optional<QString> &given)
{
    if (!given)
        return refused(p.line, {}, QStringLiteral("нет строки «ANSWER: …» с буквой правильного ответа"));
    // Checked before the letter, so a question with three or five options is refused even when its
    // answer letter exists.
    if (p.options.size() != 4)
        return refused(p.line, {},
                       QStringLiteral("вариантов ответа %1, а нужно четыре: один правильный и три неправильных")
                           .arg(p.options.size()));
    const QString answer = given->trimmed();
    if (answer.isEmpty())
        return refused(p.line, {}, QStringLiteral("в строке ANSWER не указана буква правильного ответа"));
    BankQuestion q;
    // The question's lines are joined with newlines, which plainToHtml turns into <br>.
    q.question = plainToHtml(p.text.join(QLatin1Char('\n')).trimmed());
    int w = 0;
    bool found = false;
    for (const auto &[letter, text] : p.options) {
        // Only a one-letter answer can match, compared in upper case. The first option with that
        // letter becomes correct and any later duplicate goes to a wrong slot. Example: options A,
        // B, C, D with "c" gives C correct and A, B, D as the wrong answers in that order.
        if (answer.size() == 1 && letter == answer[0].toUpper() && !found) {
            q.correct = plainToHtml(text);
            found = true;
        } else if (w < 3) {
            q.wrong[static_cast<size_t>(w++)] = plainToHtml(text);
        }
    }
    if (!found)
        return refused(p.line, {}, QStringLiteral("в строке ANSWER указано «%1», а такого варианта нет").arg(answer));
    return taken(p.line, {}, std::move(q));
}

}  // namespace

bool looksLikeAiken(const QString &text)
{
    for (const QString &line : bankLines(text)) {
        if (answerLine().match(line).hasMatch())
            return true;
    }
    return false;
}

BankFile readAiken(const QString &text)
{
    BankFile file;
    file.format = BankFormat::Aiken;
    const QStringList lines = bankLines(text);
    Pending p;
    for (int i = 0; i < lines.size(); ++i) {
        const QString &line = lines[i];
        if (line.trimmed().isEmpty())
            continue;
        if (const auto m = answerLine().match(line); m.hasMatch()) {
            // An ANSWER line before any question text is refused at its own line number and opens
            // nothing.
            if (p.line == 0) {
                file.entries << refused(i + 1, {}, QStringLiteral("строка ANSWER без вопроса"));
                continue;
            }
            file.entries << finish(p, m.captured(1));
            // Reset so that the next text line starts a new question.
            p = {};
            continue;
        }
        const auto option = optionLine().match(line);
        // An option-shaped line before any question text falls through and is taken as question
        // text.
        if (option.hasMatch() && p.line != 0) {
            p.options.append({option.captured(1)[0], option.captured(2)});
            continue;
        }
        if (!p.options.isEmpty()) {
            // A new question's text after options with no ANSWER line.
            file.entries << finish(p, std::nullopt);
            p = {};
        }
        // Only the first text line of a question sets its line number.
        if (p.line == 0)
            p.line = i + 1;
        p.text << line.trimmed();
    }
    // Closes the last question when the text ends without its ANSWER line.
    if (p.line != 0)
        file.entries << finish(p, std::nullopt);
    return file;
}

}  // namespace vorkast::banks
