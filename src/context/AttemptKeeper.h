#pragma once

#include "data/AttemptRecord.h"
#include "platform/JsonFolder.h"

#include <QObject>
#include <QTimer>

#include <optional>

namespace vorkast {

class Connection;

// Keeps a pupil's test from the first answer to the stored result. A test in progress goes to
// the results database, or to this PC's journal while the database is away; a finished test is
// stored at once, or kept in this PC's outbox and sent as soon as the database takes it.
class AttemptKeeper : public QObject {
    Q_OBJECT
public:
    AttemptKeeper(Connection &results, const QString &localDir);

    // Saves the attempt where it survives this PC; throws UserError only when neither the
    // database nor the journal takes it.
    void keep(const Attempt &attempt);
    // The newest unfinished attempt of this pupil, class, subject and topic, in the database or
    // in this PC's journal; none when the database cannot be read and the journal has none.
    std::optional<Attempt> findUnfinished(const QString &pupil, const QString &klass, const QString &subject,
                                          const QString &topic) const;
    // Unfinished attempts in the database (throws DataError) and the journal, newest first.
    QList<Attempt> unfinished() const;
    // Removes the attempt from the database (throws DataError) and the journal.
    void discard(const QString &attemptId);

    struct Outcome {
        qint64 key = 0;       // the stored row's key; 0 when queued or stored before
        bool queued = false;  // kept in the outbox
        QString reason;       // why the database did not take it
    };
    // Stores the finished test and closes its attempt, else keeps it in the outbox (throws
    // UserError only when the outbox too refuses it).
    Outcome finish(const FinishedAttempt &finished);

    // Results in the outbox.
    int waiting() const;
    // Sends what the outbox holds, one by one until the database refuses; returns how many
    // went. A result stored before is not stored again, and leaves the outbox.
    int sendWaiting();

signals:
    void waitingChanged(int count);

private:
    void retryWhileWaiting();

    Connection &m_results;
    JsonFolder m_journal;
    JsonFolder m_outbox;
    QTimer m_retry;
};

} // namespace vorkast
