/*
 * Counts consecutive login failures and turns them into a wait measured from the last failure.
 */
#include "LoginThrottle.h"

#include <algorithm>

namespace vorkast {

int LoginThrottle::secondsLeft(const QDateTime &now) const
{
    if (!m_allowedFrom.isValid() || now >= m_allowedFrom)
        return 0;
    const qint64 ms = now.msecsTo(m_allowedFrom);
    // Rounds up: 1500 ms left gives (1500 + 999) / 1000 = 2 seconds.
    return static_cast<int>(std::min<qint64>((ms + 999) / 1000, kMaxDelaySeconds));
}

void LoginThrottle::failed(const QDateTime &now)
{
    ++m_failures;
    if (m_failures < kFreeFailures)
        return;
    // The fifth failure waits 1 s, the sixth 2, the tenth 32, capped to 30.
    const int doublings = std::min(m_failures - kFreeFailures, 5);  // 2^5 = 32 is past the cap already
    m_allowedFrom = now.addSecs(std::min(1 << doublings, kMaxDelaySeconds));
}

void LoginThrottle::succeeded()
{
    m_failures = 0;
    m_allowedFrom = QDateTime();
}

} // namespace vorkast
