/*
 * Makes a checked, single-file copy of a local SQLite database. The source is opened and read
 * once, then SQLite's backup API copies all its pages into target plus ".part". The source is then
 * closed, the copy is switched to the rollback journal and passed through quick_check, and only
 * then is it renamed onto target. A server location, a missing source or a target that is the
 * source itself is refused before anything is opened. Any failure removes the .part file and
 * passes the DataError on.
 */
#include "Backup.h"

#include "DataError.h"
#include "FileIdentity.h"
#include "ServerLocation.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>

#include <cstdio>
#include <memory>

namespace vorkast {

namespace {

// Lets a handle be closed on every exit path, including after a failed open: sqlite3_open_v2 can
// hand back a handle even when it fails, and closing a null handle does nothing.
struct CloseSqlite {
    void operator()(sqlite3 *h) const { sqlite3_close_v2(h); }
};
using SqliteHandle = std::unique_ptr<sqlite3, CloseSqlite>;

// The reason for a failed step, in the words a teacher understands.
QString reason(sqlite3 *h, int rc)
{
    // Extended codes keep the primary code in the low byte: 517, a busy snapshot, masks to 5,
    // which is SQLITE_BUSY.
    switch (rc & 0xff) {
    case SQLITE_FULL:
        return QStringLiteral("диск заполнен");
    case SQLITE_NOTADB:
        return QStringLiteral("файл не является базой данных");
    case SQLITE_READONLY:
    case SQLITE_PERM:
        return QStringLiteral("нет прав на запись");
    case SQLITE_CANTOPEN:
        return QStringLiteral("файл не создаётся или не открывается: проверьте путь и права на папку");
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        // It says a minute because copyPages retries 600 times with 100 ms pauses.
        return QStringLiteral("база занята другой программой дольше минуты");
    default:
        // Any other code gets SQLite's own message, taken from the handle when there is one.
        return QString::fromUtf8(h ? sqlite3_errmsg(h) : sqlite3_errstr(rc));
    }
}

SqliteHandle openFile(const QString &path, int flags, const QString &what)
{
    sqlite3 *raw = nullptr;
    const int rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &raw, flags, nullptr);
    // The handle is wrapped before rc is checked, so it is closed when the throw below leaves this
    // function.
    SqliteHandle h(raw);
    if (rc != SQLITE_OK)
        throw DataError(QStringLiteral("Не удалось открыть %1 %2: %3").arg(what, QDir::toNativeSeparators(path),
                                                                             reason(raw, rc)));
    // A writer holding the file briefly is waited for.
    sqlite3_busy_timeout(raw, 10000);
    return h;
}

// Runs one statement and returns its first value as text.
QString firstValue(sqlite3 *h, const char *statement, int &rc)
{
    sqlite3_stmt *st = nullptr;
    rc = sqlite3_prepare_v2(h, statement, -1, &st, nullptr);
    QString value;
    // Both a row and the end of the statement count as success; with no row the value stays empty.
    // Any other code stays in rc for the caller to report.
    if (rc == SQLITE_OK) {
        rc = sqlite3_step(st);
        if (rc == SQLITE_ROW) {
            value = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 0)));
            rc = SQLITE_OK;
        } else if (rc == SQLITE_DONE) {
            rc = SQLITE_OK;
        }
    }
    // Finalizing also runs when prepare failed; st is then null and the call does nothing.
    sqlite3_finalize(st);
    return value;
}

