#pragma once

#include "data/AttemptRecord.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

namespace vorkast {

class Query;

// "dd.mm.yyyy" and "hh:mm:ss" (24-hour) of a moment.
QString resultDateText(const QDateTime &moment);
QString resultTimeText(const QDateTime &moment);

// "7 из 10".
QString correctOfText(int correct, int count);

// Appends the row through `adores` (opened on its current statement's table, without reading
// its rows, when inactive), leaves the query inactive and returns the new row's key. Throws DataError.
qint64 appendResultRow(Query &adores, const ResultRow &row);

} // namespace vorkast
