#pragma once

#include <QByteArray>

namespace vorkast::rtf::detail {

// The device-independent bitmap (BITMAPINFOHEADER, palette, bits) a Windows metafile draws, as
// rich-edit controls wrap pasted bitmaps: the first META_STRETCHDIB, META_DIBSTRETCHBLT,
// META_DIBBITBLT or META_SETDIBTODEV record's bitmap. Empty when the metafile holds none.
QByteArray bitmapInMetafile(const QByteArray &wmf);

} // namespace vorkast::rtf::detail
