/*
 * Routes a pupil's attempt between the results database and two JSON folders on this PC, keyed by
 * attempt id. keep() and finish() try the database first and fall back to the journal or the
 * outbox. findUnfinished() and unfinished() merge both sources and hide any attempt whose result
 * already waits in the outbox. A timer calls sendWaiting() while the outbox holds anything.
 */
#include "AttemptKeeper.h"

#include "data/AttemptStore.h"
#include "data/Connection.h"
#include "data/DataError.h"

#include <QDir>

#include <algorithm>

namespace vorkast {

namespace {

constexpr int kRetryMs = 5000;

// Sorts descending by savedAt, so the first element is the most recently saved state.
bool newerFirst(const Attempt &a, const Attempt &b)
{
    return a.savedAt > b.savedAt;
}

} // namespace

AttemptKeeper::AttemptKeeper(Connection &results, const QString &localDir)
    : m_results(results)
    , m_journal(QDir(localDir).filePath(QStringLiteral("journal")))
    , m_outbox(QDir(localDir).filePath(QStringLiteral("outbox")))
{
    m_retry.setInterval(kRetryMs);
    connect(&m_retry, &QTimer::timeout, this, [this] { sendWaiting(); });
}

void AttemptKeeper::keep(const Attempt &attempt)
{
    try {
        AttemptStore(m_results).save(attempt);
    } catch (const DataError &) {
        // The database refused; the journal keeps this state under the attempt's id until a later
        // save reaches the database.
        m_journal.write(attempt.id, attempt.toJson());
        return;
    }
    // The database holds the newest state now; an older copy from a time it was away goes.
    if (m_journal.contains(attempt.id))
        m_journal.remove(attempt.id);
}

std::optional<Attempt> AttemptKeeper::findUnfinished(const QString &pupil, const QString &klass,
                                                     const QString &subject, const QString &topic) const
{
    QList<Attempt> found;
    try {
        // A closed database, or one that fails to read, is skipped and only the journal is
        // searched.
        if (m_results.isOpen()) {
            if (auto stored = AttemptStore(m_results).find(pupil, klass, subject, topic))
                found << *stored;
        }
    } catch (const DataError &) {
    }
    // The same id can turn up both in the database and in the journal; the sort below picks
    // whichever copy was saved later.
    for (const QJsonObject &json : m_journal.readAll()) {
        const Attempt a = Attempt::fromJson(json);
        if (a.pupil == pupil && a.klass == klass && a.subject == subject && a.topic == topic)
            found << a;
    }
    // A test already finished and waiting in the outbox is not offered again.
    found.removeIf([this](const Attempt &a) { return m_outbox.contains(a.id); });
    if (found.isEmpty())
        return std::nullopt;
    std::sort(found.begin(), found.end(), newerFirst);
    return found.first();
}

QList<Attempt> AttemptKeeper::unfinished() const
{
    // Unlike findUnfinished, a database error here reaches the caller. When an id is in both
    // places, the database's copy is kept and the journal's is skipped.
    QList<Attempt> all = AttemptStore(m_results).unfinished();
    for (const QJsonObject &json : m_journal.readAll()) {
        const Attempt a = Attempt::fromJson(json);
        const bool known = std::any_of(all.begin(), all.end(), [&a](const Attempt &b) { return b.id == a.id; });
        if (!known)
            all << a;
    }
    all.removeIf([this](const Attempt &a) { return m_outbox.contains(a.id); });
    std::sort(all.begin(), all.end(), newerFirst);
    return all;
}

void AttemptKeeper::discard(const QString &attemptId)
{
    AttemptStore(m_results).discard(attemptId);
    m_journal.remove(attemptId);
}

AttemptKeeper::Outcome AttemptKeeper::finish(const FinishedAttempt &finished)
{
    Outcome out;
    try {
        // A closed database is turned into the same failure as a refusal, so the result goes to
        // the outbox.
        if (!m_results.isOpen())
            throw DataError(QStringLiteral("база данных результатов не открыта"));
        out.key = AttemptStore(m_results).finish(finished);
        // The file alone then holds the result, for a copy taken between two tests.
        m_results.checkpoint();
    } catch (const DataError &e) {
        // Kept on this PC first; only then is the journal's copy of the attempt let go.
        m_outbox.write(finished.attemptId, finished.toJson());
        out.queued = true;
        out.reason = e.message();
        retryWhileWaiting();
        emit waitingChanged(waiting());
    }
    // Reached both after storing and after queuing; if the outbox write throws, this line is
    // skipped and the journal still holds the attempt.
    m_journal.remove(finished.attemptId);
    return out;
}

int AttemptKeeper::waiting() const
{
    return m_outbox.count();
}

int AttemptKeeper::sendWaiting()
{
    int sent = 0;
    const QList<QJsonObject> held = m_outbox.readAll();
    for (const QJsonObject &json : held) {
        const FinishedAttempt f = FinishedAttempt::fromJson(json);
        try {
            // Stops at the first closed or refusing database, leaving the rest for the next timer
            // tick; a result leaves the outbox only after it was stored.
            if (!m_results.isOpen())
                break;
            AttemptStore(m_results).finish(f);
        } catch (const DataError &) {
            break;
        }
        m_outbox.remove(f.attemptId);
        ++sent;
    }
    if (sent > 0)
        m_results.checkpoint();
    retryWhileWaiting();
    // Fires whenever there was something to send, even if nothing went.
    if (!held.isEmpty())
        emit waitingChanged(waiting());
    return sent;
}

void AttemptKeeper::retryWhileWaiting()
{
    if (waiting() > 0) {
        // start() would restart the interval, so an active timer is left running.
        if (!m_retry.isActive())
            m_retry.start();
    } else {
        m_retry.stop();
    }
}

} // namespace vorkast
