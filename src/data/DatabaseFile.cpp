/*
 * Creates the tables of a database kind, either in a new SQLite file set to WAL mode or in an
 * existing PostgreSQL database. Each function opens a temporary, uniquely named Qt connection and
 * removes it once its handle has gone out of scope. Any failure becomes a DataError naming the
 * location.
 */
#include "DatabaseFile.h"

#include "DataError.h"
#include "ServerLocation.h"

#include <QAtomicInt>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>

namespace vorkast {

namespace {
// Numbers the temporary connection names; the atomic increment gives each caller, in any thread, a
// distinct name.
QAtomicInt g_counter;
}

void createDatabaseFile(const QString &path, DatabaseKind kind)
{
    if (QFileInfo::exists(path))
        throw DataError(QStringLiteral("Файл уже существует: %1").arg(path));
    const QString name = QStringLiteral("vorkast-create-%1").arg(g_counter.fetchAndAddRelaxed(1));
    QString failure;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        if (!db.open()) {
            failure = db.lastError().text();
        } else {
            try {
                QSqlQuery(db).exec(QStringLiteral("PRAGMA journal_mode=WAL"));
                createSchema(db, kind);
            } catch (const DataError &e) {
                failure = e.message();
            }
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(name);
    if (!failure.isEmpty()) {
        // The path did not exist before this call, so removing it deletes only what this call may
        // have written.
        QFile::remove(path);
        throw DataError(QStringLiteral("Не удалось создать базу данных %1: %2").arg(path, failure));
    }
}

void createServerDatabase(const QString &uri, DatabaseKind kind)
{
    const QString name = QStringLiteral("vorkast-create-%1").arg(g_counter.fetchAndAddRelaxed(1));
    QString failure;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
        try {
            configureServer(db, uri);
            if (!db.open())
                throw DataError(db.lastError().text().trimmed());
            // Goes on only when the first missing table is the first required one; any other
            // answer, including none missing, is refused.
            if (missingTable(db, kind) != requiredTables(kind).constFirst())
                throw DataError(QStringLiteral("в базе уже есть таблицы Vorkast"));
            createSchema(db, kind);
        } catch (const DataError &e) {
            failure = e.message();
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    if (!failure.isEmpty())
        throw DataError(QStringLiteral("Не удалось создать базу данных %1: %2").arg(serverLabel(uri), failure));
}

} // namespace vorkast
