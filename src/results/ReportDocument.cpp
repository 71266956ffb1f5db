/*
 * Writes report text as RTF files into one folder. fileName builds a name from the result's
 * fields. save creates the folder if it is missing, cleans the name, formats the whole text bold
 * in one font and converts it to RTF bytes. Only then does it choose the target path, because
 * freePath compares the candidates with those bytes. The file is written through QSaveFile, so a
 * failed write does not leave a half-written document under the target name.
 */
#include "ReportDocument.h"

#include "platform/ErrorGuard.h"
#include "richtext/RtfWriter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QSaveFile>
#include <QTextCursor>
#include <QTextDocument>

namespace vorkast {

namespace {

// Pupils type the names: keep one plain file name inside the folder whatever they typed.
QString safeName(const QString &name)
{
    // Characters that separate folders or that file names on common systems cannot hold all become
    // "_".
    static const QString forbidden = QStringLiteral("/\\:*?\"<>|");
    QString out;
    out.reserve(name.size());
    for (const QChar c : name)
        out += (c.category() == QChar::Other_Control || forbidden.contains(c)) ? QLatin1Char('_') : c;
    // This runs after the loop, so the separators are already gone: "a/../b" becomes "a_.._b" and
    // then "a____b". Replacement goes from left to right, so "..." becomes "__.".
    out.replace(QStringLiteral(".."), QStringLiteral("__"));
    return out;
}

// `path`, or, when another document holds that name, the first "name (2).rtf", "name (3).rtf"...
// that is free or already holds these very bytes: a saved report never replaces another one.
QString freePath(const QString &path, const QByteArray &bytes)
{
    const QFileInfo info(path);
    const QString stem = info.completeBaseName();
    const QString suffix = info.suffix().isEmpty() ? QString() : QLatin1Char('.') + info.suffix();
    QString candidate = path;
    // Each candidate is built from the first name's stem, so "r.rtf" is followed by "r (2).rtf"
    // and "r (3).rtf", never "r (2) (3).rtf". completeBaseName keeps inner dots, so "a.b.rtf"
    // gives the stem "a.b".
    for (int n = 2;; ++n) {
        QFile existing(candidate);
        if (!existing.exists())
            return candidate;
        // A file of another size, a file that cannot be opened or a file with different bytes
        // counts as taken, and the search goes on.
        if (existing.size() == bytes.size() && existing.open(QIODevice::ReadOnly) && existing.readAll() == bytes)
            return candidate;
        candidate = info.dir().filePath(QStringLiteral("%1 (%2)%3").arg(stem).arg(n).arg(suffix));
    }
}

QFont reportFont()
{
    QFont font(QStringLiteral("Tahoma"));
    font.setPointSize(12);
    font.setBold(true);
    return font;
}

} // namespace

ReportDocument::ReportDocument(QString folder)
    : m_folder(std::move(folder))
{
}

QString ReportDocument::fileName(const QString &klass, const QString &predmet, const QString &data, const QString &fi,
                                 unsigned n)
{
    return safeName(klass + QLatin1Char(' ') + predmet + QLatin1Char(' ') + data + QLatin1Char(' ') + fi
                    + QLatin1Char('_') + QString::number(n) + QStringLiteral(".rtf"));
}

QString ReportDocument::save(const QString &name, const QString &text) const
{
    if (!QDir().mkpath(m_folder))
        throw UserError(QStringLiteral("Не удалось создать папку «%1».").arg(QDir::toNativeSeparators(m_folder)));
    // The name is cleaned again here, so the file stays inside the folder even for a name that
    // fileName did not make.
    const QString path = QDir(m_folder).filePath(safeName(name));

    QTextDocument document;
    document.setDefaultFont(reportFont());
    document.setPlainText(text);
    QTextCharFormat format;
    format.setFontFamilies({QStringLiteral("Tahoma")});
    format.setFontPointSize(12);
    format.setFontWeight(QFont::Bold);
    QTextCursor cursor(&document);
    cursor.select(QTextCursor::Document);
    cursor.mergeCharFormat(format);
    // The block character format is merged too, so blocks without characters, such as empty lines,
    // also carry the bold font.
    cursor.mergeBlockCharFormat(format);

    // The bytes are made before the path is chosen, because freePath needs them to recognise an
    // identical earlier save.
    const QByteArray bytes = rtf::write(document);
    const QString target = freePath(path, bytes);
    QSaveFile file(target);
    // A failure in open, write or commit stops the save. QSaveFile writes to a temporary file and
    // renames it only on commit.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) < 0 || !file.commit()) {
        throw UserError(QStringLiteral("Не удалось сохранить документ «%1»: %2")
                            .arg(QDir::toNativeSeparators(target), file.errorString()));
    }
    // This can differ from the folder path of `name` when that name and some numbered names were
    // already taken.
    return target;
}

} // namespace vorkast
