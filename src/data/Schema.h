#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

namespace vorkast {

enum class DatabaseKind { Tests, Results };

// The engine behind a connection: a SQLite file or a PostgreSQL server database.
enum class Engine { SQLite, PostgreSQL };

// The engine of an open Qt connection.
Engine engineOf(const QSqlDatabase &db);

// Table names a database of the given kind must hold.
QStringList requiredTables(DatabaseKind kind);

// Creates every table and index of the given kind in an empty database (on a server, in the
// first schema of the search path, with the case-insensitive collation the statements use).
void createSchema(QSqlDatabase &db, DatabaseKind kind);

// Adds to an older results database the tables and columns of tests in progress and of
// stored answers (nothing is written when they exist). Throws DataError.
void upgradeSchema(QSqlDatabase &db, DatabaseKind kind);

// The first required table that is missing, or an empty text when all exist.
QString missingTable(QSqlDatabase &db, DatabaseKind kind);

} // namespace vorkast
