#pragma once

#include <QString>

namespace vorkast {

class AppContext;

// On a server database a teacher's login and password are a database role's: the pair is
// checked by connecting as that role.
bool onServer(const AppContext &context);

// Checks the pair by connecting as the role. False for a wrong pair; throws DataError when the
// server cannot be reached.
bool checkServerRole(const AppContext &context, const QString &login, const QString &password);

// Reopens both connections as the teacher's role, so that the teacher's actions run with the
// teacher's rights. Throws DataError; a failure leaves the connections as they were.
void signInOnServer(AppContext &context, const QString &login, const QString &password);

// Changes the password of the role the teacher signed in as; both connections go on with it.
void changeServerPassword(AppContext &context, const QString &login, const QString &newPassword);

} // namespace vorkast
