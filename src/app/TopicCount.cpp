#include "TopicCount.h"

#include "data/Query.h"

namespace vorkast {

// The count a walk from the first row to the end would give, without moving the cursor row by
// row: each move would tell the grids over the query, which then scroll.
int countTopics(Query &temy)
{
    temy.open();
    const int count = temy.recordCount();
    temy.close();
    return count;
}

} // namespace vorkast
