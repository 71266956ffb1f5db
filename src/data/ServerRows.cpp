/*
 * Reads a query's result from PostgreSQL through libpq straight into a RowStore.
 * positionalStatement rewrites :name placeholders outside quoted text into $1, $2..., listing each
 * distinct name's value once in order of first use. readServerRows sends the rewritten text and
 * values with PQexecParams and asks for every result column in text form. It then stores each cell
 * by its column's type: whole numbers and booleans as integers, bytea unescaped into bytes, and
 * everything else as UTF-8 text. A failure throws DataError with the server's message and sets
 * linkLost when the connection itself is down.
 */
#include "ServerRows.h"

#include "DataError.h"

#include <libpq-fe.h>

#include <memory>
#include <vector>

namespace vorkast {

namespace {

// Type numbers of the server's built-in types (pg_type.oid), fixed since long ago.
constexpr Oid kBool = 16;
constexpr Oid kBytea = 17;
constexpr Oid kInt8 = 20;
constexpr Oid kInt2 = 21;
constexpr Oid kInt4 = 23;

bool isNameChar(QChar c)
{
    // Letters and digits of any script count, so a placeholder name may hold non-Latin letters.
    return c.isLetterOrNumber() || c == QLatin1Char('_');
}

} // namespace

PositionalStatement positionalStatement(const QString &statement, const QVariantMap &named)
{
    PositionalStatement out;
    QStringList order;
    // While a quote is open, characters are copied unchanged, so a ':x' inside a string or quoted
    // name is never a placeholder.
    QChar quote;
    for (qsizetype i = 0; i < statement.size(); ++i) {
        const QChar c = statement.at(i);
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            out.text += c;
            continue;
        }
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            quote = c;
            out.text += c;
            continue;
        }
        // Either colon of a :: cast, as in value::text, is copied as it is and never starts a
        // placeholder.
        const bool cast = i + 1 < statement.size() && statement.at(i + 1) == QLatin1Char(':');
        const bool afterColon = i > 0 && statement.at(i - 1) == QLatin1Char(':');
        if (c == QLatin1Char(':') && !cast && !afterColon && i + 1 < statement.size() && isNameChar(statement.at(i + 1))) {
            qsizetype end = i + 1;
            while (end < statement.size() && isNameChar(statement.at(end)))
                ++end;
            // The name keeps its leading colon, so `named` must use keys such as ":tema"; a name
            // missing from the map yields an invalid QVariant, which is sent as NULL.
            const QString name = statement.mid(i, end - i);
            // A repeated name reuses its number: "a = :x OR b = :x AND c = :y" becomes "a = $1 OR
            // b = $1 AND c = $2" with two values.
            qsizetype index = order.indexOf(name);
            if (index < 0) {
                order << name;
                out.values << named.value(name);
                index = order.size() - 1;
            }
            out.text += QLatin1Char('$') + QString::number(index + 1);
            // The loop's ++i then resumes right after the name.
            i = end - 1;
            continue;
        }
        out.text += c;
    }
    return out;
}

void readServerRows(PGconn *link, const QString &statement, const QVariantMap &named, RowStore &store,
                    QStringList &columns, bool &linkLost)
{
    linkLost = false;
    const PositionalStatement p = positionalStatement(statement, named);
    std::vector<QByteArray> held;
    // `held` owns the encoded bytes that `values` points into, until PQexecParams has run; reserve
    // keeps the vector from reallocating while those pointers are taken.
    held.reserve(static_cast<size_t>(p.values.size()));
    std::vector<const char *> values;
    std::vector<int> lengths;
    std::vector<int> formats;
    for (const QVariant &v : p.values) {
        const bool bytes = v.typeId() == QMetaType::QByteArray;
        // A byte array goes in binary form (format 1) with its exact length, and every other value
        // as UTF-8 text (format 0); a null value becomes a null pointer, which the server reads as
        // SQL NULL.
        held.push_back(v.isNull() ? QByteArray() : bytes ? v.toByteArray() : v.toString().toUtf8());
        values.push_back(v.isNull() ? nullptr : held.back().constData());
        lengths.push_back(static_cast<int>(held.back().size()));
        formats.push_back(bytes ? 1 : 0);
    }
    const QByteArray sql = p.text.toUtf8();
    // No parameter types are given, so the server infers them, and the final 0 asks for text-form
    // results, which the switch below parses.
    std::unique_ptr<PGresult, decltype(&PQclear)> result(
        PQexecParams(link, sql.constData(), static_cast<int>(values.size()), nullptr, values.data(), lengths.data(),
                     formats.data(), 0),
        &PQclear);
    // A null result also fails this test; the message then comes from the connection instead of
    // the result.
    if (PQresultStatus(result.get()) != PGRES_TUPLES_OK) {
        linkLost = PQstatus(link) != CONNECTION_OK;
        const QString message = result ? QString::fromUtf8(PQresultErrorMessage(result.get()))
                                       : QString::fromUtf8(PQerrorMessage(link));
        throw DataError(message.trimmed());
    }
    PGresult *r = result.get();
    const int fields = PQnfields(r);
    columns.clear();
    std::vector<Oid> types;
    for (int f = 0; f < fields; ++f) {
        columns << QString::fromUtf8(PQfname(r, f));
        types.push_back(PQftype(r, f));
    }
    // The store and `columns` change only after a successful query, so a failure leaves the
    // earlier rows in place.
    store.reset(fields);
    const int rows = PQntuples(r);
    for (int row = 0; row < rows; ++row) {
        const int at = store.appendRow();
        for (int f = 0; f < fields; ++f) {
            // A null cell is skipped, keeping the null that appendRow put there.
            if (PQgetisnull(r, row, f))
                continue;
            const char *text = PQgetvalue(r, row, f);
            switch (types[static_cast<size_t>(f)]) {
            case kInt2:
            case kInt4:
            case kInt8:
                // int2, int4 and int8 arrive as plain decimal text and are parsed using the given
                // length.
                store.setInteger(at, f, QByteArrayView(text, PQgetlength(r, row, f)).toLongLong());
                break;
            case kBool:
                // A boolean arrives as 't' or 'f' and is stored as 1 or 0.
                store.setInteger(at, f, text[0] == 't' ? 1 : 0);
                break;
            case kBytea: {
                size_t length = 0;
                // In text form bytea arrives escaped, so PQunescapeBytea decodes it into a buffer
                // that PQfreemem releases after the bytes are copied into the store.
                std::unique_ptr<unsigned char, decltype(&PQfreemem)> bytes(
                    PQunescapeBytea(reinterpret_cast<const unsigned char *>(text), &length), &PQfreemem);
                store.set(at, f, QByteArray(reinterpret_cast<const char *>(bytes.get()), static_cast<qsizetype>(length)));
                break;
            }
            default:
                // Every other type, numeric, floats and dates included, is stored as the server's
                // own text.
                store.setUtf8(at, f, text, PQgetlength(r, row, f));
            }
        }
    }
}

} // namespace vorkast
