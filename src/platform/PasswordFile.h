#pragma once

#include <QString>

namespace vorkast {

// Keeps a server password in the PostgreSQL client's own password file (PGPASSFILE, or
// ~/.pgpass), readable by the user alone, so that config.ini never holds it. A line for the
// same host, port, database and user is replaced. Returns the file's path; throws UserError.
QString rememberServerPassword(const QString &host, int port, const QString &database, const QString &user,
                               const QString &password);

} // namespace vorkast
