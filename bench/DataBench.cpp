// Start-up and the full results list on large databases.
#include "Bench.h"
#include "BenchData.h"

#include "app/TopicCount.h"
#include "data/Connection.h"
#include "data/Query.h"

#include <QString>

#include <sqlite3.h>

#include <stdexcept>

using namespace vorkast;
using namespace vorkast::bench;

namespace {

// Each run opens both files and counts the topics anew, so all five runs include the cost of
// opening.
Register startup("startup", [](const QString &dir) {
    Result r;
    r.ours = timed(5, [&] {
        Connection results(DatabaseKind::Results), tests(DatabaseKind::Tests);
        results.open(resultsPath(dir));
        tests.open(testsPath(dir));
        Query temy(tests, QStringLiteral("ADOtemy"), QStringLiteral("select * from temy"),
                   {QStringLiteral("tema"), QStringLiteral("klass"), QStringLiteral("index"), QStringLiteral("predmet"),
                    QStringLiteral("vopr")});
        // countTopics must agree with the topic count that generate recorded.
        if (countTopics(tests, temy) != sizes(dir).topics)
            throw std::runtime_error("wrong topic count");
    });
    // The peak is read after our part and before the raw part's allocations.
    r.peakMb = peakMegabytes();
    // Raw opens the same two files but counts the topics with a single COUNT(*), reading no topic
    // rows.
    r.raw = timed(5, [&] {
        // Both files opened and the topics counted by one count(*), the lean way.
        sqlite3 *results = nullptr, *tests = nullptr;
        sqlite3_open_v2(resultsPath(dir).toUtf8().constData(), &results, SQLITE_OPEN_READWRITE, nullptr);
        sqlite3_open_v2(testsPath(dir).toUtf8().constData(), &tests, SQLITE_OPEN_READWRITE, nullptr);
        sqlite3_stmt *count = nullptr;
        sqlite3_prepare_v2(tests, "SELECT COUNT(*) FROM temy", -1, &count, nullptr);
        // -1 stands for no row returned, which fails the check below.
        const int topics = sqlite3_step(count) == SQLITE_ROW ? sqlite3_column_int(count, 0) : -1;
        sqlite3_finalize(count);
        sqlite3_close(tests);
        sqlite3_close(results);
        if (topics != sizes(dir).topics)
            throw std::runtime_error("wrong topic count");
    });
    return r;
});

Register resultsList("results_list", [](const QString &dir) {
    Connection results(DatabaseKind::Results);
    results.open(resultsPath(dir));
    // The query is built once; each timed run replaces its statement with the sorted one and
    // counts the records.
    Query adores(results, QStringLiteral("adores"), QStringLiteral("select * from result"), {QStringLiteral("FI")});
    Result r;
    r.ours = timed(3, [&] {
        adores.replaceStatement({QStringLiteral("select * from result"), QStringLiteral("order by FI")});
        // Every stored result must be listed.
        if (adores.recordCount() != sizes(dir).results)
            throw std::runtime_error("wrong result count");
    });
    r.peakMb = peakMegabytes();
    // Closed before the raw part runs.
    adores.close();
    r.raw = timed(3, [&] {
        // The "results" column (8) is the report, which a list does not show.
        if (rawRows(resultsPath(dir), QStringLiteral("select * from result order by FI"), 8) != sizes(dir).results)
            throw std::runtime_error("wrong result count");
    });
    return r;
});

} // namespace