void copyPages(sqlite3 *from, sqlite3 *to, const QString &source)
{
    sqlite3_backup *b = sqlite3_backup_init(to, "main", from, "main");
    if (!b)
        throw DataError(QStringLiteral("Не удалось начать копирование %1: %2")
                            .arg(QDir::toNativeSeparators(source), reason(to, sqlite3_errcode(to))));
    // All pages in one step: one read transaction, so the copy is one moment of the database
    // (in WAL mode writers go on meanwhile). A file locked by a writer is tried again.
    int rc = SQLITE_OK;
    // 600 tries, 100 ms apart, wait about a minute for a busy source.
    for (int attempt = 0; attempt < 600; ++attempt) {
        rc = sqlite3_backup_step(b, -1);
        if (rc != SQLITE_BUSY && rc != SQLITE_LOCKED)
            break;
        sqlite3_sleep(100);
    }
    // Finishing releases the backup object whatever the outcome; only the last step's code decides
    // success.
    sqlite3_backup_finish(b);
    // A source that is still busy after the last try leaves rc at SQLITE_BUSY and fails here with
    // that reason.
    if (rc != SQLITE_DONE)
        throw DataError(QStringLiteral("Не удалось скопировать %1: %2")
                            .arg(QDir::toNativeSeparators(source), reason(to, rc)));
}

} // namespace

void backupDatabaseFile(const QString &source, const QString &target)
{
    if (isServerLocation(source))
        throw DataError(QStringLiteral("База на сервере (%1) копируется средствами сервера (pg_dump), "
                                       "а не этой командой.")
                            .arg(serverLabel(source)));
    const QFileInfo info(source);
    if (!info.isFile())
        throw DataError(QStringLiteral("Файл базы данных не найден: %1").arg(QDir::toNativeSeparators(source)));
    // Refuses a target that is the source file itself, by comparing the FileIdentity of both
    // paths.
    if (FileIdentity::of(target) == FileIdentity::of(source))
        throw DataError(QStringLiteral("Копия не может заменить сам файл базы данных: %1")
                            .arg(QDir::toNativeSeparators(target)));
    const QString part = target + QStringLiteral(".part");
    // Removes any leftover .part so that the copy starts from a new file.
    QFile::remove(part);

    try {
        // Opened for writing only so SQLite can join a running writer's -wal index; nothing is written.
        SqliteHandle from = openFile(info.absoluteFilePath(), SQLITE_OPEN_READWRITE, QStringLiteral("базу"));
        int rc = SQLITE_OK;
        // The count itself is unused. This first statement makes SQLite read the file, so a file
        // that is not a database fails here with the source named, before the copy file is
        // created.
        firstValue(from.get(), "SELECT count(*) FROM sqlite_master", rc);
        if (rc != SQLITE_OK)
            throw DataError(QStringLiteral("Не удалось прочитать %1: %2")
                                .arg(QDir::toNativeSeparators(source), reason(from.get(), rc)));
        SqliteHandle to = openFile(part, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, QStringLiteral("файл копии"));
        copyPages(from.get(), to.get(), source);
        // The source is closed as soon as its pages are copied, before the checks on the copy.
        from.reset();
        // The copy is one file: no -wal beside it is needed to read it.
        firstValue(to.get(), "PRAGMA journal_mode=DELETE", rc);
        // quick_check runs only if the journal change succeeded. A sound copy answers the single
        // word ok, and any other answer is shown as the reason.
        const QString check = rc == SQLITE_OK ? firstValue(to.get(), "PRAGMA quick_check", rc) : QString();
        if (rc != SQLITE_OK || check != QLatin1String("ok"))
            throw DataError(QStringLiteral("Копия %1 не прошла проверку: %2")
                                .arg(QDir::toNativeSeparators(target),
                                     rc != SQLITE_OK ? reason(to.get(), rc) : check));
        // release hands the handle over so the deleter does not close it a second time, and a
        // failing close counts as a failed copy.
        if (sqlite3_close(to.release()) != SQLITE_OK)
            throw DataError(QStringLiteral("Не удалось записать %1").arg(QDir::toNativeSeparators(part)));
        // The rename comes only after every check, so target is either replaced by a complete,
        // checked copy or left untouched.
        if (std::rename(QFile::encodeName(part).constData(), QFile::encodeName(target).constData()) != 0)
            throw DataError(QStringLiteral("Не удалось записать копию в %1: нет прав на запись в папку")
                                .arg(QDir::toNativeSeparators(target)));
    } catch (...) {
        // Whatever failed, the .part file is removed and the same exception goes on to the caller.
        QFile::remove(part);
        throw;
    }
}

} // namespace vorkast
