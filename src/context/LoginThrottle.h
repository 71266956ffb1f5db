#pragma once

#include <QDateTime>

namespace vorkast {

// Slows down guessing at the login: after five failed attempts in a row each further attempt
// has to wait 1, 2, 4 … seconds (at most 30) after the last failure. A success starts afresh.
class LoginThrottle {
public:
    static constexpr int kFreeFailures = 5;
    static constexpr int kMaxDelaySeconds = 30;

    // Whole seconds (rounded up) until the next attempt is allowed at `now`; 0 when it is.
    int secondsLeft(const QDateTime &now) const;

    void failed(const QDateTime &now);
    void succeeded();

private:
    int m_failures = 0;
    QDateTime m_allowedFrom;
};

} // namespace vorkast
