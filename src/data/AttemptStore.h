#pragma once

#include "AttemptRecord.h"

#include <QList>

#include <optional>

namespace vorkast {

class Connection;

// Tests in progress and finished tests in the results database (tables attempts, answers and
// result). Every method throws DataError when the database does not take the statement.
class AttemptStore {
public:
    explicit AttemptStore(Connection &results) : m_c(results) {}

    // Writes the whole attempt (added or replaced) in one statement.
    void save(const Attempt &attempt);
    // The most recently saved unfinished attempt of this pupil, class, subject and topic.
    std::optional<Attempt> find(const QString &pupil, const QString &klass, const QString &subject,
                                const QString &topic) const;
    // Every unfinished attempt, the most recent first.
    QList<Attempt> unfinished() const;
    void discard(const QString &attemptId);

    // In one transaction: adds the result row and the answers and closes the attempt. Returns the
    // new row's key, or 0 when a row of this attempt was stored before (then nothing is added).
    qint64 finish(const FinishedAttempt &finished);

private:
    Connection &m_c;
};

} // namespace vorkast
