#pragma once

#include "RowStore.h"

#include <QString>
#include <QStringList>
#include <QVariantMap>

typedef struct pg_conn PGconn;

namespace vorkast {

// ":name" placeholders as the server's "$1", "$2"... with the values in that order.
struct PositionalStatement {
    QString text;
    QVariantList values;
};
PositionalStatement positionalStatement(const QString &statement, const QVariantMap &named);

// Runs a SELECT on the server through libpq and puts its rows into `store` (reset to the
// result's columns, whose names go to `columns`): texts decoded straight into the store and
// whole numbers read as numbers, with no value object per cell, so a large list reads at
// close to the client library's own speed. Throws DataError with the server's message;
// `linkLost` tells whether the connection itself was gone.
void readServerRows(PGconn *link, const QString &statement, const QVariantMap &named, RowStore &store,
                    QStringList &columns, bool &linkLost);

} // namespace vorkast
