/*
 * Builds, once per process, the grey placeholder box shown for pictures that cannot be shown,
 * together with a resource name that holds the box's own PNG. Both are function-local statics,
 * made on the first call.
 */
#include "RtfKeptPicture.h"

#include <QBuffer>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QPainter>

namespace vorkast::rtf::detail {

namespace {

QImage drawPlaceholder()
{
    const QString caption = QStringLiteral("[рисунок]");
    // Text needs the font database of a GUI application; without one the box stays blank.
    const bool withText = qobject_cast<QGuiApplication *>(QCoreApplication::instance()) != nullptr;
    QSize size(72, 22);
    QFont font;
    if (withText) {
        font.setPixelSize(13);
        const QFontMetrics metrics(font);
        // The box grows to fit the caption, with 6 pixels on each side and 3 above and below, and
        // is never smaller than 72 by 22.
        size = QSize(std::max(size.width(), metrics.horizontalAdvance(caption) + 12),
                     std::max(size.height(), metrics.height() + 6));
    }
    QImage image(size, QImage::Format_RGB32);
    image.fill(QColor(0xe0, 0xe0, 0xe0));
    QPainter painter(&image);
    painter.setPen(QColor(0x80, 0x80, 0x80));
    // The border is drawn one pixel in from the right and bottom edges, so it lies inside the
    // image.
    painter.drawRect(image.rect().adjusted(0, 0, -1, -1));
    if (withText) {
        painter.setFont(font);
        painter.setPen(QColor(0x40, 0x40, 0x40));
        painter.drawText(image.rect(), Qt::AlignCenter, caption);
    }
    return image;
}

} // namespace

const QImage &placeholderImage()
{
    static const QImage image = drawPlaceholder();
    return image;
}

const QString &placeholderName()
{
    static const QString name = [] {
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        placeholderImage().save(&buffer, "PNG");
        return QStringLiteral("data:image/png;base64,") + QString::fromLatin1(png.toBase64());
    }();
    return name;
}

} // namespace vorkast::rtf::detail
