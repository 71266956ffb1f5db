/*
 * Turns a PostgreSQL connection URI into the settings of a Qt connection, and splits or rebuilds
 * such URIs for the settings panel and for messages. configureServer lets libpq parse the URI. It
 * copies host, port, database, user and password into the QSqlDatabase's own fields and passes
 * every other parameter on as quoted connect options, adding a five-second connect time-out when
 * the URI sets none. The other functions work on the URI with QUrl alone, and none of them opens a
 * connection.
 */
#include "ServerLocation.h"

#include "DataError.h"

#include <QStringList>
#include <QUrl>
#include <QUrlQuery>

#include <libpq-fe.h>

#include <memory>

namespace vorkast {

bool isServerLocation(const QString &location)
{
    // Both URI schemes are recognized in any letter case, and any other text counts as not a
    // server location.
    return location.startsWith(QLatin1String("postgresql://"), Qt::CaseInsensitive)
        || location.startsWith(QLatin1String("postgres://"), Qt::CaseInsensitive);
}

namespace {

// A value of a libpq "key=value" option, quoted so that blanks and quotes survive.
QString optionValue(const QString &value)
{
    // Backslashes are doubled before quotes are escaped, so the backslash added for a quote is not
    // doubled again: it's becomes 'it\'s' and a\b becomes 'a\\b'.
    QString v = value;
    v.replace(QLatin1Char('\\'), QLatin1String("\\\\")).replace(QLatin1Char('\''), QLatin1String("\\'"));
    return QLatin1Char('\'') + v + QLatin1Char('\'');
}

} // namespace

void configureServer(QSqlDatabase &db, const QString &uri)
{
    // On failure PQconninfoParse returns null and may set `error` to a message that must be freed
    // with PQfreemem, which happens before the throw; the unique_ptr frees the parsed options on
    // every path.
    char *error = nullptr;
    const QByteArray utf8 = uri.toUtf8();
    std::unique_ptr<PQconninfoOption, decltype(&PQconninfoFree)> options(PQconninfoParse(utf8.constData(), &error),
                                                                           &PQconninfoFree);
    if (!options) {
        const QString reason = error ? QString::fromUtf8(error).trimmed() : QStringLiteral("нет памяти");
        PQfreemem(error);
        throw DataError(QStringLiteral("Неверный адрес сервера базы данных %1: %2").arg(serverLabel(uri), reason));
    }
    QStringList extra;
    bool timeout = false;
    // The options array ends at an entry with a null keyword, and entries the URI did not set have
    // a null value and are skipped.
    for (const PQconninfoOption *o = options.get(); o->keyword; ++o) {
        if (!o->val)
            continue;
        const QByteArray key(o->keyword);
        const QString value = QString::fromUtf8(o->val);
        // Both host and hostaddr fill the one host name, so when both are set, the one that comes
        // later in the array is kept.
        if (key == "host" || key == "hostaddr")
            db.setHostName(value);
        else if (key == "port")
            db.setPort(value.toInt());
        else if (key == "dbname")
            db.setDatabaseName(value);
        else if (key == "user")
            db.setUserName(value);
        else if (key == "password")
            db.setPassword(value);
        else {
            // Qt joins the options with blanks after turning ';' into a blank: keep values quoted.
            extra << QString::fromLatin1(key) + QLatin1Char('=') + optionValue(value);
            // A time-out given in the URI is passed on as it is and suppresses the default added
            // below.
            timeout = timeout || key == "connect_timeout";
        }
    }
    // An unreachable server is reported in seconds, not after the system's TCP time-out.
    if (!timeout)
        extra << QStringLiteral("connect_timeout=5");
    // Example: ?sslmode=require&application_name=my%20app gives sslmode='require'
    // application_name='my app' connect_timeout=5.
    db.setConnectOptions(extra.join(QLatin1Char(' ')));
}

QString withCredentials(const QString &uri, const QString &user, const QString &password)
{
    // User and password given as query parameters are removed, so the user-info part set from the
    // arguments is the only one, while other query parameters stay; FullyEncoded percent-encodes
    // the new credentials.
    QUrl url(uri);
    QUrlQuery query(url);
    query.removeAllQueryItems(QStringLiteral("user"));
    query.removeAllQueryItems(QStringLiteral("password"));
    url.setQuery(query);
    url.setUserName(user);
    url.setPassword(password);
    return url.toString(QUrl::FullyEncoded);
}

// Matches English server texts by substring only; any other failure, including a translated
// message, counts as not a credentials failure.
bool isCredentialsFailure(const QString &failure)
{
    return failure.contains(QLatin1String("password authentication failed"))
        || failure.contains(QLatin1String("authentication failed for user"))
        || (failure.contains(QLatin1String("role \"")) && failure.contains(QLatin1String("does not exist")))
        || failure.contains(QLatin1String("no password supplied"));
}

QString serverUri(const ServerAddress &address)
{
    QUrl url;
    url.setScheme(QStringLiteral("postgresql"));
    url.setUserName(address.user);
    url.setHost(address.host);
    url.setPort(address.port);
    url.setPath(QLatin1Char('/') + address.database);
    return url.toString(QUrl::FullyEncoded);
}

ServerAddress serverAddress(const QString &uri)
{
    const QUrl url(uri);
    ServerAddress a;
    a.host = url.host();
    a.port = url.port(5432);
    a.database = url.path().mid(1);
    a.user = url.userName();
    return a;
}

QString serverLabel(const QString &uri)
{
    QUrl url(uri);
    // For a text QUrl cannot parse, only what follows the last '@' is kept, which cuts off a
    // user:password@ prefix.
    if (!url.isValid())
        return uri.section(QLatin1Char('@'), -1);
    url.setPassword(QString());
    return url.toString(QUrl::RemovePassword);
}

} // namespace vorkast
