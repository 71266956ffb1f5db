// One lab PC finishing a test: waits for the start signal (a file appearing), stores its result
// through the program's own append path and reads its report back. Prints "OK key" or "ERR text".
#include "data/Connection.h"
#include "data/Query.h"
#include "testing/ResultRow.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QThread>

#include <cstdio>
#include <exception>

using namespace vorkast;

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    // Exactly three arguments must follow the program name; exit code 2 marks a usage error, apart
    // from the 1 used for a failed run.
    if (args.size() != 4) {
        std::fprintf(stderr, "usage: lab-pupil LOCATION NAME GO_FILE\n");
        return 2;
    }
    const QString location = args.at(1);
    const QString name = args.at(2);
    QElapsedTimer waited;
    waited.start();
    // Polls every millisecond so that all pupils waiting on the same file start at almost the same
    // moment; after 60000 ms (one minute) without the file it gives up.
    while (!QFileInfo::exists(args.at(3))) {
        if (waited.elapsed() > 60000) {
            std::printf("ERR no start signal\n");
            return 1;
        }
        QThread::msleep(1);
    }
    try {
        Connection results(DatabaseKind::Results);
        results.open(location);
        Query adores(results, QStringLiteral("adores"), QStringLiteral("select * from result"),
                     {QStringLiteral("index"), QStringLiteral("FI"), QStringLiteral("results")});
        ResultRow row;
        row.FI = name;
        row.Klass = QStringLiteral("7");
        row.Test = QStringLiteral("Дроби");
        row.Ocenka = QStringLiteral("5");
        row.results = (QStringLiteral("Отчёт ученика ") + name + QStringLiteral("\r\n")).toUtf8();
        // The returned key is the one this process's row got through the program's own append
        // path, and it is what the parent compares across all pupils.
        const qint64 key = appendResultRow(adores, row);
        // Re-reads by key alone: one row whose report and FI match what this process wrote proves
        // that no other pupil's write landed under this key.
        adores.replaceStatement({QStringLiteral("select * from result"), QStringLiteral("where \"index\" = :key")},
                                {{QStringLiteral("key"), key}});
        if (adores.recordCount() != 1 || adores.blob(QStringLiteral("results")) != row.results
            || adores.text(QStringLiteral("FI")) != name) {
            std::printf("ERR read back another report for key %lld\n", static_cast<long long>(key));
            return 1;
        }
        std::printf("OK %lld\n", static_cast<long long>(key));
    } catch (const std::exception &e) {
        std::printf("ERR %s\n", e.what());
        return 1;
    }
    return 0;
}
