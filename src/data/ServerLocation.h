#pragma once

#include <QSqlDatabase>
#include <QString>

namespace vorkast {

// A database location is either a SQLite file path or a PostgreSQL connection URI
// ("postgresql://user@host:port/dbname?..."), in libpq's syntax with all its parameters.
bool isServerLocation(const QString &location);

// Sets up `db` (a QPSQL connection, not yet open) from a connection URI. The password may be
// in the URI or, as for every PostgreSQL client, in libpq's password or service file. Throws
// DataError for a URI libpq cannot read.
void configureServer(QSqlDatabase &db, const QString &uri);

// The same server and database as another role: `user` and `password` replace the URI's own.
QString withCredentials(const QString &uri, const QString &user, const QString &password);

// True when a failure text from the server says that the login or password was wrong (as
// opposed to a server that cannot be reached).
bool isCredentialsFailure(const QString &failure);

// A server database as the settings panel asks for it (the password is kept elsewhere).
struct ServerAddress {
    QString host;
    int port = 5432;
    QString database;
    QString user;
};

// "postgresql://user@host:port/database", each part percent-encoded.
QString serverUri(const ServerAddress &address);
// The parts of a connection URI (empty parts when it names none).
ServerAddress serverAddress(const QString &uri);

// The URI without its password, for messages.
QString serverLabel(const QString &uri);

} // namespace vorkast
