/*
 * Reads a query's rows through the SQLite C API straight into a RowStore. It prepares the text,
 * binds the named values, records the column names and resets the store to that width. It then
 * steps through the rows, writing each cell by its SQLite storage type. The statement handle is
 * owned by a unique_ptr, so it is finalized on every exit, throws included.
 */
#include "LiteRows.h"

#include "DataError.h"

#include <QByteArray>

#include <sqlite3.h>

#include <memory>

namespace vorkast {

namespace {

using Statement = std::unique_ptr<sqlite3_stmt, decltype(&sqlite3_finalize)>;

// Uses the connection's latest error message, so it must run right after the failing call.
[[noreturn]] void fail(sqlite3 *db)
{
    throw DataError(QString::fromUtf8(sqlite3_errmsg(db)).trimmed());
}

// Integers and bools are bound as 64-bit integers, floats as doubles, byte arrays as blobs and
// every other type as its UTF-8 text; SQLITE_TRANSIENT makes SQLite copy the bytes, since the
// local QByteArray dies at the end of its case.
void bind(sqlite3 *db, sqlite3_stmt *s, int at, const QVariant &v)
{
    int rc = SQLITE_OK;
    if (v.isNull()) {
        rc = sqlite3_bind_null(s, at);
    } else {
        switch (v.typeId()) {
        case QMetaType::Int:
        case QMetaType::LongLong:
        case QMetaType::UInt:
        case QMetaType::ULongLong:
        case QMetaType::Bool:
            rc = sqlite3_bind_int64(s, at, v.toLongLong());
            break;
        case QMetaType::Double:
        case QMetaType::Float:
            rc = sqlite3_bind_double(s, at, v.toDouble());
            break;
        case QMetaType::QByteArray: {
            const QByteArray b = v.toByteArray();
            rc = sqlite3_bind_blob64(s, at, b.constData(), static_cast<sqlite3_uint64>(b.size()), SQLITE_TRANSIENT);
            break;
        }
        default: {
            const QByteArray t = v.toString().toUtf8();
            rc = sqlite3_bind_text64(s, at, t.constData(), static_cast<sqlite3_uint64>(t.size()), SQLITE_TRANSIENT,
                                     SQLITE_UTF8);
        }
        }
    }
    if (rc != SQLITE_OK)
        fail(db);
}

} // namespace

void readLiteRows(sqlite3 *db, const QString &statement, const QVariantMap &named, RowStore &store,
                  QStringList &columns)
{
    const QByteArray sql = statement.toUtf8();
    sqlite3_stmt *raw = nullptr;
    if (sqlite3_prepare_v2(db, sql.constData(), static_cast<int>(sql.size()), &raw, nullptr) != SQLITE_OK)
        fail(db);
    // SQLite reports success with no statement for text holding only whitespace or comments.
    if (!raw)
        throw DataError(QStringLiteral("Пустой запрос."));
    const Statement s(raw, &sqlite3_finalize);
    for (auto it = named.cbegin(); it != named.cend(); ++it) {
        // The key must carry the prefix as written, such as ":name". Keys that match no parameter
        // are skipped, and unbound parameters stay NULL.
        const int at = sqlite3_bind_parameter_index(raw, it.key().toUtf8().constData());
        if (at > 0)
            bind(db, raw, at, it.value());
    }
    const int fields = sqlite3_column_count(raw);
    columns.clear();
    for (int f = 0; f < fields; ++f)
        columns << QString::fromUtf8(sqlite3_column_name(raw, f));
    // The store is reset before stepping, so it has the result's width even when no row comes
    // back.
    store.reset(fields);
    int rc = SQLITE_ROW;
    while ((rc = sqlite3_step(raw)) == SQLITE_ROW) {
        const int at = store.appendRow();
        for (int f = 0; f < fields; ++f) {
            // The type is read per cell, not per column, since a SQLite column may hold mixed
            // types.
            switch (sqlite3_column_type(raw, f)) {
            case SQLITE_INTEGER:
                store.setInteger(at, f, sqlite3_column_int64(raw, f));
                break;
            case SQLITE_FLOAT:
                store.set(at, f, sqlite3_column_double(raw, f));
                break;
            case SQLITE_TEXT:
                store.setUtf8(at, f, reinterpret_cast<const char *>(sqlite3_column_text(raw, f)),
                              sqlite3_column_bytes(raw, f));
                break;
            case SQLITE_BLOB: {
                const void *bytes = sqlite3_column_blob(raw, f);
                store.set(at, f, QByteArray(static_cast<const char *>(bytes), sqlite3_column_bytes(raw, f)));
                break;
            }
            default:
                break;  // null, as appended
            }
        }
    }
    // On a step error the rows read so far are dropped, so the caller never gets a partial result.
    if (rc != SQLITE_DONE) {
        store.clear();
        fail(db);
    }
}

} // namespace vorkast
