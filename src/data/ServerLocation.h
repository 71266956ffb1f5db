#pragma once

#include <QSqlDatabase>
#include <QString>

namespace vorkast {

// A database location is either a SQLite file path or a PostgreSQL connection URI
// ("postgresql://user@host:port/dbname?..."), in libpq's syntax with all its parameters.
bool isServerLocation(const QString &location);

// Sets up `db` (a QPSQL connection, not yet open) from a connection URI. The password may be
// in the URI or, as for every PostgreSQL client, in libpq's password or service file. Throws
// DataError for a URI libpq cannot read.
void configureServer(QSqlDatabase &db, const QString &uri);

// The URI without its password, for messages.
QString serverLabel(const QString &uri);

} // namespace vorkast
