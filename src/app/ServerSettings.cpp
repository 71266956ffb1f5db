/*
 * Opens PostgreSQL server databases, either to check them or to use them. A typed password is
 * added to the URI only for opening. The copies kept in config.path1, config.path2 and config.ini
 * are the bare serverUri, and the password goes to the PostgreSQL password file instead.
 */
#include "ServerSettings.h"

#include "context/AppContext.h"
#include "data/Connection.h"
#include "platform/PasswordFile.h"

namespace vorkast {

namespace {

// The URI with the typed password, for trying the server before the password is stored.
QString tryUri(const ServerAddress &address, const QString &password)
{
    const QString uri = serverUri(address);
    return password.isEmpty() ? uri : withCredentials(uri, address.user, password);
}

} // namespace

void checkServer(const ServerAddress &address, const QString &password)
{
    const QString uri = tryUri(address, password);
    // Both kinds open the same URI, so one server database must serve as both the tests and the
    // results database.
    Connection tests(DatabaseKind::Tests);
    tests.open(uri);
    Connection results(DatabaseKind::Results);
    results.open(uri);
}

QString connectToServer(AppContext &context, const ServerAddress &address, const QString &password)
{
    // Runs first so that a refused server throws before the password file, the program's
    // connections or config.ini are touched.
    checkServer(address, password);
    if (!password.isEmpty())
        rememberServerPassword(address.host, address.port, address.database, address.user, password);
    const QString uri = serverUri(address);
    const QString opened = password.isEmpty() ? uri : withCredentials(uri, address.user, password);
    context.ADOConnection1.open(opened);
    context.ADOConnection2.open(opened);
    context.config.path1 = uri;
    context.config.path2 = uri;
    const auto lookup = context.paths.configLookup();
    lookup.writeValue(QStringLiteral("ConnectionString"), QStringLiteral("Path1"), uri);
    // The returned value comes from the Path2 write: the path of the config file written.
    return lookup.writeValue(QStringLiteral("ConnectionString"), QStringLiteral("Path2"), uri);
}

} // namespace vorkast
