#pragma once

#include <QString>

namespace vorkast {

class Connection;

// The sample tests, each with its questions, in one transaction.
void addDemoTests(Connection &tests);

// A first administrator; only a salted hash of the password is stored.
void addAdministrator(Connection &results, const QString &login, const QString &password);

// Creates the two database files: the tests database, with the sample tests when `demo`, and the
// results database with one administrator. Never overwrites: throws DataError when a file exists
// already, and removes what it made when a later step fails.
void createDatabases(const QString &testsPath, const QString &resultsPath, const QString &login,
                     const QString &password, bool demo);

} // namespace vorkast
