#include "Connection.h"

#include "DataError.h"
#include "LiteRows.h"
#include "NetworkFileSystem.h"
#include "OpenCheck.h"
#include "ServerLocation.h"
#include "ServerRows.h"
#include "SqlText.h"
#include "TextMatch.h"

#include <QAtomicInt>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QUrl>

#include <libpq-fe.h>
#include <sqlite3.h>

#include <string_view>

namespace vorkast {

namespace {

QAtomicInt g_connectionCounter;

// The client library's connection behind a Qt server connection, or null.
PGconn *serverLink(const QSqlDatabase &db)
{
    const QVariant handle = db.driver()->handle();
    const char *type = handle.typeName();
    if (!type || (qstrcmp(type, "pg_conn*") != 0 && qstrcmp(type, "PGconn*") != 0))
        return nullptr;
    return *static_cast<PGconn *const *>(handle.constData());
}

// SQLite reads a file only at its first statement; one that is not a database fails there with
// SQLITE_NOTADB, which a statement with bound values would report as a parameter count mismatch.
bool isNotADatabase(QSqlDatabase &db)
{
    QSqlQuery q(db);
    return !q.exec(QStringLiteral("SELECT count(*) FROM sqlite_master"))
        && q.lastError().nativeErrorCode() == QString::number(SQLITE_NOTADB);
}

sqlite3 *sqliteHandle(const QSqlDatabase &db)
{
    const QVariant handle = db.driver()->handle();
    if (qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3 *const *>(handle.constData());
}

// SQLite opens a file it may not write read-only even when asked for reading and writing.
bool openedReadOnly(const QSqlDatabase &db)
{
    sqlite3 *h = sqliteHandle(db);
    return h && sqlite3_db_readonly(h, "main") == 1;
}

std::string_view textArg(sqlite3_value *v)
{
    const auto *p = reinterpret_cast<const char *>(sqlite3_value_text(v));
    return p ? std::string_view(p, static_cast<size_t>(sqlite3_value_bytes(v))) : std::string_view();
}

int collateNoCase(void *, int lenA, const void *a, int lenB, const void *b)
{
    return compareFolded(std::string_view(static_cast<const char *>(a), static_cast<size_t>(lenA)),
                         std::string_view(static_cast<const char *>(b), static_cast<size_t>(lenB)));
}

// like(pattern, text [, escape]) as SQLite calls it for "text LIKE pattern [ESCAPE e]".
void likeFunction(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL || sqlite3_value_type(argv[1]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    char32_t escape = 0;
    if (argc == 3) {
        const QString e = QString::fromUtf8(textArg(argv[2]).data(), static_cast<qsizetype>(textArg(argv[2]).size()));
        const auto ucs4 = e.toUcs4();
        if (ucs4.size() != 1) {
            sqlite3_result_error(ctx, "ESCAPE expression must be a single character", -1);
            return;
        }
        escape = ucs4.front();
    }
    sqlite3_result_int(ctx, likeFolded(textArg(argv[0]), textArg(argv[1]), escape) ? 1 : 0);
}

QString kindName(DatabaseKind kind)
{
    return kind == DatabaseKind::Tests ? QStringLiteral("тестов") : QStringLiteral("результатов");
}

} // namespace

Connection::Connection(DatabaseKind kind, QObject *parent)
    : QObject(parent)
    , m_kind(kind)
    , m_name(QStringLiteral("vorkast-%1").arg(g_connectionCounter.fetchAndAddRelaxed(1)))
{
}

Connection::~Connection()
{
    close();
}

void Connection::open(const QString &location)
{
    close();
    if (location.isEmpty())
        throw DataError(QStringLiteral("Не указан путь к базе данных %1.").arg(kindName(m_kind)));
    if (isServerLocation(location))
        openServer(location);
    else
        openFile(location);
}

void Connection::checkTables(QSqlDatabase &db, QString &failure) const
{
    if (!failure.isEmpty())
        return;
    try {
        const QString missing = missingTable(db, m_kind);
        if (!missing.isEmpty())
            failure = QStringLiteral("в базе нет таблицы «%1» — это не база данных %2 Vorkast")
                          .arg(missing, kindName(m_kind));
    } catch (const DataError &e) {
        failure = e.message();
    }
}

void Connection::openFile(const QString &path)
{
    const QFileInfo info(path);
    if (!info.isFile())
        throw DataError(QStringLiteral("Файл базы данных не найден: %1").arg(path));
    // SQLite would take an empty file as an empty database; it cannot be one of ours.
    const QString notOurs = QStringLiteral("Файл %1 не является базой данных Vorkast (%2).");
    if (info.size() == 0)
        throw DataError(notOurs.arg(path, QStringLiteral("файл пуст")));
    QString fileProblem;

    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_URI;QSQLITE_BUSY_TIMEOUT=10000"));
        db.setDatabaseName(QUrl::fromLocalFile(info.absoluteFilePath()).toString(QUrl::FullyEncoded)
                           + QStringLiteral("?mode=rw"));
        QString failure;
        if (!db.open())
            failure = db.lastError().text();
        const bool notADatabase = failure.isEmpty() && isNotADatabase(db);
        if (notADatabase)
            failure = notOurs.arg(path, QStringLiteral("это не файл SQLite"));
        // The tables are checked before anything is written, so a refused file stays as it was.
        checkTables(db, failure);
        // A file that cannot be written is still opened for reading: the teacher sees the results.
        if (failure.isEmpty())
            fileProblem = fileWriteProblem(info.absoluteFilePath(), openedReadOnly(db));
        if (failure.isEmpty() && fileProblem.isEmpty()) {
            // WAL needs memory shared by every process using the file, which hosts sharing a
            // network file system do not have: there the rollback journal keeps the file sound.
            QSqlQuery q(db);
            const QString mode = isOnNetworkFileSystem(info.absoluteFilePath()) ? QStringLiteral("DELETE")
                                                                                 : QStringLiteral("WAL");
            if (!q.exec(QStringLiteral("PRAGMA journal_mode=") + mode))
                failure = q.lastError().text();
            // A page cache for the indexes and the pages a filter revisits; the lists themselves
            // are held in the row store, and the system's file cache keeps the rest of the file.
            q.exec(QStringLiteral("PRAGMA cache_size=-4096"));
        }
        if (!failure.isEmpty()) {
            db.close();
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(m_name);
            if (notADatabase)
                throw DataError(failure);
            // SQLite cannot even read a WAL file where it may not create the -shm file.
            fileProblem = fileWriteProblem(info.absoluteFilePath(), false);
            if (fileProblem.isEmpty())
                throw DataError(QStringLiteral("Не удалось открыть базу данных %1: %2").arg(path, failure));
            if (!openForReadingOnly(info.absoluteFilePath()))
                throw DataError(QStringLiteral("Не удалось открыть базу данных %1: %2").arg(path, fileProblem));
        }
    }
    m_engine = Engine::SQLite;
    m_path = info.absoluteFilePath();
    m_identity = FileIdentity::of(m_path);
    m_walFiles = WalFiles::of(m_path);
    registerFunctions();
    noteWriteProblem(fileProblem);
    if (writeProblem().isEmpty())
        bringUpToDate();
}

bool Connection::openForReadingOnly(const QString &path)
{
    {
        // Immutable: read without locks or the -wal and -shm files, which cannot be made here;
        // nothing can be written through it.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_URI;QSQLITE_OPEN_READONLY"));
        db.setDatabaseName(QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded) + QStringLiteral("?immutable=1"));
        QString failure;
        if (!db.open())
            failure = db.lastError().text();
        checkTables(db, failure);
        if (failure.isEmpty())
            return true;
        db.close();
    }
    QSqlDatabase::removeDatabase(m_name);
    return false;
}

void Connection::openServer(const QString &uri)
{
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), m_name);
        QString failure;
        if (!db.isValid()) {
            failure = QStringLiteral("не установлен драйвер PostgreSQL для Qt (пакет libqt6sql6-psql)");
        } else {
            try {
                configureServer(db, uri);
                if (!db.open())
                    failure = db.lastError().text().trimmed();
            } catch (const DataError &e) {
                failure = e.message();
            }
        }
        checkTables(db, failure);
        if (!failure.isEmpty()) {
            db.close();
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(m_name);
            throw DataError(
                QStringLiteral("Не удалось открыть базу данных %1: %2").arg(serverLabel(uri), failure));
        }
    }
    m_engine = Engine::PostgreSQL;
    m_path = uri;
    m_columnCache.clear();
    noteWriteProblem({});
    bringUpToDate();
}

