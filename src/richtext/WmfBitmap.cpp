#include "WmfBitmap.h"

#include <QtEndian>

namespace vorkast::rtf::detail {

namespace {

constexpr quint32 kPlaceableKey = 0x9AC6CDD7;
constexpr qsizetype kPlaceableHeaderSize = 22;
constexpr qsizetype kRecordHeaderSize = 6;   // size in 16-bit words (4 bytes), function (2 bytes)

// Record functions and where their bitmap starts, counted from the record's first byte.
struct BitmapRecord {
    quint16 function;
    qsizetype bitmapOffset;
};
constexpr BitmapRecord kBitmapRecords[] = {
    {0x0F43, kRecordHeaderSize + 4 + 2 + 8 * 2},   // META_STRETCHDIB: raster op, colour usage, 8 coordinates
    {0x0B41, kRecordHeaderSize + 4 + 8 * 2},       // META_DIBSTRETCHBLT: raster op, 8 coordinates
    {0x0940, kRecordHeaderSize + 4 + 6 * 2},       // META_DIBBITBLT: raster op, 6 coordinates
    {0x0D33, kRecordHeaderSize + 9 * 2},           // META_SETDIBTODEV: colour usage, scan lines, 7 coordinates
};

quint16 word(const QByteArray &data, qsizetype at)
{
    return qFromLittleEndian<quint16>(data.constData() + at);
}

quint32 dword(const QByteArray &data, qsizetype at)
{
    return qFromLittleEndian<quint32>(data.constData() + at);
}

} // namespace

QByteArray bitmapInMetafile(const QByteArray &wmf)
{
    qsizetype pos = 0;
    if (wmf.size() >= 4 && dword(wmf, 0) == kPlaceableKey)
        pos = kPlaceableHeaderSize;
    // The metafile header: type 1 (memory) or 2 (disk), its size in words (9).
    if (wmf.size() < pos + 18)
        return {};
    const quint16 type = word(wmf, pos);
    const quint16 headerWords = word(wmf, pos + 2);
    if ((type != 1 && type != 2) || headerWords != 9)
        return {};
    pos += headerWords * 2;
    while (pos + kRecordHeaderSize <= wmf.size()) {
        const qint64 size = static_cast<qint64>(dword(wmf, pos)) * 2;
        const quint16 function = word(wmf, pos + 4);
        if (function == 0x0000 || size < kRecordHeaderSize || size > wmf.size() - pos)
            return {};   // META_EOF, or a record that does not fit: no bitmap
        for (const BitmapRecord &record : kBitmapRecords) {
            // The bitmap-less form of a blit record is too short for a bitmap header.
            if (function == record.function && size >= record.bitmapOffset + 40)
                return wmf.mid(pos + record.bitmapOffset, static_cast<qsizetype>(size) - record.bitmapOffset);
        }
        pos += static_cast<qsizetype>(size);
    }
    return {};
}

} // namespace vorkast::rtf::detail
