// The results list and a pupil's finish on a PostgreSQL server (VORKAST_BENCH_SERVER, a
// postgresql:// URI), each against the same work done with libpq directly.
#include "Bench.h"
#include "BenchData.h"

#include "data/Connection.h"
#include "data/DatabaseCopy.h"
#include "data/Query.h"
#include "testing/ResultRow.h"

#include <QElapsedTimer>
#include <QSqlQuery>

#include <libpq-fe.h>

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

using namespace vorkast;
using namespace vorkast::bench;

namespace {

// The same name appears as a literal in generateServer's DROP and CREATE statements, so both must
// change together.
const char *const kSchema = "vorkast_bench";

// The server URI with the benchmark's own schema first in the search path.
QString serverLocation()
{
    const QString base = qEnvironmentVariable("VORKAST_BENCH_SERVER");
    if (base.isEmpty())
        throw Skipped("set VORKAST_BENCH_SERVER to a postgresql:// URI");
    return base + (base.contains(QLatin1Char('?')) ? QLatin1Char('&') : QLatin1Char('?'))
        + QStringLiteral("options=-csearch_path%3D") + QLatin1String(kSchema);
}

using Link = std::unique_ptr<PGconn, decltype(&PQfinish)>;

Link connectDirect()
{
    // PQconnectdb returns a connection object even when it fails, so the status is checked; Link
    // calls PQfinish on every exit, including a throw.
    Link link(PQconnectdb(serverLocation().toUtf8().constData()), &PQfinish);
    if (PQstatus(link.get()) != CONNECTION_OK)
        throw std::runtime_error(PQerrorMessage(link.get()));
    return link;
}

void execDirect(PGconn *link, const char *sql)
{
    // The result is cleared when r goes out of scope; the error text is copied into the exception
    // before that happens.
    std::unique_ptr<PGresult, decltype(&PQclear)> r(PQexec(link, sql), &PQclear);
    const ExecStatusType s = PQresultStatus(r.get());
    // Both command and row results count as success; anything else throws.
    if (s != PGRES_COMMAND_OK && s != PGRES_TUPLES_OK)
        throw std::runtime_error(PQresultErrorMessage(r.get()));
}

// The generated files copied into the benchmark's schema on the server, when a server is named.
void generateServer(const QString &dir)
{
    // Without a server, the generator does nothing and leaves the local files alone.
    if (qEnvironmentVariableIsEmpty("VORKAST_BENCH_SERVER"))
        return;
    {
        // Connects with the bare URI, without the search path option, since the schema is dropped
        // and created again in this block; the braces close this link before the copy.
        Link link(PQconnectdb(qgetenv("VORKAST_BENCH_SERVER").constData()), &PQfinish);
        if (PQstatus(link.get()) != CONNECTION_OK)
            throw std::runtime_error(PQerrorMessage(link.get()));
        // CASCADE also removes the tables of an earlier run.
        execDirect(link.get(), "DROP SCHEMA IF EXISTS vorkast_bench CASCADE");
        execDirect(link.get(), "CREATE SCHEMA vorkast_bench");
    }
    // Copies the generated tests and results files, with serverLocation() given as both targets.
    copyDatabases({testsPath(dir), resultsPath(dir), serverLocation(), serverLocation()});
}

RegisterGenerator server("3-server", generateServer);

Register list("server_results_list", [](const QString &dir) {
    const QString location = serverLocation();
    Connection results(DatabaseKind::Results);
    results.open(location);
    Query adores(results, QStringLiteral("adores"), QStringLiteral("select * from result"), {QStringLiteral("FI")});
    Result r;
    r.ours = timed(3, [&] {
        // Each run replaces the statement, so every sample reads the ordered list again.
        adores.replaceStatement({QStringLiteral("select * from result"), QStringLiteral("order by FI")});
        if (adores.recordCount() != sizes(dir).results)
            throw std::runtime_error("wrong result count");
    });
    r.peakMb = peakMegabytes();
    // Closed before the direct connection, so the two reads do not overlap.
    adores.close();
    Link link = connectDirect();
    r.raw = timed(3, [&] {
        // The columns a list shows (the report is read on demand), every value touched once.
        std::unique_ptr<PGresult, decltype(&PQclear)> res(
            PQexec(link.get(), "SELECT \"index\", fi, klass, test, ocenka, data, predmet, prav, galka, vremya, proc "
                               "FROM result ORDER BY fi"),
            &PQclear);
        if (PQntuples(res.get()) != sizes(dir).results)
            throw std::runtime_error("wrong result count");
        // Into plain arrays: each column's texts in one buffer with their ends, no object per cell.
        std::vector<std::string> text(static_cast<size_t>(PQnfields(res.get())));
        std::vector<std::vector<std::uint32_t>> ends(text.size());
        for (int row = 0; row < PQntuples(res.get()); ++row) {
            for (int col = 0; col < PQnfields(res.get()); ++col) {
                const auto c = static_cast<size_t>(col);
                // Each column's values are appended to one string; `ends` keeps the running end of
                // each value, so values "ab" and "c" give text "abc" and ends {2, 3}.
                text[c].append(PQgetvalue(res.get(), row, col), static_cast<size_t>(PQgetlength(res.get(), row, col)));
                ends[c].push_back(static_cast<std::uint32_t>(text[c].size()));
            }
        }
        // Column 1 is fi; an empty name column means nothing was read.
        if (text.empty() || text[1].empty())
            throw std::runtime_error("nothing read");
    });
    return r;
});

Register finish("server_finish", [](const QString &) {
    const QString location = serverLocation();
    Connection results(DatabaseKind::Results);
    results.open(location);
    Query adores(results, QStringLiteral("adores"), QStringLiteral("select * from result"),
                 {QStringLiteral("index"), QStringLiteral("FI"), QStringLiteral("results")});
    ResultRow row;
    row.FI = QStringLiteral("Орлова Анна");
    row.Klass = QStringLiteral("7");
    row.Test = QStringLiteral("Дроби");
    row.Ocenka = QStringLiteral("5");
    row.Data = QStringLiteral("12.12.2026");
    row.vremya = QStringLiteral("10:14:03");
    row.prav = QStringLiteral("10 из 10");
    row.results = QByteArray(600, 'x');
    Result r;
    // The first finish after the program starts, as a pupil meets it: stored, then read back.
    QElapsedTimer t;
    t.start();
    // appendResultRow returns the new row's key, and the read-back selects that row alone.
    const qint64 key = appendResultRow(adores, row);
    adores.replaceStatement({QStringLiteral("select * from result"), QStringLiteral("where \"index\" = :key")},
                            {{QStringLiteral("key"), key}});
    if (adores.blob(QStringLiteral("results")) != row.results)
        throw std::runtime_error("report not read back");
    // A single sample, since only the first finish after the start is measured.
    r.ours = Timing::once(t.nsecsElapsed() / 1e6);
    r.peakMb = peakMegabytes();

    Link link = connectDirect();
    t.restart();
    const QByteArray report = row.results;
    const char *values[] = {"Орлова Анна", "7", "Дроби", "5", "12.12.2026", "10:14:03", "10 из 10", report.constData()};
    // Lengths are ignored for the seven text parameters; the report is sent as binary with its
    // exact 600 bytes.
    const int lengths[] = {0, 0, 0, 0, 0, 0, 0, static_cast<int>(report.size())};
    const int formats[] = {0, 0, 0, 0, 0, 0, 0, 1};
    std::unique_ptr<PGresult, decltype(&PQclear)> added(
        PQexecParams(link.get(),
                     "INSERT INTO result (fi, klass, test, ocenka, data, vremya, prav, results) "
                     "VALUES ($1, $2, $3, $4, $5, $6, $7, $8) RETURNING \"index\"",
                     8, nullptr, values, lengths, formats, 0),
        &PQclear);
    if (PQresultStatus(added.get()) != PGRES_TUPLES_OK)
        throw std::runtime_error(PQresultErrorMessage(added.get()));
    const QByteArray directKey(PQgetvalue(added.get(), 0, 0));
    const char *keyValue[] = {directKey.constData()};
    std::unique_ptr<PGresult, decltype(&PQclear)> back(
        PQexecParams(link.get(), "SELECT results FROM result WHERE \"index\" = $1", 1, nullptr, keyValue, nullptr,
                     nullptr, 1),
        &PQclear);
    if (PQntuples(back.get()) != 1 || PQgetlength(back.get(), 0, 0) != report.size())
        throw std::runtime_error("report not read back directly");
    r.raw = Timing::once(t.nsecsElapsed() / 1e6);

    // The two rows go again, so the list keeps its size for the next run.
    const QByteArray cleanup = "DELETE FROM result WHERE \"index\" IN (" + QByteArray::number(key) + ","
        + directKey + ")";
    execDirect(link.get(), cleanup.constData());
    return r;
});

} // namespace
