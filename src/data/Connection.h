#pragma once

#include "FileIdentity.h"
#include "RowStore.h"
#include "Schema.h"

#include <QObject>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QVariantList>
#include <QVariantMap>
#include <QHash>
#include <QString>
#include <QVector>

namespace vorkast {

// One database: a SQLite file or a PostgreSQL server database. Opening never creates a file:
// a missing file, a file that is not a database, an unreachable server or a database without
// this kind's tables fails with a readable text.
class Connection : public QObject {
    Q_OBJECT
public:
    Connection(DatabaseKind kind, QObject *parent = nullptr);
    ~Connection() override;

    Connection(const Connection &) = delete;
    Connection &operator=(const Connection &) = delete;

    // Closes any open database, then opens `location` (a file path or a postgresql:// URI);
    // throws DataError on failure (left closed).
    void open(const QString &location);
    void close();
    bool isOpen() const;
    QString path() const { return m_path; }
    DatabaseKind kind() const { return m_kind; }
    Engine engine() const { return m_engine; }

    // A table or column name as the engine stores it, quoted for a statement.
    QString identifier(const QString &name) const;
    // A statement written for SQLite in the form the engine runs: LIKE without regard to case.
    QString adapt(const QString &statement) const;
    // The columns of `table` in their order; empty when there is no such table.
    struct TableColumn {
        QString name;
        bool blob = false;
    };
    QVector<TableColumn> tableColumns(const QString &table) const;

    // The open database; throws DataError when closed.
    QSqlDatabase database() const;

    // Prepares `statement`, binds the values (positional, then named) and runs it. When the
    // server connection was lost (a restart, a cable) and no transaction is open, it reconnects
    // and runs the statement once more; a server still away is reported as unreachable.
    // Throws DataError.
    QSqlQuery run(const QString &statement, const QVariantList &values = {}, const QVariantMap &named = {}) const;

    // Runs a SELECT with named values through the engine's own client library (SQLite's C API,
    // libpq) and puts its rows into `store` and its column names into `columns`, with no value
    // object per cell; on the server it reconnects once as run() does.
    void readRows(const QString &statement, const QVariantMap &named, RowStore &store, QStringList &columns) const;

    // Before a write, checks that the path still names the file opened (see verifyFile).
    void beginTransaction();
    void commit();
    void rollback();

    // A SQLite file in WAL mode: copies what only the -wal file holds into the database file,
    // without waiting for other readers or writers; true when the database file alone now holds
    // every committed row. Nothing to do (true) on the server or when closed.
    bool checkpoint();

    // Before a write: checks that the path still names the file that was opened. A database of
    // this kind put there meanwhile (a restored backup) is opened in its place; a file deleted,
    // or replaced by something else, throws DataError and nothing is written. Does nothing
    // inside a transaction, which checked before it began.
    void verifyFile();

    // Why this database cannot be written (a read-only file or folder, a full disk, a results
    // table missing a column), found at open; empty when it can be.
    QString writeProblem() const { return m_writeProblem; }
    // Looks again, for a problem fixed while the program runs; a file opened read-only is
    // opened again once it can be written. Returns the problem still found.
    QString recheckWriteProblem();

signals:
    void aboutToClose();

private:
    void openFile(const QString &path);
    void openServer(const QString &uri);
    // A file SQLite cannot open as usual for want of writing: opened for reading only.
    bool openForReadingOnly(const QString &path);
    // Refuses a database without this kind's tables; `failure` gets the reason.
    void checkTables(QSqlDatabase &db, QString &failure) const;
    void registerFunctions();
    void bringUpToDate();  // the tables of tests in progress and of answers added where missing
    // Fills m_writeProblem once the database is open; `fileProblem` is what the file check found.
    void noteWriteProblem(const QString &fileProblem);
    // Opens m_path again without closing the queries over this connection.
    void reopenQuietly();
    // Closes the SQLite handle; the -wal and -shm of a file moved away meanwhile go with it.
    void closeHandle();
    // On the server: true when the link is gone; it is then opened again (DataError when the
    // server still does not answer).
    bool reconnectIfLost() const;
    QString unreachable(const QSqlDatabase &db) const;  // the message for a server that does not answer

    DatabaseKind m_kind;
    Engine m_engine = Engine::SQLite;
    bool m_inTransaction = false;
    mutable QHash<QString, QVector<TableColumn>> m_columnCache;  // server tables' columns
    QString m_name;
    QString m_path;
    FileIdentity m_identity;   // the file opened at m_path
    WalFiles m_walFiles;       // its -wal and -shm files, as opened
    QString m_writeProblem;
};

// Keeps a transaction open until commit(); rolls it back when left without one.
class Transaction {
public:
    explicit Transaction(Connection &c) : m_c(c) { m_c.beginTransaction(); }
    ~Transaction()
    {
        if (!m_done) {
            try {
                m_c.rollback();
            } catch (...) {
            }
        }
    }
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;
    void commit()
    {
        m_c.commit();
        m_done = true;
    }

private:
    Connection &m_c;
    bool m_done = false;
};

} // namespace vorkast
