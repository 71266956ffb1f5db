/*
 * An open database answers with one COUNT(*), or 0 if no row comes back; with a closed one the
 * query is opened, counted and closed again.
 */
#include "TopicCount.h"

#include "data/Connection.h"
#include "data/Query.h"

#include <QSqlQuery>

namespace vorkast {

int countTopics(Connection &tests, Query &temy)
{
    if (!tests.isOpen()) {
        temy.open();
        const int count = temy.recordCount();
        temy.close();
        return count;
    }
    QSqlQuery q = tests.run(QStringLiteral("SELECT COUNT(*) FROM temy"));
    return q.next() ? q.value(0).toInt() : 0;
}

} // namespace vorkast
