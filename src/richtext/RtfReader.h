#pragma once

#include <QByteArray>
#include <QtGlobal>

class QTextDocument;

namespace vorkast::rtf {

// Pixels all pictures of one document may decode to together (4 bytes each: 64 MB), so a few bytes
// declaring huge pictures cost neither memory nor time.
constexpr qint64 kPicturePixelBudget = qint64(1) << 24;

struct ReadReport {
    qint64 picturePixels = 0;   // pixels of the pictures decoded and shown
    int placeholders = 0;       // pictures shown as the "[рисунок]" box
};

// Replaces the content of `document` with the RTF document `rtf`. Never throws:
// malformed input keeps the text that can be recovered; empty input gives an empty document;
// bytes that do not start like RTF are shown as plain text (UTF-8, else Windows-1251).
// Pictures become image resources of the document; a picture that cannot be shown (a kind not
// drawn here, damaged data, more pixels than the budget left) becomes a grey "[рисунок]" box, and
// every picture not held as its own PNG or JPEG file keeps its original \pict group for the writer.
// The load is not recorded for undo.
// As with QTextDocument::setHtml, a text edit's own cursor ends at the end of the new text:
// call moveCursor(QTextCursor::Start) on the edit afterwards to show the beginning.
ReadReport read(const QByteArray &rtf, QTextDocument &document);

} // namespace vorkast::rtf
