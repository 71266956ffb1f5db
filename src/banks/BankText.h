#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace vorkast::banks {

// Text of a file's bytes: UTF-8 (a BOM dropped) when the bytes are valid UTF-8, otherwise
// Windows-1251. Throws BankError when the bytes hold a NUL byte (a binary file), naming its line.
QString decodeBankText(const QByteArray &bytes);

// Lines split at CR LF, CR or LF.
QStringList bankLines(const QString &text);

// HTML showing `text` as it is: line breaks kept, markup characters escaped.
QString plainToHtml(const QString &text);
QString markdownToHtml(const QString &markdown);

// The text of an HTML question or answer without its formatting, and what was lost on the way.
struct PlainText {
    QString text;
    bool pictures = false;    // pictures left out
    bool formatting = false;  // bold, italic, colours, sub/superscript, lists left out
};
PlainText plainOf(const QString &html);

// The note a writer leaves when a plain-text format lost something of a question.
QString lostNote(int questionNumber, bool pictures, bool formatting);

}  // namespace vorkast::banks