void Connection::bringUpToDate()
{
    // A role or a file that may not change the tables still opens; writing then reports why.
    try {
        QSqlDatabase db = QSqlDatabase::database(m_name, false);
        upgradeSchema(db, m_kind);
    } catch (const DataError &) {
    }
}

QString Connection::identifier(const QString &name) const
{
    // The server folds names written without quotes to lower case, as the tables were created.
    const QString stored = m_engine == Engine::PostgreSQL ? name.toLower() : name;
    return QLatin1Char('"') + QString(stored).replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
}

QString Connection::adapt(const QString &statement) const
{
    if (m_engine == Engine::SQLite)
        return statement;
    static const QRegularExpression like(QStringLiteral("\\bLIKE\\b"), QRegularExpression::CaseInsensitiveOption);
    return QString(statement).replace(like, QStringLiteral("ILIKE"));
}

QVector<Connection::TableColumn> Connection::tableColumns(const QString &table) const
{
    QVector<TableColumn> columns;
    try {
        if (m_engine == Engine::PostgreSQL) {
            // The catalogue answers in a fraction of the time information_schema takes; the columns
            // of a table are kept for the connection's life, so a pupil's finish asks only once.
            const QString name = table.toLower();
            if (const auto known = m_columnCache.constFind(name); known != m_columnCache.cend())
                return *known;
            QSqlQuery q = run(QStringLiteral("SELECT attname, atttypid = 'bytea'::regtype FROM pg_catalog.pg_attribute "
                                             "WHERE attrelid = to_regclass(?) AND attnum > 0 AND NOT attisdropped "
                                             "ORDER BY attnum"),
                              {m_engine == Engine::PostgreSQL ? identifier(table) : table});
            while (q.next())
                columns.push_back({q.value(0).toString(), q.value(1).toBool()});
            if (!columns.isEmpty())
                m_columnCache.insert(name, columns);
            return columns;
        }
        QSqlQuery q = run(QStringLiteral("PRAGMA table_info(%1)").arg(identifier(table)));
        while (q.next())
            columns.push_back({q.value(1).toString(),
                               q.value(2).toString().compare(QLatin1String("BLOB"), Qt::CaseInsensitive) == 0});
    } catch (const DataError &) {
        columns.clear();  // the statement itself reports the failure
    }
    return columns;
}

