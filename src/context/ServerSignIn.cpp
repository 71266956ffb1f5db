/*
 * Signs a teacher in on a PostgreSQL server by opening connections as the teacher's role, built
 * from the configured locations with withCredentials.
 */
#include "ServerSignIn.h"

#include "AppContext.h"

#include "data/DataError.h"
#include "data/ServerLocation.h"
#include "data/ServerRoles.h"

namespace vorkast {

bool onServer(const AppContext &context)
{
    return context.ADOConnection1.isOpen() && context.ADOConnection1.engine() == Engine::PostgreSQL;
}

bool checkServerRole(const AppContext &context, const QString &login, const QString &password)
{
    // A separate connection, so the program's own two connections are untouched by the check.
    Connection probe(DatabaseKind::Results);
    try {
        probe.open(withCredentials(context.config.path1, login, password));
    } catch (const DataError &e) {
        if (isCredentialsFailure(e.message()))
            return false;
        throw;
    }
    return true;
}

void signInOnServer(AppContext &context, const QString &login, const QString &password)
{
    const QString results = withCredentials(context.config.path1, login, password);
    // The tests location gets the credentials only when it is a server location; otherwise it is
    // opened as configured.
    const QString tests = isServerLocation(context.config.path2)
        ? withCredentials(context.config.path2, login, password)
        : context.config.path2;
    try {
        context.ADOConnection1.open(results);
        context.ADOConnection2.open(tests);
    } catch (const DataError &) {
        // Back to the lab PC's own role, so the program goes on as before the attempt.
        context.ADOConnection1.open(context.config.path1);
        context.ADOConnection2.open(context.config.path2);
        throw;
    }
}

void changeServerPassword(AppContext &context, const QString &login, const QString &newPassword)
{
    QSqlDatabase db = context.ADOConnection1.database();
    execFormatted(db, QStringLiteral("ALTER ROLE %I PASSWORD %L"), {login, newPassword});
    // The open connections were made with the old password, so both are opened again with the new
    // one.
    signInOnServer(context, login, newPassword);
}

} // namespace vorkast
