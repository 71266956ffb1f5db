#pragma once

#include <QSqlDatabase>
#include <QString>

namespace vorkast {

// Who may do what in a server database that holds the tests and results tables in its current
// schema. Teachers are login roles in the group `teacherGroup`, which may do everything with the
// tables; the pupils' login role of the lab PCs may read the tests, add a result and read back
// the result it added in the same session, and nothing else (no credentials, no other results,
// no changes to tests or results).
struct ServerRoles {
    QString teacherGroup = QStringLiteral("vorkast_teacher");
    QString pupil = QStringLiteral("vorkast_pupil");
    QString pupilPassword;
    QString admin;  // a first teacher login, when not empty
    QString adminPassword;
};

// Creates the roles that do not exist yet (setting the passwords of those that do) and grants
// them their rights on the current schema's tables. Throws DataError.
void grantServerRoles(QSqlDatabase &db, const ServerRoles &roles);

// Runs `statement` with %I (identifier) and %L (literal) placeholders filled in by the server's
// own quoting from `values`, so no name or password is pasted into SQL text by hand.
void execFormatted(QSqlDatabase &db, const QString &statement, const QStringList &values);

} // namespace vorkast