void Connection::registerFunctions()
{
    const QVariant handle = QSqlDatabase::database(m_name, false).driver()->handle();
    if (qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return;
    sqlite3 *h = *static_cast<sqlite3 *const *>(handle.constData());
    sqlite3_create_collation(h, kNoCaseCollation, SQLITE_UTF8, nullptr, collateNoCase);
    sqlite3_create_function(h, "like", 2, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, likeFunction, nullptr,
                            nullptr);
    sqlite3_create_function(h, "like", 3, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, likeFunction, nullptr,
                            nullptr);
}

void Connection::close()
{
    if (!QSqlDatabase::contains(m_name))
        return;
    emit aboutToClose();
    closeHandle();
    m_path.clear();
    m_identity = {};
    m_writeProblem.clear();
}

bool Connection::isOpen() const
{
    // A server database stays open while its link is down: the next action reconnects.
    return QSqlDatabase::contains(m_name)
        && (m_engine == Engine::PostgreSQL || QSqlDatabase::database(m_name, false).isOpen());
}

QSqlDatabase Connection::database() const
{
    if (!isOpen())
        throw DataError(QStringLiteral("Нет соединения с базой данных %1.").arg(kindName(m_kind)));
    QSqlDatabase db = QSqlDatabase::database(m_name, false);
    if (!db.isOpen() && !db.open())
        throw DataError(unreachable(db));
    return db;
}

QString Connection::unreachable(const QSqlDatabase &db) const
{
    return QStringLiteral("Сервер базы данных недоступен (%1). Проверьте сеть и сервер и повторите действие.\r%2")
        .arg(serverLabel(m_path), db.lastError().text().trimmed());
}

QSqlQuery Connection::run(const QString &statement, const QVariantList &values, const QVariantMap &named) const
{
    for (int attempt = 0;; ++attempt) {
        QSqlQuery q(database());
        q.setForwardOnly(true);
        bool ok = q.prepare(statement);
        if (ok) {
            for (const QVariant &v : values)
                q.addBindValue(v);
            for (auto it = named.cbegin(); it != named.cend(); ++it)
                q.bindValue(it.key(), it.value());
            ok = q.exec();
        }
        if (ok)
            return q;
        const QSqlError e = q.lastError();
        const QString failure = e.databaseText().isEmpty() ? e.text() : e.databaseText();
        // A statement that failed on a lost link did nothing: it may run again on a new one.
        if (attempt == 0 && !m_inTransaction && reconnectIfLost())
            continue;
        throw DataError(failure.trimmed());
    }
}

void Connection::readRows(const QString &statement, const QVariantMap &named, RowStore &store,
                          QStringList &columns) const
{
    if (m_engine != Engine::PostgreSQL) {
        sqlite3 *h = sqliteHandle(database());
        if (!h)
            throw DataError(QStringLiteral("Нет соединения с базой данных %1.").arg(kindName(m_kind)));
        readLiteRows(h, statement, named, store, columns);
        return;
    }
    for (int attempt = 0;; ++attempt) {
        PGconn *link = serverLink(database());
        if (!link)
            throw DataError(QStringLiteral("Нет соединения с сервером базы данных."));
        bool lost = false;
        try {
            readServerRows(link, statement, named, store, columns, lost);
            return;
        } catch (const DataError &) {
            if (attempt == 0 && lost && !m_inTransaction && reconnectIfLost())
                continue;
            throw;
        }
    }
}

bool Connection::reconnectIfLost() const
{
    if (m_engine != Engine::PostgreSQL)
        return false;
    QSqlDatabase db = database();
    PGconn *link = serverLink(db);
    if (link && PQstatus(link) == CONNECTION_OK)
        return false;
    db.close();
    if (!db.open())
        throw DataError(unreachable(db));
    return true;
}

void Connection::beginTransaction()
{
    verifyFile();
    QSqlDatabase db = database();
    // Work between transactions may have found the link gone: start on a live one.
    if (!db.transaction()) {
        if (!reconnectIfLost() || !db.transaction())
            throw DataError(db.lastError().text());
    }
    m_inTransaction = true;
}

void Connection::commit()
{
    QSqlDatabase db = database();
    m_inTransaction = false;
    if (!db.commit())
        throw DataError(db.lastError().text());
}

void Connection::rollback()
{
    QSqlDatabase db = database();
    m_inTransaction = false;
    if (!db.rollback())
        throw DataError(db.lastError().text());
}

} // namespace vorkast

