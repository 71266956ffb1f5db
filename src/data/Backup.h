#pragma once

#include <QString>

namespace vorkast {

// Writes a consistent copy of the SQLite database file `source` to `target` through SQLite's
// online backup, while other programs may go on writing: the copy holds every transaction
// committed before it was taken, those still only in the -wal file included, and is a single
// file with no -wal of its own. It is written beside `target` and renamed over it at the end,
// so a failed backup leaves no half file. Throws DataError with the reason.
void backupDatabaseFile(const QString &source, const QString &target);

} // namespace vorkast
