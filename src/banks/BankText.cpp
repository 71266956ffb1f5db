/*
 * Text helpers shared by the bank readers. decodeBankText turns file bytes into text, refusing NUL
 * bytes and falling back from UTF-8 to code page 1251. bankLines splits text on any line ending,
 * and plainToHtml and markdownToHtml turn plain or Markdown text into HTML. plainOf reduces HTML
 * to plain text while reporting whether pictures or formatting were dropped, and lostNote words
 * that as a note.
 */
#include "BankText.h"

#include "BankQuestion.h"

#include "richtext/CodePages.h"

#include <QStringDecoder>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextList>

namespace vorkast::banks {

namespace {

bool plainFormat(const QTextCharFormat &f)
{
    // Any weight above Normal counts as bold, so medium or heavier text counts as formatting.
    if (f.fontWeight() > QFont::Normal || f.fontItalic() || f.fontUnderline() || f.fontStrikeOut())
        return false;
    if (f.verticalAlignment() == QTextCharFormat::AlignSubScript
        || f.verticalAlignment() == QTextCharFormat::AlignSuperScript)
        return false;
    // A white background, like no background, is not formatting.
    if (f.hasProperty(QTextFormat::BackgroundBrush) && f.background().style() != Qt::NoBrush
        && f.background().color() != Qt::white)
        return false;
    // Text read from RTF carries its colour on every run: black is no formatting.
    return !f.hasProperty(QTextFormat::ForegroundBrush) || f.foreground().style() == Qt::NoBrush
        || f.foreground().color() == Qt::black;
}

}  // namespace

QString decodeBankText(const QByteArray &bytes)
{
    const qsizetype nul = bytes.indexOf('\0');
    if (nul >= 0) {
        const qsizetype line = bytes.left(nul).count('\n') + 1;
        throw BankError(QStringLiteral("Файл не текстовый: в строке %1 двоичные данные (нулевой байт %2). "
                                       "Выберите файл вопросов GIFT, Aiken, Moodle XML или таблицу.")
                            .arg(line)
                            .arg(nul + 1));
    }
    QByteArray data = bytes;
    // Drops a UTF-8 byte order mark.
    if (data.startsWith("\xEF\xBB\xBF"))
        data.remove(0, 3);
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(data);
    // One invalid UTF-8 sequence anywhere makes the whole text decoded as code page 1251, one
    // character per byte.
    if (!utf8.hasError())
        return text;
    rtf::detail::ByteDecoder cp1251(1251);
    text.clear();
    text.reserve(data.size());
    for (const char ch : std::as_const(data))
        text += QChar(cp1251.map(static_cast<unsigned char>(ch)));
    return text;
}

QStringList bankLines(const QString &text)
{
    QStringList lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c != QLatin1Char('\r') && c != QLatin1Char('\n'))
            continue;
        lines << text.mid(start, i - start);
        // "\r\n" counts as one break, and a lone "\r" or "\n" breaks too. A trailing break adds no
        // empty last line, so "a\n\nb\n" gives "a", "", "b".
        if (c == QLatin1Char('\r') && i + 1 < text.size() && text[i + 1] == QLatin1Char('\n'))
            ++i;
        start = i + 1;
    }
    if (start < text.size())
        lines << text.mid(start);
    return lines;
}

QString plainToHtml(const QString &text)
{
    const QString escaped = text.toHtmlEscaped();
    QString html;
    html.reserve(escaped.size() + 16);
    // HTML folds runs of spaces: every space after the first of a run, or at a line start, is kept as &nbsp;.
    QChar previous = QLatin1Char('\n');
    for (const QChar c : escaped) {
        if (c == QLatin1Char('\n'))
            html += QStringLiteral("<br>");
        else if (c == QLatin1Char(' ') && (previous == QLatin1Char(' ') || previous == QLatin1Char('\n')))
            html += QStringLiteral("&nbsp;");
        else
            html += c;
        previous = c;
    }
    return html;
}

QString markdownToHtml(const QString &markdown)
{
    QTextDocument doc;
    doc.setMarkdown(markdown);
    return doc.toHtml();
}

PlainText plainOf(const QString &html)
{
    QTextDocument doc;
    doc.setHtml(html);
    PlainText out;
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
        // Any list in the text counts as formatting.
        if (block.textList())
            out.formatting = true;
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat f = it.fragment().charFormat();
            if (f.isImageFormat())
                out.pictures = true;
            else if (!plainFormat(f))
                out.formatting = true;
        }
    }
    QString text = doc.toPlainText();
    // Each picture leaves an object replacement character in the plain text, and these are
    // removed.
    text.remove(QChar::ObjectReplacementCharacter);
    out.text = text.trimmed();
    return out;
}

QString lostNote(int questionNumber, bool pictures, bool formatting)
{
    // With neither flag set, the note uses the formatting wording.
    QString what;
    if (pictures && formatting)
        what = QStringLiteral("рисунки и оформление текста не сохранены");
    else if (pictures)
        what = QStringLiteral("рисунки не сохранены");
    else
        what = QStringLiteral("оформление текста не сохранено");
    return QStringLiteral("Вопрос %1: %2 (формат хранит только простой текст).").arg(questionNumber).arg(what);
}

}  // namespace vorkast::banks