namespace vorkast {

void Connection::noteWriteProblem(const QString &fileProblem)
{
    m_writeProblem = fileProblem;
    if (m_writeProblem.isEmpty() && m_kind == DatabaseKind::Results) {
        QStringList present;
        for (const TableColumn &c : tableColumns(QStringLiteral("result")))
            present << c.name;
        m_writeProblem = missingResultColumn(present);
    }
}

QString Connection::recheckWriteProblem()
{
    if (m_writeProblem.isEmpty() || !isOpen())
        return m_writeProblem;
    if (m_engine == Engine::SQLite) {
        if (fileWriteProblem(m_path, false).isEmpty()) {
            // The file opened read-only, or without its journal mode, is opened as new.
            try {
                reopenQuietly();
            } catch (const DataError &e) {
                m_writeProblem = e.message();
            }
            return m_writeProblem;
        }
        m_writeProblem = fileWriteProblem(m_path, openedReadOnly(QSqlDatabase::database(m_name, false)));
        return m_writeProblem;
    }
    noteWriteProblem({});
    return m_writeProblem;
}

bool Connection::checkpoint()
{
    if (m_engine != Engine::SQLite || !isOpen())
        return true;
    sqlite3 *h = sqliteHandle(QSqlDatabase::database(m_name, false));
    if (!h)
        return true;
    // PASSIVE copies every frame no reader still needs and never waits for the lab's other
    // connections; frames left behind go at the next checkpoint. Not in WAL mode, both are -1.
    int logFrames = 0;
    int copied = 0;
    const int rc = sqlite3_wal_checkpoint_v2(h, nullptr, SQLITE_CHECKPOINT_PASSIVE, &logFrames, &copied);
    return rc == SQLITE_OK && copied == logFrames;
}

void Connection::verifyFile()
{
    if (m_engine != Engine::SQLite || m_inTransaction || !isOpen())
        return;
    const FileIdentity now = FileIdentity::of(m_path);
    if (now == m_identity)
        return;
    // The open handle writes into the file it opened: a deleted one no one will read again.
    if (!now.exists)
        throw DataError(replacedFileMessage(m_path, m_kind, QStringLiteral("файла больше нет")));
    // Anything else there is left as it is, and the old handle stays for reading.
    if (const QString reason = notADatabaseOfKind(m_path, m_kind); !reason.isEmpty())
        throw DataError(replacedFileMessage(m_path, m_kind, reason));
    // A restored copy: the old handle goes first, so its -wal file (which belongs to the old
    // file) is written back into the old file and removed before the new file is read.
    const QString path = m_path;
    try {
        reopenQuietly();
    } catch (const DataError &e) {
        throw DataError(replacedFileMessage(path, m_kind, e.message()));
    }
}

void Connection::closeHandle()
{
    const bool moved = m_engine == Engine::SQLite && FileIdentity::of(m_path) != m_identity;
    // What only the -wal file holds goes into the database file (the one opened, even if moved).
    checkpoint();
    {
        QSqlDatabase db = QSqlDatabase::database(m_name, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(m_name);
    if (moved)
        m_walFiles.removeIfUnchanged();
    m_walFiles = {};
}

void Connection::reopenQuietly()
{
    const QString path = m_path;
    closeHandle();
    m_path.clear();
    m_identity = {};
    m_writeProblem.clear();
    openFile(path);
}

} // namespace vorkast
