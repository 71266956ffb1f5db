#pragma once

#include <QString>

namespace vorkast {

// Creates the two database files (as `vorkast-admin init` does): the tests database, with the
// sample tests when `demo`, and the results database with one administrator whose password is
// stored as a salted hash. Never overwrites: throws DataError when a file exists already, and
// removes what it made when a later step fails.
void createDatabases(const QString &testsPath, const QString &resultsPath, const QString &login,
                     const QString &password, bool demo);

} // namespace vorkast
