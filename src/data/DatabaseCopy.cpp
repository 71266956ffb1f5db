/*
 * Copies the rows of a tests database and a results database into two target databases, on either
 * engine, and proves each copy by reading it back. copyDatabases opens both sources, then opens or
 * creates each target through openTarget and holds a Transaction on each. For every required table
 * of the pair's kind, copyTable inserts the rows with their keys and moves the server's key
 * sequence past them, and checksum hashes both sides for comparison. Any exception rolls both
 * targets back and deletes the target files this call created.
 */
#include "DatabaseCopy.h"

#include "Connection.h"
#include "DataError.h"
#include "DatabaseFile.h"
#include "ServerLocation.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>

#include <memory>

namespace vorkast {

namespace {

// The row count of a table and the first 16 hex digits (8 bytes) of a SHA-256 over its values.
struct Checked {
    qint64 rows = 0;
    QByteArray checksum;
};

// Prefers the engine's own message and falls back to Qt's full text when the engine gave none.
QString failureOf(const QSqlQuery &q)
{
    const QSqlError e = q.lastError();
    return e.databaseText().isEmpty() ? e.text() : e.databaseText();
}

// Names are lowercased and later passed through identifier() of whichever connection runs the
// statement, so that engine quotes them as it stores them.
QStringList columnNames(const Connection &c, const QString &table)
{
    QStringList names;
    for (const Connection::TableColumn &column : c.tableColumns(table))
        names << column.name.toLower();
    return names;
}

// Every table passed here must have a column named "index"; the checksum relies on this order to
// compare rows pairwise.
QString selectAll(const Connection &c, const QString &table, const QStringList &columns)
{
    QStringList quoted;
    for (const QString &column : columns)
        quoted << c.identifier(column);
    return QStringLiteral("SELECT %1 FROM %2 ORDER BY \"index\"").arg(quoted.join(QLatin1Char(',')), c.identifier(table));
}

// The rows of a table in key order, hashed value by value in a form both engines give alike.
Checked checksum(const Connection &c, const QString &table, const QStringList &columns)
{
    QSqlQuery q(c.database());
    q.setForwardOnly(true);
    if (!q.exec(selectAll(c, table, columns)))
        throw DataError(QStringLiteral("%1: %2").arg(table, failureOf(q)));
    QCryptographicHash hash(QCryptographicHash::Sha256);
    Checked out;
    while (q.next()) {
        ++out.rows;
        for (int i = 0; i < columns.size(); ++i) {
            const QVariant v = q.value(i);
            // A null and a non-null value get different markers, so NULL and an empty text hash
            // differently.
            if (v.isNull()) {
                hash.addData("\x01N");
                continue;
            }
            // Byte arrays are hashed raw and every other value as its text, so an integer 42 is
            // hashed as the two bytes "42".
            const QByteArray bytes
                = v.typeId() == QMetaType::QByteArray ? v.toByteArray() : v.toString().toUtf8();
            hash.addData("\x01V");
            // The length prefix keeps value boundaries apart: "ab","c" hashes "\x01V2:ab\x01V1:c"
            // and "a","bc" hashes "\x01V1:a\x01V2:bc".
            hash.addData(QByteArray::number(bytes.size()));
            hash.addData(":");
            hash.addData(bytes);
        }
    }
    out.checksum = hash.result().toHex().left(16);
    return out;
}

void copyTable(const Connection &from, Connection &to, const QString &table)
{
    const QStringList columns = columnNames(from, table);
    QSqlQuery count(to.database());
    if (!count.exec(QStringLiteral("SELECT count(*) FROM %1").arg(to.identifier(table))) || !count.next())
        throw DataError(QStringLiteral("%1: %2").arg(table, failureOf(count)));
    // Only an empty target is accepted, so the keys copied as they are cannot collide with
    // existing rows.
    if (count.value(0).toLongLong() != 0)
        throw DataError(QStringLiteral("в базе назначения в таблице «%1» уже есть записи; копирование возможно "
                                       "только в пустую базу")
                            .arg(table));

    QSqlQuery read(from.database());
    read.setForwardOnly(true);
    if (!read.exec(selectAll(from, table, columns)))
        throw DataError(QStringLiteral("%1: %2").arg(table, failureOf(read)));
    QStringList quoted;
    for (const QString &column : columns)
        quoted << to.identifier(column);
    QSqlQuery write(to.database());
    // One positional placeholder per column; three columns give "?,?,?".
    write.prepare(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                      .arg(to.identifier(table), quoted.join(QLatin1Char(',')),
                           QStringList(columns.size(), QStringLiteral("?")).join(QLatin1Char(','))));
    while (read.next()) {
        for (int i = 0; i < columns.size(); ++i) {
            QVariant v = read.value(i);
            // An empty blob (an empty report) stays empty: a null byte array would be written as NULL.
            if (!v.isNull() && v.typeId() == QMetaType::QByteArray && v.toByteArray().isNull())
                v = QByteArray("", 0);
            write.bindValue(i, v);
        }
        // The first row that fails aborts the whole copy, and the caller's Transaction then undoes
        // the rows already inserted.
        if (!write.exec())
            throw DataError(QStringLiteral("%1: %2").arg(table, failureOf(write)));
    }
    // Keys were copied as they were: new rows on the server go on after the largest.
    if (to.engine() == Engine::PostgreSQL) {
        QSqlQuery sequence(to.database());
        // setval with false makes the next nextval return the value given: keys up to 57 give 58
        // next, and an empty table gives 1.
        if (!sequence.exec(QStringLiteral("SELECT setval(pg_get_serial_sequence('%1', 'index'), "
                                          "coalesce(max(\"index\"), 0) + 1, false) FROM %1")
                               .arg(table)))
            throw DataError(QStringLiteral("%1: %2").arg(table, failureOf(sequence)));
    }
}

// A target of the copy: created when it is a missing file or a server database without the
// tables; `created` says whether a failed copy must remove the file again.
std::unique_ptr<Connection> openTarget(const QString &location, DatabaseKind kind, bool &created)
{
    created = false;
    auto c = std::make_unique<Connection>(kind);
    // A server location is never looked up on disk, and an existing file is opened as it is.
    if (!isServerLocation(location) && !QFileInfo::exists(location)) {
        createDatabaseFile(location, kind);
        created = true;
    }
    try {
        c->open(location);
    } catch (const DataError &) {
        if (!isServerLocation(location))
            throw;
        // A server database that fails to open is taken to lack the tables. createServerDatabase
        // refuses one that already has them, and a second open failure propagates; created stays
        // false, so nothing is removed for a server.
        createServerDatabase(location, kind);
        c->open(location);
    }
    return c;
}

} // namespace

// The sources are opened before the try, so a failure there leaves no target created.
CopyReport copyDatabases(const CopyEnds &ends)
{
    Connection fromTests(DatabaseKind::Tests);
    fromTests.open(ends.fromTests);
    Connection fromResults(DatabaseKind::Results);
    fromResults.open(ends.fromResults);

    bool createdTests = false;
    bool createdResults = false;
    std::unique_ptr<Connection> toTests;
    std::unique_ptr<Connection> toResults;
    CopyReport report;
    try {
        // If the results target fails, the tests file already created here is still removed in the
        // catch.
        toTests = openTarget(ends.toTests, DatabaseKind::Tests, createdTests);
        toResults = openTarget(ends.toResults, DatabaseKind::Results, createdResults);
        // Declared inside the try, the transactions are destroyed during unwinding before the
        // catch runs, so both roll back before the connections are destroyed.
        Transaction testsTransaction(*toTests);
        Transaction resultsTransaction(*toResults);
        const QList<std::pair<Connection *, Connection *>> pairs
            = {{&fromTests, toTests.get()}, {&fromResults, toResults.get()}};
        for (const auto &[from, to] : pairs) {
            for (const QString &table : requiredTables(from->kind())) {
                copyTable(*from, *to, table);
                const QStringList columns = columnNames(*from, table);
                // The target is read through its own connection inside the open transaction, so
                // the rows not yet committed are what gets checked.
                const Checked source = checksum(*from, table, columns);
                const Checked target = checksum(*to, table, columns);
                if (source.rows != target.rows || source.checksum != target.checksum)
                    throw DataError(QStringLiteral("%1: копия не совпадает с исходной (%2 и %3 записей)")
                                        .arg(table)
                                        .arg(source.rows)
                                        .arg(target.rows));
                report.tables << QStringLiteral("%1: %2 rows, checksum %3")
                                     .arg(table)
                                     .arg(source.rows)
                                     .arg(QString::fromLatin1(source.checksum));
                report.rows += source.rows;
            }
        }
        // Commits run only after every table of both pairs has matched.
        testsTransaction.commit();
        resultsTransaction.commit();
    } catch (...) {
        // The target connections are destroyed before their files are removed.
        toTests.reset();
        toResults.reset();
        // Only files this call created are deleted; targets that existed before are left in place.
        if (createdTests)
            QFile::remove(ends.toTests);
        if (createdResults)
            QFile::remove(ends.toResults);
        throw;
    }
    return report;
}

} // namespace vorkast
