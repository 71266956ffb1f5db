/*
 * Judges a SQLite database file around opening it. notADatabaseOfKind probes the path read-only
 * for a database with the kind's tables. fileWriteProblem reports the first obstacle to writing,
 * checking the file's permission, then the folder's, then free space, then a read-only handle.
 * missingResultColumn checks the results table's columns, and replacedFileMessage words the
 * refusal of a changed file. Each returns a text for the user, and an empty text means no problem.
 */
#include "OpenCheck.h"

#include <QAtomicInt>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QUrl>

#include <cerrno>
#include <sys/statvfs.h>
#include <unistd.h>

namespace vorkast {

namespace {

// Less room than this cannot take a journal and a few pages.
constexpr unsigned long long kLeastFreeBytes = 64 * 1024;

// errno is saved at once, before any later call can overwrite it.
bool writable(const QString &path, int &error)
{
    if (::access(QFile::encodeName(path).constData(), W_OK) == 0)
        return true;
    error = errno;
    return false;
}

// known is false when statvfs fails, and the caller then skips the space test.
unsigned long long freeBytes(const QString &folder, bool &known)
{
    struct statvfs st {};
    known = ::statvfs(QFile::encodeName(folder).constData(), &st) == 0;
    if (!known)
        return 0;
    // The superuser may also use the blocks kept back for it.
    const auto blocks = ::geteuid() == 0 ? st.f_bfree : st.f_bavail;
    // Blocks times fragment size: 10 free blocks of 4096 bytes give 40960, below the 65536 limit,
    // so the disk counts as full.
    return static_cast<unsigned long long>(blocks) * st.f_frsize;
}

QAtomicInt g_probeCounter;

} // namespace

QString notADatabaseOfKind(const QString &path, DatabaseKind kind)
{
    const QString name = QStringLiteral("vorkast-probe-%1").arg(g_probeCounter.fetchAndAddRelaxed(1));
    QString reason;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        // The URI form lets "immutable=1" reach SQLite, which then takes no locks and assumes the
        // file cannot change while the probe reads it.
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_URI;QSQLITE_OPEN_READONLY"));
        // The absolute path is percent-encoded as a file URL, so a space or '?' in the name is not
        // read as URI syntax.
        db.setDatabaseName(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()).toString(QUrl::FullyEncoded)
                           + QStringLiteral("?immutable=1"));
        QSqlQuery q(db);
        // Opening alone may succeed on a file that is no database, so a real read is done to tell.
        if (!db.open() || !q.exec(QStringLiteral("SELECT count(*) FROM sqlite_master"))) {
            reason = QStringLiteral("на его месте не база данных");
        } else {
            // The count's result is released before missingTable queries the same connection.
            q.finish();
            try {
                const QString missing = missingTable(db, kind);
                if (!missing.isEmpty())
                    reason = QStringLiteral("на его месте база без таблицы «%1»").arg(missing);
            } catch (const std::exception &) {
                reason = QStringLiteral("на его месте не база данных");
            }
        }
    }
    // Runs after the scope, when the probe's handle and query are gone.
    QSqlDatabase::removeDatabase(name);
    return reason;
}

QString fileWriteProblem(const QString &path, bool readOnlyHandle)
{
    const QString file = QDir::toNativeSeparators(path);
    const QString folder = QDir::toNativeSeparators(QFileInfo(path).absolutePath());
    int error = 0;
    if (!writable(path, error)) {
        // EROFS means the whole file system is mounted read-only, so changing the file's rights
        // would not help; that case gets its own advice.
        if (error == EROFS)
            return QStringLiteral("файл %1 лежит на диске, открытом только для чтения: перенесите базу на диск "
                                  "с правом записи или подключите этот диск для записи")
                .arg(file);
        return QStringLiteral("нет прав на запись в файл %1: снимите с него атрибут «только чтение» "
                              "или дайте права на запись")
            .arg(file);
    }
    if (!writable(QFileInfo(path).absolutePath(), error))
        return QStringLiteral("нет прав на запись в папку %1 (в ней создаются служебные файлы базы -wal и "
                              "-journal): дайте права на запись в эту папку или перенесите базу в другую папку")
            .arg(folder);
    bool known = false;
    const unsigned long long room = freeBytes(QFileInfo(path).absolutePath(), known);
    // Free space that could not be read is not treated as a problem.
    if (known && room < kLeastFreeBytes)
        return QStringLiteral("диск заполнен (нет свободного места для папки %1): освободите место на диске").arg(folder);
    // Checked last: the file and folder look writable, yet the handle was opened for reading only.
    if (readOnlyHandle)
        return QStringLiteral("файл %1 открыт только для чтения: проверьте права на файл и папку").arg(file);
    return {};
}

QStringList requiredResultColumns()
{
    return {QStringLiteral("FI"),     QStringLiteral("Klass"),   QStringLiteral("Test"),
            QStringLiteral("Ocenka"), QStringLiteral("Data"),    QStringLiteral("predmet"),
            QStringLiteral("prav"),   QStringLiteral("results"), QStringLiteral("galka"),
            QStringLiteral("vremya"), QStringLiteral("proc"),    QStringLiteral("index")};
}

QString missingResultColumn(const QStringList &present)
{
    for (const QString &column : requiredResultColumns()) {
        // The comparison ignores case, so "fi" satisfies "FI"; the first absent column, in list
        // order, is the one reported.
        if (!present.contains(column, Qt::CaseInsensitive))
            return QStringLiteral("в таблице «result» нет столбца «%1»: эта база результатов повреждена или "
                                  "создана другой программой; создайте новую базу или восстановите её "
                                  "из резервной копии")
                .arg(column);
    }
    return {};
}

QString replacedFileMessage(const QString &path, DatabaseKind kind, const QString &reason)
{
    // The kind picks the word for the tests or the results database.
    return QStringLiteral("Файл базы данных %1 %2 удалён или заменён (%3); в него ничего не записано. "
                          "Верните файл базы на место или укажите путь к ней в настройках.")
        .arg(kind == DatabaseKind::Tests ? QStringLiteral("тестов") : QStringLiteral("результатов"),
             QDir::toNativeSeparators(path), reason);
}

} // namespace vorkast
