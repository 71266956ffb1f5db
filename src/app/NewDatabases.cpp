/*
 * Makes the tests and results database files at two new paths, refusing if either path exists. It
 * then opens each file on its own connection to add the administrator and, on request, the sample
 * tests.
 */
#include "NewDatabases.h"

#include "DemoDatabase.h"

#include "data/Connection.h"
#include "data/DataError.h"
#include "data/DatabaseFile.h"

#include <QFile>

namespace vorkast {

void createDatabases(const QString &testsPath, const QString &resultsPath, const QString &login,
                     const QString &password, bool demo)
{
    for (const QString &path : {testsPath, resultsPath}) {
        if (QFile::exists(path))
            throw DataError(QStringLiteral("Файл %1 уже есть: он не будет заменён.").arg(path));
    }
    createDatabaseFile(testsPath, DatabaseKind::Tests);
    try {
        createDatabaseFile(resultsPath, DatabaseKind::Results);
        Connection tests(DatabaseKind::Tests);
        tests.open(testsPath);
        Connection results(DatabaseKind::Results);
        results.open(resultsPath);
        addAdministrator(results, login, password);
        if (demo)
            addDemoTests(tests);
    } catch (...) {
        // Both paths can be removed blindly because the check above proved neither existed before
        // this call. The try covers every step after the tests file exists.
        QFile::remove(testsPath);
        QFile::remove(resultsPath);
        throw;
    }
}

} // namespace vorkast
