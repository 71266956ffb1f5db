/*
 * Stores each named JSON object as its own name.json in one folder. write() goes through
 * QSaveFile, which writes a temporary file beside the target and renames it on commit; the data is
 * fsynced before the rename and the folder after it, so the rename itself reaches the disk.
 * remove() flushes the folder the same way, and readAll() and count() list the folder's *.json
 * files.
 */
#include "JsonFolder.h"

#include "ErrorGuard.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QSaveFile>

#include <fcntl.h>
#include <unistd.h>

namespace vorkast {

namespace {

void syncFolder(const QString &path)
{
    // O_DIRECTORY makes the open fail on anything but a directory; a failed open skips the flush
    // without an error.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_DIRECTORY);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

} // namespace

QString JsonFolder::fileOf(const QString &name) const
{
    return QDir(m_path).filePath(name + QStringLiteral(".json"));
}

void JsonFolder::write(const QString &name, const QJsonObject &json) const
{
    if (!QDir().mkpath(m_path))
        throw UserError(QStringLiteral("Не удалось создать папку %1.").arg(QDir::toNativeSeparators(m_path)));
    QSaveFile file(fileOf(name));
    const QByteArray bytes = QJsonDocument(json).toJson(QJsonDocument::Compact);
    // The steps run in order and stop at the first failure; handle() is the temporary file's
    // descriptor, and without commit() the old file stays as it was.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.flush()
        || ::fsync(file.handle()) != 0 || !file.commit()) {
        throw UserError(QStringLiteral("Не удалось записать файл %1: %2")
                            .arg(QDir::toNativeSeparators(file.fileName()), file.errorString()));
    }
    syncFolder(m_path);
}

void JsonFolder::remove(const QString &name) const
{
    // The folder is flushed only when a file was deleted; a missing file is no error.
    if (QFile::remove(fileOf(name)))
        syncFolder(m_path);
}

bool JsonFolder::contains(const QString &name) const
{
    return QFile::exists(fileOf(name));
}

QList<QJsonObject> JsonFolder::readAll() const
{
    QList<QJsonObject> out;
    const QStringList names = QDir(m_path).entryList({QStringLiteral("*.json")}, QDir::Files, QDir::Name);
    for (const QString &n : names) {
        QFile file(QDir(m_path).filePath(n));
        // Files that cannot be opened or do not hold a JSON object are skipped without an error.
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QJsonDocument doc = QJsonDocument::fromJson(file.readAll());
        if (doc.isObject())
            out << doc.object();
    }
    return out;
}

int JsonFolder::count() const
{
    // Counts damaged files too, so it can be larger than readAll().size().
    return static_cast<int>(QDir(m_path).entryList({QStringLiteral("*.json")}, QDir::Files).size());
}

} // namespace vorkast
