#pragma once

#include <QImage>
#include <QString>
#include <QTextFormat>

namespace vorkast::rtf::detail {

// Image format property holding a picture's original \pict group (QByteArray): the writer writes it
// back unchanged, so a picture this program cannot show or re-encode survives reading and saving.
constexpr int kOriginalPictureProperty = QTextFormat::UserProperty + 0x5254;

// Shown where a picture cannot be: a small grey box captioned "[рисунок]".
const QImage &placeholderImage();
// Its resource name: a data URL of its PNG, so the box travels with copied text.
const QString &placeholderName();

} // namespace vorkast::rtf::detail
