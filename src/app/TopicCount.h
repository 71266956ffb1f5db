#pragma once

namespace vorkast {

class Connection;
class Query;

// The number of topics: one count on the tests database, without reading the rows into the
// topics query (nor moving its cursor, which the grids over it would follow and scroll). With
// the database closed, the query's own open reports why.
int countTopics(Connection &tests, Query &temy);

} // namespace vorkast
