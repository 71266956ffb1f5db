#include "RichBox.h"

#include "platform/Dialogs.h"
#include "platform/HttpGet.h"
#include "richtext/RtfReader.h"
#include "richtext/RtfWriter.h"

#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QMimeData>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocumentFragment>
#include <QUrl>
#include <QStringList>
#include <QUuid>

namespace vorkast {

namespace {

const char *const kRtfFormats[] = {"text/rtf", "application/rtf", "text/richtext"};

QString rtfFormat(const QMimeData *source)
{
    for (const char *f : kRtfFormats) {
        if (source->hasFormat(QString::fromLatin1(f)))
            return QString::fromLatin1(f);
    }
    return {};
}

QString newImageName()
{
    return QStringLiteral("image-") + QUuid::createUuid().toString(QUuid::WithoutBraces) + QStringLiteral(".png");
}

bool isImageFile(const QUrl &url)
{
    return url.isLocalFile() && !QImageReader::imageFormat(url.toLocalFile()).isEmpty();
}

// Calls `visit(cursor over the picture, its image format)` for every picture of `document`.
template <typename F>
void forEachImage(QTextDocument &document, F &&visit)
{
    struct Found {
        int position;
        int length;
        QTextImageFormat format;
    };
    QList<Found> found;  // gathered first: changing formats while walking the fragments would disturb the walk
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (fragment.isValid() && fragment.charFormat().isImageFormat())
                found.append({fragment.position(), fragment.length(), fragment.charFormat().toImageFormat()});
        }
    }
    // From the last picture back, so a picture removed by `visit` moves none still to come.
    for (auto f = found.crbegin(); f != found.crend(); ++f) {
        QTextCursor cursor(&document);
        cursor.setPosition(f->position);
        cursor.setPosition(f->position + f->length, QTextCursor::KeepAnchor);
        visit(cursor, f->format);
    }
}

QImage loadImage(QTextDocument &document, const QString &name)
{
    const QVariant held = document.resource(QTextDocument::ImageResource, QUrl(name));
    if (held.canConvert<QImage>()) {
        const QImage image = held.value<QImage>();
        if (!image.isNull())
            return image;
    }
    if (held.typeId() == QMetaType::QByteArray)
        return QImage::fromData(held.toByteArray());
    const QUrl url(name);
    if (url.scheme() == QLatin1String("data")) {
        const QString text = url.toString(QUrl::FullyEncoded);
        const qsizetype comma = text.indexOf(QLatin1Char(','));
        if (comma > 0 && text.left(comma).endsWith(QLatin1String(";base64")))
            return QImage::fromData(QByteArray::fromBase64(text.mid(comma + 1).toLatin1()));
        return {};
    }
    if (url.isLocalFile())
        return QImage(url.toLocalFile());
    if (url.isRelative() && QFileInfo::exists(name))
        return QImage(name);
    return {};
}

} // namespace

void embedImages(QTextDocument &document)
{
    forEachImage(document, [&document](QTextCursor &cursor, QTextImageFormat format) {
        const QImage image = loadImage(document, format.name());
        if (image.isNull())
            return;
        const QString name = newImageName();
        document.addResource(QTextDocument::ImageResource, QUrl(name), image);
        format.setName(name);
        cursor.setCharFormat(format);
    });
}

RichBox::RichBox(QWidget *parent)
    : QTextEdit(parent)
{
    setAcceptRichText(true);
    setTabChangesFocus(true);
}

QMimeData *RichBox::createMimeDataFromSelection() const
{
    // The selection with its pictures as RTF, the way questions are stored: a plain HTML copy
    // would name pictures only this box's document holds.
    QTextDocument copy;
    copy.setDefaultFont(document()->defaultFont());
    QTextCursor(&copy).insertFragment(textCursor().selection());
    forEachImage(copy, [this, &copy](QTextCursor &, const QTextImageFormat &format) {
        const QImage image = loadImage(*document(), format.name());
        if (!image.isNull())
            copy.addResource(QTextDocument::ImageResource, QUrl(format.name()), image);
    });
    auto *mime = new QMimeData;
    mime->setData(QStringLiteral("text/rtf"), rtf::write(copy));
    mime->setText(copy.toPlainText());
    return mime;
}

