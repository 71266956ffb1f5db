#pragma once

#include "Schema.h"

#include <QString>

namespace vorkast {

// Creates a new, empty database file of the given kind with all its tables.
// Refuses (throws DataError) when the file already exists.
void createDatabaseFile(const QString &path, DatabaseKind kind);

// Creates the tables of the given kind in an existing server database (a postgresql:// URI).
// Refuses (throws DataError) when the database already holds a table of that kind.
void createServerDatabase(const QString &uri, DatabaseKind kind);

} // namespace vorkast
