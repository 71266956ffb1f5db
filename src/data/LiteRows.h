#pragma once

#include "RowStore.h"

#include <QString>
#include <QStringList>
#include <QVariantMap>

typedef struct sqlite3 sqlite3;

namespace vorkast {

// Runs a SELECT with ":name" values through SQLite's C API and puts its rows into `store`
// (reset to the result's columns, whose names go to `columns`): texts decoded straight into
// the store, numbers as numbers, no value object per cell. Throws DataError with SQLite's message.
void readLiteRows(sqlite3 *db, const QString &statement, const QVariantMap &named, RowStore &store,
                  QStringList &columns);

} // namespace vorkast