bool RichBox::canInsertFromMimeData(const QMimeData *source) const
{
    return source->hasImage() || !rtfFormat(source).isEmpty() || QTextEdit::canInsertFromMimeData(source);
}

void RichBox::insertFromMimeData(const QMimeData *source)
{
    const QString rtf = rtfFormat(source);
    if (!rtf.isEmpty()) {
        QTextDocument pasted;
        rtf::read(source->data(rtf), pasted);
        insertDocument(pasted);
        return;
    }
    // A picture copied from a web page comes as image data and as HTML naming its address:
    // the data is the picture itself, the address may be out of reach.
    if (source->hasImage()) {
        const QImage image = source->imageData().value<QImage>();
        if (!image.isNull()) {
            insertImage(image);
            return;
        }
    }
    if (source->hasHtml()) {
        QTextDocument pasted;
        pasted.setHtml(source->html());
        insertDocument(pasted);
        return;
    }
    if (source->hasUrls()) {
        bool inserted = false;
        for (const QUrl &url : source->urls()) {
            if (isImageFile(url)) {
                insertImage(QImage(url.toLocalFile()));
                inserted = true;
            }
        }
        if (inserted)
            return;
    }
    QTextEdit::insertFromMimeData(source);
}

void RichBox::insertImage(const QImage &image)
{
    if (image.isNull())
        return;
    const QString name = newImageName();
    document()->addResource(QTextDocument::ImageResource, QUrl(name), image);
    QTextImageFormat format;
    format.setName(name);
    format.setWidth(image.width());
    format.setHeight(image.height());
    textCursor().insertImage(format);
}

// A picture of a pasted document: its own resource, a data: URL or file, a picture of this
// box (pasted from itself), or one fetched from the web.
QImage RichBox::pictureOf(QTextDocument &pasted, const QString &name) const
{
    QImage image = loadImage(pasted, name);
    if (image.isNull())
        image = loadImage(*document(), name);
    const QUrl url(name);
    if (image.isNull() && (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https"))) {
        const HttpResult answer = httpGet(url, m_fetchTimeoutMs);
        if (answer.ok)
            image = QImage::fromData(answer.body);
    }
    return image;
}

// Inserts another document at the cursor, taking its pictures along under fresh names; a picture
// that cannot be had is left out and reported.
void RichBox::insertDocument(QTextDocument &pasted)
{
    QStringList missing;
    forEachImage(pasted, [this, &pasted, &missing](QTextCursor &cursor, QTextImageFormat format) {
        const QImage image = pictureOf(pasted, format.name());
        if (image.isNull()) {
            missing.prepend(format.name());
            cursor.removeSelectedText();
            return;
        }
        const QString name = newImageName();
        document()->addResource(QTextDocument::ImageResource, QUrl(name), image);
        format.setName(name);
        cursor.setCharFormat(format);
    });
    textCursor().insertFragment(QTextDocumentFragment(&pasted));
    ensureCursorVisible();
    if (!missing.isEmpty() && m_dialogs) {
        for (QString &name : missing) {
            if (name.startsWith(QLatin1String("data:")))
                name = QStringLiteral("(рисунок в тексте, повреждён)");
        }
        m_dialogs->information((missing.size() == 1 ? QStringLiteral("Рисунок не удалось получить, он не вставлен:\r")
                                                     : QStringLiteral("Рисунки не удалось получить, они не вставлены:\r"))
                               + missing.join(QLatin1Char('\r'))
                               + QStringLiteral("\rСохраните рисунок на компьютер и вставьте его из файла "
                                                "или скопируйте сам рисунок."));
    }
}

} // namespace vorkast
