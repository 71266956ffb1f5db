#pragma once

#include "Query.h"

#include <QObject>

namespace vorkast {

// Notes whether a query's rows are replaced (re-queried or closed) while the watch lives,
// for loops that walk the rows by their place in the list.
class ResetWatch {
public:
    explicit ResetWatch(Query &query)
        : m_connection(QObject::connect(&query, &Query::aboutToReset, [this] { m_changed = true; }))
    {
    }
    ~ResetWatch() { QObject::disconnect(m_connection); }
    ResetWatch(const ResetWatch &) = delete;
    ResetWatch &operator=(const ResetWatch &) = delete;

    bool changed() const { return m_changed; }

private:
    bool m_changed = false;
    QMetaObject::Connection m_connection;
};

} // namespace vorkast
