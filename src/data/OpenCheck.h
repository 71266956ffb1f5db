#pragma once

#include "Schema.h"

#include <QString>
#include <QStringList>

namespace vorkast {

// Why an open SQLite database file cannot be written: a read-only file, a folder where SQLite
// cannot create its -wal and -journal files, a full disk. Each text says what is wrong and what
// to do; empty when writing works. `readOnlyHandle` is SQLite's own view of the open file.
QString fileWriteProblem(const QString &path, bool readOnlyHandle);

// Whether the file at `path` is a database of this kind, read without locks and without any
// -wal file beside it (so a -wal left by another file is neither used nor changed); the reason
// when it is not, empty when it is.
QString notADatabaseOfKind(const QString &path, DatabaseKind kind);

// The columns every results table has; a table missing one cannot take a pupil's result.
QStringList requiredResultColumns();

// The text for a results table whose columns are `present`: the first missing column with what
// to do, or empty when none is missing.
QString missingResultColumn(const QStringList &present);

// The text for a database file that is gone or replaced by something that is not a database of
// this kind while the program ran; `reason` is what was found at the path.
QString replacedFileMessage(const QString &path, DatabaseKind kind, const QString &reason);

} // namespace vorkast
