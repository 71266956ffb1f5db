#pragma once

#include "platform/PasswordHash.h"

#include <QString>

namespace vorkast {

class Connection;
class Query;

// Opens `apass` on the rows whose name matches `login` without regard to letter case.
void selectAdminRows(Query &apass, const QString &login);

// Makes current the first selected row whose name equals `login` exactly and whose stored
// password matches `password` (Match). Refused when the only rows of that name hold hashes too
// costly to check. With no row of that name the password is still checked against a dummy hash,
// so that an unknown login takes as long as a wrong password.
PasswordHash::Check findAdminRow(Query &apass, const QString &login, const QString &password);

// Whether `password` is the password of any login in table pass of `results`. Throws DataError.
bool isSomeTeachersPassword(Connection &results, const QString &password);

// The message for a stored hash that is refused unchecked.
QString refusedHashMessage();

// Replaces a plain-text, PBKDF2 or weaker Argon2 stored password of the current row by a new hash.
void upgradeAdminPassword(Query &apass, const QString &password);

} // namespace vorkast
