/*
 * Sets up the rights of teachers and pupils in a PostgreSQL database whose tables live in the
 * current schema. grantServerRoles creates or updates the roles and grants rights on the tables.
 * It installs a SECURITY DEFINER function that returns this session's last value of the result
 * table's serial sequence, and puts row-level security on result so that a pupil can read only
 * that row. Statements holding a role name, schema name or password go through execFormatted,
 * which has the server's format() quote them. A failed statement throws DataError, and statements
 * already run are not undone here.
 */
#include "ServerRoles.h"

#include "ClassTables.h"
#include "DataError.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>

namespace vorkast {

namespace {

void exec(QSqlDatabase &db, const QString &statement)
{
    QSqlQuery q(db);
    // The server's own message is preferred, and Qt's generic text is used only when the server
    // gave none.
    if (!q.exec(statement))
        throw DataError(q.lastError().databaseText().isEmpty() ? q.lastError().text() : q.lastError().databaseText());
}

bool roleExists(QSqlDatabase &db, const QString &role)
{
    QSqlQuery q(db);
    // The name is bound as a parameter, so any characters in it are matched exactly.
    q.prepare(QStringLiteral("SELECT 1 FROM pg_roles WHERE rolname = ?"));
    q.addBindValue(role);
    if (!q.exec())
        throw DataError(q.lastError().text());
    return q.next();
}

void loginRole(QSqlDatabase &db, const QString &role, const QString &password)
{
    // Existence is checked first because CREATE ROLE fails for a name already taken; an existing
    // role is given LOGIN and the new password instead.
    execFormatted(db,
                  roleExists(db, role) ? QStringLiteral("ALTER ROLE %I LOGIN PASSWORD %L")
                                       : QStringLiteral("CREATE ROLE %I LOGIN PASSWORD %L"),
                  {role, password});
}

} // namespace

void execFormatted(QSqlDatabase &db, const QString &statement, const QStringList &values)
{
    QSqlQuery format(db);
    QString placeholders;
    for (qsizetype i = 0; i < values.size(); ++i)
        placeholders += QStringLiteral(", ?::text");
    format.prepare(QStringLiteral("SELECT format(?") + placeholders + QLatin1Char(')'));
    format.addBindValue(statement);
    for (const QString &v : values)
        format.addBindValue(v);
    if (!format.exec() || !format.next())
        throw DataError(format.lastError().databaseText() + format.lastError().driverText());
    exec(db, format.value(0).toString());
}

void grantServerRoles(QSqlDatabase &db, const ServerRoles &roles)
{
    QSqlQuery schemaQuery(db);
    // current_schema() is the first existing schema of the search path, and every grant and the
    // function below go there.
    if (!schemaQuery.exec(QStringLiteral("SELECT current_schema()")) || !schemaQuery.next())
        throw DataError(schemaQuery.lastError().text());
    const QString schema = schemaQuery.value(0).toString();

    // The group has no login and no password, so a group that already exists is left as it is.
    if (!roleExists(db, roles.teacherGroup))
        execFormatted(db, QStringLiteral("CREATE ROLE %I NOLOGIN"), {roles.teacherGroup});
    // The pupil role is always created or given pupilPassword, but an admin is handled only when
    // named, and is then made a member of the teacher group.
    loginRole(db, roles.pupil, roles.pupilPassword);
    if (!roles.admin.isEmpty()) {
        loginRole(db, roles.admin, roles.adminPassword);
        execFormatted(db, QStringLiteral("GRANT %I TO %I"), {roles.teacherGroup, roles.admin});
    }

    execFormatted(db, QStringLiteral("GRANT USAGE ON SCHEMA %I TO %I, %I"), {schema, roles.teacherGroup, roles.pupil});
    // ALL TABLES IN SCHEMA covers only the tables that exist when this runs, not tables created
    // later.
    execFormatted(db, QStringLiteral("GRANT SELECT, INSERT, UPDATE, DELETE ON ALL TABLES IN SCHEMA %I TO %I"),
                  {schema, roles.teacherGroup});

    QStringList tests{QStringLiteral("temy"), QStringLiteral("test_settings")};
    // The pupil may read the topics table, the test settings and the class tables named by
    // classTableName(1) to classTableName(11).
    for (int c = 1; c <= 11; ++c)
        tests << classTableName(c);
    for (const QString &table : tests)
        execFormatted(db, QStringLiteral("GRANT SELECT ON %I.%I TO %I"), {schema, table, roles.pupil});

    // A pupil adds a result and reads back only the row this session added.
    execFormatted(db, QStringLiteral("GRANT SELECT, INSERT ON %I.result TO %I"), {schema, roles.pupil});
    // A pupil's test in progress is kept, resumed on any PC and closed by the finish that stores its answers.
    execFormatted(db, QStringLiteral("GRANT SELECT, INSERT, UPDATE, DELETE ON %I.attempts TO %I"), {schema, roles.pupil});
    // Answers can be added by a pupil but not read back or changed.
    execFormatted(db, QStringLiteral("GRANT INSERT ON %I.answers TO %I"), {schema, roles.pupil});
    // currval raises object_not_in_prerequisite_state when this session has not yet drawn from the
    // sequence, and the function then returns NULL; the fixed search_path makes 'result' resolve
    // in this schema whatever the caller's own path.
    execFormatted(db,
                  QStringLiteral("CREATE OR REPLACE FUNCTION %I.vorkast_last_result() RETURNS bigint "
                                 "LANGUAGE plpgsql SECURITY DEFINER SET search_path = %I AS $$ BEGIN "
                                 "RETURN currval(pg_get_serial_sequence('result', 'index')); "
                                 "EXCEPTION WHEN object_not_in_prerequisite_state THEN RETURN NULL; END $$"),
                  {schema, schema});
    // With row-level security on, a role that no policy matches sees and changes no rows of
    // result.
    exec(db, QStringLiteral("ALTER TABLE result ENABLE ROW LEVEL SECURITY"));
    // Dropping the three policies first lets this run again on the same database without a
    // duplicate-policy error.
    for (const QString &policy : {QStringLiteral("teachers_all"), QStringLiteral("pupil_adds"),
                                  QStringLiteral("pupil_reads_own")})
        execFormatted(db, QStringLiteral("DROP POLICY IF EXISTS %I ON result"), {policy});
    execFormatted(db, QStringLiteral("CREATE POLICY teachers_all ON result TO %I USING (true) WITH CHECK (true)"),
                  {roles.teacherGroup});
    execFormatted(db, QStringLiteral("CREATE POLICY pupil_adds ON result FOR INSERT TO %I WITH CHECK (true)"),
                  {roles.pupil});
    // A pupil sees a row only when its index equals this session's last sequence value; before any
    // insert the function gives NULL, the comparison is never true and no row is visible.
    execFormatted(db,
                  QStringLiteral("CREATE POLICY pupil_reads_own ON result FOR SELECT TO %I "
                                 "USING (\"index\" = vorkast_last_result())"),
                  {roles.pupil});
}

} // namespace vorkast
