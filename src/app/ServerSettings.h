#pragma once

#include "data/ServerLocation.h"

#include <QString>

namespace vorkast {

class AppContext;

// Tries both kinds of database at `address` on connections of their own; throws DataError
// with the reason when either cannot be opened.
void checkServer(const ServerAddress &address, const QString &password);

// Points the program at a server database: tried first, then the password (when given) is kept
// in the PostgreSQL password file, both connections reopen on it and Path1 and Path2 of
// config.ini get its URI. Returns the config file written. A refused server changes nothing.
QString connectToServer(AppContext &context, const ServerAddress &address, const QString &password);

} // namespace vorkast
