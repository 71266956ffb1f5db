#pragma once

#include <QString>

#include <sys/types.h>

namespace vorkast {

// The file a path names: its device and inode. A file deleted and written again, or replaced
// by renaming another file over it, gets a new identity while the path stays the same.
struct FileIdentity {
    bool exists = false;
    dev_t device = 0;
    ino_t inode = 0;

    static FileIdentity of(const QString &path);
    bool operator==(const FileIdentity &other) const = default;
};

// The -wal and -shm files SQLite keeps beside a database file in WAL mode. SQLite leaves them in
// place when it closes a database file deleted or renamed under it; left at the path, they would
// be read as part of whatever file is put there next.
struct WalFiles {
    QString databasePath;
    FileIdentity wal;
    FileIdentity shm;

    static WalFiles of(const QString &databasePath);
    // Deletes each of the two that is still the same file at its path.
    void removeIfUnchanged() const;
};

} // namespace vorkast
