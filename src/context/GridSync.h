#pragma once

class QTableView;

namespace vorkast {

class AppContext;
class QueryModel;

// Keeps a grid's current row and its query's current row in step, both ways. A row move
// that the query refuses (a pending change that cannot be stored) shows the error and puts
// the grid back on the query's row.
void syncGridWithQuery(AppContext &context, QTableView *view, QueryModel *model);

} // namespace vorkast
