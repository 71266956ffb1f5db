#pragma once

namespace vorkast {

class Query;

// Opens the topics query on its statement, counts its rows and closes it.
int countTopics(Query &temy);

} // namespace vorkast
