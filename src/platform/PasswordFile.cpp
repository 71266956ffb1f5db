/*
 * Writes or replaces one host, port, database and user line in the PostgreSQL password file. The
 * escaped fields build a key prefix; existing lines starting with it are dropped, the new line is
 * appended, and the whole file is rewritten through QSaveFile with owner-only permissions.
 */
#include "PasswordFile.h"

#include "ErrorGuard.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QStringList>

namespace vorkast {

namespace {

// A field of a password file line: ':' and '\' are escaped with '\'.
QString field(const QString &value)
{
    QString out = value;
    // Backslashes are doubled first so the ones added before ':' are not doubled again: "a:b\c"
    // becomes "a\:b\\c".
    out.replace(QLatin1Char('\\'), QLatin1String("\\\\")).replace(QLatin1Char(':'), QLatin1String("\\:"));
    return out;
}

} // namespace

QString rememberServerPassword(const QString &host, int port, const QString &database, const QString &user,
                               const QString &password)
{
    const QString path = qEnvironmentVariableIsSet("PGPASSFILE")
        ? qEnvironmentVariable("PGPASSFILE")
        : QDir::home().filePath(QStringLiteral(".pgpass"));
    // For host db, port 5432, database tests and user admin the key is "db:5432:tests:admin:"; the
    // trailing ':' keeps user "admin2" from matching.
    const QString key = QStringList{field(host), QString::number(port), field(database), field(user)}.join(
                            QLatin1Char(':'))
        + QLatin1Char(':');
    QStringList lines;
    QFile old(path);
    // A missing or unreadable file starts an empty list; blank lines are dropped.
    if (old.open(QIODevice::ReadOnly | QIODevice::Text)) {
        for (const QString &line : QString::fromUtf8(old.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
            if (!line.startsWith(key))
                lines << line;
        }
    }
    lines << key + field(password);
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly)) {
        throw UserError(QStringLiteral("Не удалось записать пароль в файл %1: %2")
                            .arg(QDir::toNativeSeparators(path), out.errorString()));
    }
    // libpq ignores a password file that others may read.
    out.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    out.write((lines.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8());
    if (!out.commit()) {
        throw UserError(QStringLiteral("Не удалось записать пароль в файл %1: %2")
                            .arg(QDir::toNativeSeparators(path), out.errorString()));
    }
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return path;
}

} // namespace vorkast
