/*
 * Uses stat to read a file's device and inode, so a path can be checked for still naming the same
 * file. With these, SQLite's -wal and -shm files are deleted only when they are the very files
 * noted earlier.
 */
#include "FileIdentity.h"

#include <QFile>

#include <utility>

#include <sys/stat.h>

namespace vorkast {

FileIdentity FileIdentity::of(const QString &path)
{
    struct stat st {};
    // A failed stat, such as for a missing file, gives exists false with both numbers zero.
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return {};
    return {true, st.st_dev, st.st_ino};
}

WalFiles WalFiles::of(const QString &databasePath)
{
    return {databasePath, FileIdentity::of(databasePath + QStringLiteral("-wal")),
            FileIdentity::of(databasePath + QStringLiteral("-shm"))};
}

void WalFiles::removeIfUnchanged() const
{
    for (const auto &[suffix, identity] : {std::pair{QStringLiteral("-wal"), wal}, std::pair{QStringLiteral("-shm"), shm}}) {
        const QString path = databasePath + suffix;
        // A side file that was absent when noted is never deleted, even if one appeared later.
        if (identity.exists && FileIdentity::of(path) == identity)
            QFile::remove(path);
    }
}

} // namespace vorkast
