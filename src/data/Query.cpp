/*
 * Runs one SELECT and keeps its whole result in a RowStore, shows a chosen subset and order of
 * those rows, and writes single-row changes back to the database. Opening goes openRows →
 * prepareColumns → readStoredRows → takeColumns → finishOpen. m_order maps shown positions to
 * store rows, and m_held keeps every row the statement gave, so sorting and prefix filtering never
 * query again. Edits happen in m_buffer after insert() or edit() and reach the database only in
 * post(). Each change to m_order is wrapped in aboutToReset and reset, so views can let go of old
 * positions.
 */
#include "Query.h"

#include "Connection.h"
#include "DataError.h"
#include "TextMatch.h"

#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>

namespace vorkast {

namespace {

// A table must have this column for prepareColumns to treat the statement as that table's; the
// UPDATE, DELETE and blob reads below name the same column literally.
const QString kKey = QStringLiteral("index");

// The types that integer() and boolean() convert directly; any other type, text included, is
// parsed from its string form. Bool counts as a number, so true reads as 1.
bool isNumber(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Bool:
        return true;
    default:
        return false;
    }
}

} // namespace

// The statement starts as the design statement alone. The query closes itself when the connection
// announces it is closing, so no rows outlive the connection.
Query::Query(Connection &connection, const QString &name, const QString &designStatement, const QStringList &fields,
             QObject *parent)
    : QObject(parent)
    , m_connection(connection)
    , m_designStatement(designStatement)
    , m_fields(fields)
    , m_sql{designStatement}
{
    setObjectName(name);
    connect(&m_connection, &Connection::aboutToClose, this, &Query::close);
}

void Query::clearSql()
{
    m_sql.clear();
    m_bindings.clear();
}

void Query::addSql(const QString &line)
{
    m_sql << line;
}

void Query::bindValue(const QString &placeholder, const QVariant &value)
{
    // Placeholders are stored with a leading colon, so "grade" and ":grade" name the same binding
    // and a later bind replaces an earlier one.
    m_bindings.insert(placeholder.startsWith(QLatin1Char(':')) ? placeholder : QLatin1Char(':') + placeholder, value);
}

void Query::replaceStatement(const QStringList &lines, const QVariantMap &values)
{
    // This must come first: openRows returns at once on an active query, so without it the new
    // text would never be read.
    close();
    clearSql();
    for (const QString &line : lines)
        addSql(line);
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        bindValue(it.key(), it.value());
    open();
}

void Query::setActive(bool active)
{
    // setActive(true) on an open query does nothing, so its rows are not read again.
    if (active && !isActive())
        open();
    else if (!active)
        close();
}

// "select * from T ..." becomes a select of T's columns without its blobs, which are read on demand.
void Query::prepareColumns(QString &statement)
{
    // Captures the table name, quoted or not, and the tail after it. For example, "select * from
    // Pupils\nwhere x = 1" gives "Pupils" and "\nwhere x = 1". DotMatchesEverything lets the tail
    // span the joined lines.
    static const QRegularExpression re(QStringLiteral(R"re(^\s*select\s*\*\s*from\s+"?(\w+)"?(\s.*)?$)re"),
                                       QRegularExpression::CaseInsensitiveOption
                                           | QRegularExpression::DotMatchesEverythingOption);
    // Cleared first, so a statement that does not match, or a table without an "index" column, is
    // handled as a statement with no single table: its columns come from the result, and no row
    // can be added, changed or deleted.
    m_table.clear();
    const auto match = re.match(statement);
    if (!match.hasMatch())
        return;
    QStringList columns;
    QVector<bool> lazy;
    bool hasKey = false;
    for (const Connection::TableColumn &c : m_connection.tableColumns(match.captured(1))) {
        columns << c.name;
        lazy << c.blob;
        hasKey = hasKey || c.name == kKey;
    }
    if (columns.isEmpty() || !hasKey)
        return;  // unknown table: let the database report it
    m_table = match.captured(1);
    m_columns = columns;
    m_lazy = lazy;
    QStringList selected;
    for (int i = 0; i < columns.size(); ++i)
        selected << (lazy[i] ? QStringLiteral("NULL") : m_connection.identifier(columns[i]));
    m_selectAll = QStringLiteral("SELECT ") + selected.join(QLatin1Char(',')) + QStringLiteral(" FROM ")
        + m_connection.identifier(m_table);
    // The statement's tail, such as WHERE or ORDER BY, follows the explicit column list unchanged.
    statement = m_selectAll + match.captured(2);
}

void Query::open()
{
    openRows(true);
}

void Query::openForAppend()
{
    openRows(false);
}

void Query::openRows(bool withRows)
{
    if (isActive())
        return;
    QString statement = m_sql.join(QLatin1Char('\n'));
    // Cleared because prepareColumns sets these only for a single table; otherwise takeColumns
    // fills them from the result.
    m_columns.clear();
    m_lazy.clear();
    prepareColumns(statement);

    statement = m_connection.adapt(statement);
    // Rows are appended by key without reading the others: the table's columns, no rows.
    const bool empty = !withRows && !m_table.isEmpty();
    // The append form uses m_selectAll as built, without bindings, because WHERE 1 = 0 needs none.
    // For a statement with no single table, m_table is empty, so openForAppend reads every row
    // just as open() does.
    readStoredRows(empty ? m_selectAll + QStringLiteral(" WHERE 1 = 0") : statement, empty ? QVariantMap() : m_bindings);
}

// Opening and prefix filtering both end here. The sort text is dropped because m_order is back in
// statement order, and the blob cache is forgotten. The first row is current with bof set, and eof
// is set only when there are no rows.
void Query::finishOpen()
{
    m_state = State::Browse;
    m_sort.clear();
    m_blobKey = -1;
    m_current = m_order.empty() ? -1 : 0;
    m_bof = true;
    m_eof = m_order.empty();
    emit reset();
    emit currentChanged(m_current);
}

// The result's columns (when the statement is not one table's) must hold every field of the query.
void Query::takeColumns(const QStringList &resultColumns)
{
    // For a single table, the columns already come from the table's description, and the result's
    // names are not used.
    if (m_table.isEmpty()) {
        m_columns = resultColumns;
        m_lazy = QVector<bool>(m_columns.size(), false);
    }
    for (const QString &field : m_fields) {
        if (!m_columns.contains(field, Qt::CaseInsensitive))
            throw DataError(QStringLiteral("%1: поле «%2» не найдено.").arg(objectName(), field));
    }
    // This match is exact, unlike the case-insensitive field check above. The value is -1 without
    // an "index" column, and key() then reads 0.
    m_keyColumn = m_columns.indexOf(kKey);
}

// The rows are read by the engine's client library straight into a store of their own, which
// replaces the shown rows once complete.
void Query::readStoredRows(const QString &statement, const QVariantMap &bindings)
{
    // Rows go into a local store first, so if readRows or takeColumns throws, the shown rows and
    // the views are untouched.
    RowStore rows;
    QStringList names;
    m_connection.readRows(statement, bindings, rows, names);
    takeColumns(names);

    emit aboutToReset();
    m_store = std::move(rows);
    // The shown order starts as the store's order, 0 to n-1, and the held list copies it.
    m_order.resize(static_cast<size_t>(m_store.rowCount()));
    for (size_t i = 0; i < m_order.size(); ++i)
        m_order[i] = static_cast<int>(i);
    m_held = m_order;
    ++m_generation;
    finishOpen();
}

void Query::close()
{
    if (!isActive())
        return;
    emit aboutToReset();
    m_state = State::Inactive;
    m_store.clear();
    // Swapping with empty vectors frees their memory, which clear() would keep.
    std::vector<int>().swap(m_order);
    std::vector<int>().swap(m_held);
    ++m_generation;
    m_current = -1;
    m_bof = m_eof = true;
    m_sort.clear();
    m_blobKey = -1;
    m_blobValue.clear();
    emit reset();
    emit currentChanged(-1);
}

void Query::requireActive() const
{
    if (!isActive())
        throw DataError(QStringLiteral("%1: операция невозможна, набор данных закрыт.").arg(objectName()));
}

void Query::requireRow() const
{
    requireActive();
    if (m_current < 0)
        throw DataError(QStringLiteral("%1: нет текущей записи.").arg(objectName()));
}

void Query::checkBrowse()
{
    // Moving while a row is being edited or inserted writes it first, so navigation can run SQL
    // and can throw from post().
    if (m_state == State::Edit || m_state == State::Insert)
        post();
}

void Query::setCurrent(int row)
{
    // Views hear currentChanged only when the row actually changes.
    if (row == m_current)
        return;
    m_current = row;
    emit currentChanged(row);
}

void Query::first()
{
    requireActive();
    checkBrowse();
    setCurrent(m_order.empty() ? -1 : 0);
    m_bof = true;
    m_eof = m_order.empty();
}

void Query::last()
{
    requireActive();
    checkBrowse();
    setCurrent(recordCount() - 1);
    m_eof = true;
    m_bof = m_order.empty();
}

void Query::next()
{
    requireActive();
    checkBrowse();
    // At the last row the first next() only sets eof; further calls return here. With 3 rows and
    // row 2 current, next() leaves row 2 current and sets eof.
    if (m_eof)
        return;
    m_bof = false;
    if (m_current + 1 < recordCount())
        setCurrent(m_current + 1);
    else
        m_eof = true;
}

void Query::prior()
{
    requireActive();
    checkBrowse();
    // The mirror of next(): at row 0 the first prior() only sets bof.
    if (m_bof)
        return;
    m_eof = false;
    if (m_current > 0)
        setCurrent(m_current - 1);
    else
        m_bof = true;
}

void Query::setCurrentRow(int row)
{
    requireActive();
    if (row < 0 || row >= recordCount())
        return;
    // Choosing the row already current keeps its edit open; only a move to another row posts it.
    if (row != m_current)
        checkBrowse();
    m_bof = m_eof = false;
    setCurrent(row);
}

int Query::columnIndex(const QString &name) const
{
    for (int i = 0; i < m_columns.size(); ++i) {
        if (m_columns[i].compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

int Query::requireColumn(const QString &name) const
{
    requireActive();
    const int c = columnIndex(name);
    if (c < 0)
        throw DataError(QStringLiteral("%1: поле «%2» не найдено.").arg(objectName(), name));
    return c;
}

bool Query::hasField(const QString &name) const
{
    return columnIndex(name) >= 0;
}

QVariant Query::cell(int row, int column) const
{
    if (row < 0 || row >= recordCount() || column < 0 || column >= m_columns.size())
        return {};
    // While a row is being edited or inserted, the changed columns of the current row show the
    // buffered values. Blob columns otherwise read null, because the store holds NULL for them.
    if (m_state != State::Browse && row == m_current && m_modified.value(column))
        return m_buffer[column];
    return m_store.get(storageRow(row), column);
}

QStringView Query::textView(int row, int column, QString &scratch) const
{
    if (row < 0 || row >= recordCount() || column < 0 || column >= m_columns.size()) {
        scratch.clear();
        return scratch;
    }
    // The fast path returns a view into the store's text for the column. A row under edit, or a
    // cell that is not text, is converted into `scratch` instead: bytes as UTF-8, and null as an
    // empty string.
    if (m_state == State::Browse || row != m_current) {
        const int stored = storageRow(row);
        if (m_store.isText(stored, column))
            return m_store.textAt(stored, column);
    }
    const QVariant v = cell(row, column);
    if (v.typeId() == QMetaType::QByteArray)
        scratch = QString::fromUtf8(v.toByteArray());
    else
        scratch = v.isNull() ? QString() : v.toString();
    return scratch;
}

// A one-entry cache keyed by the row's "index" and the column, so repeated reads of one blob run a
// single query. post(), remove(), opening and filtering reset it.
QVariant Query::loadBlob(int row, int column) const
{
    const qint64 k = m_store.integer(storageRow(row), m_keyColumn);
    if (k == m_blobKey && column == m_blobColumn)
        return m_blobValue;
    QSqlQuery q = m_connection.run(QStringLiteral("SELECT %1 FROM %2 WHERE \"index\" = ?")
                                       .arg(m_connection.identifier(m_columns[column]), m_connection.identifier(m_table)),
                                   {k});
    QVariant v = q.next() ? q.value(0) : QVariant();
    m_blobKey = k;
    m_blobColumn = column;
    m_blobValue = v;
    return v;
}

QVariant Query::value(const QString &name) const
{
    const int c = requireColumn(name);
    // A new row reads only from the buffer, so columns not set yet read null even though the
    // database fills in defaults at post().
    if (m_state == State::Insert)
        return m_buffer[c];
    if (m_current < 0)
        return {};
    if (m_state == State::Edit && m_modified[c])
        return m_buffer[c];
    // Blob columns not changed in the edit are fetched from the database, never from the store.
    if (m_lazy[c])
        return loadBlob(m_current, c);
    return m_store.get(storageRow(m_current), c);
}

QString Query::text(const QString &name) const
{
    const QVariant v = value(name);
    if (v.isNull())
        return {};
    if (v.typeId() == QMetaType::QByteArray)
        return QString::fromUtf8(v.toByteArray());
    return v.toString();
}

int Query::integer(const QString &name) const
{
    const QVariant v = value(name);
    if (v.isNull())
        return 0;
    if (isNumber(v))
        return v.toInt();
    bool ok = false;
    // Text is trimmed before parsing: " 12 " gives 12, while "12a" throws.
    const int n = v.toString().trimmed().toInt(&ok);
    if (!ok)
        throw DataError(QStringLiteral("«%1» не является целым числом.").arg(v.toString()));
    return n;
}

bool Query::boolean(const QString &name) const
{
    const QVariant v = value(name);
    if (v.isNull())
        return false;
    if (isNumber(v))
        return v.toLongLong() != 0;
    const QString s = v.toString().trimmed();
    // Only "1" and "true", in any case, count as true for text; "yes" or "2" stored as text read
    // false, while the number 2 reads true.
    return s == QLatin1String("1") || s.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
}

QByteArray Query::blob(const QString &name) const
{
    const QVariant v = value(name);
    if (v.typeId() == QMetaType::QString)
        return v.toString().toUtf8();
    return v.toByteArray();
}

qint64 Query::key() const
{
    // A row being inserted has no key until post(), so this also gives 0 during insert.
    if (!isActive() || m_current < 0 || m_keyColumn < 0 || m_state == State::Insert)
        return 0;
    return m_store.integer(storageRow(m_current), m_keyColumn);
}

void Query::insert()
{
    requireActive();
    checkBrowse();
    if (m_table.isEmpty())
        throw DataError(QStringLiteral("%1: в этот набор данных нельзя добавлять записи.").arg(objectName()));
    // The file is checked before the buffer is set up, so a missing or replaced file fails before
    // any value is taken.
    m_connection.verifyFile();
    // Every column starts null and unchanged, so post() writes only the columns that setValue
    // touched.
    m_buffer = QVector<QVariant>(m_columns.size());
    m_modified = QVector<bool>(m_columns.size(), false);
    m_state = State::Insert;
}

void Query::edit()
{
    requireRow();
    // A second edit() keeps the buffer, so values set earlier are not lost.
    if (m_state == State::Edit)
        return;
    checkBrowse();
    if (m_table.isEmpty())
        throw DataError(QStringLiteral("%1: этот набор данных нельзя изменять.").arg(objectName()));
    m_connection.verifyFile();
    m_buffer = QVector<QVariant>(m_columns.size());
    for (int i = 0; i < m_columns.size(); ++i)
        m_buffer[i] = m_store.get(storageRow(m_current), i);
    m_modified = QVector<bool>(m_columns.size(), false);
    m_state = State::Edit;
}

void Query::setValue(const QString &name, const QVariant &value)
{
    const int c = requireColumn(name);
    if (m_state != State::Edit && m_state != State::Insert)
        throw DataError(QStringLiteral("%1: набор данных не в режиме редактирования.").arg(objectName()));
    // Rows are addressed by this key in UPDATE and DELETE, so it cannot be changed.
    if (c == m_keyColumn)
        throw DataError(QStringLiteral("%1: поле «%2» нельзя изменять.").arg(objectName(), name));
    // Yes/no columns hold 0 and 1 in every engine.
    m_buffer[c] = value.typeId() == QMetaType::Bool ? QVariant(value.toBool() ? 1 : 0) : value;
    m_modified[c] = true;
}

// Reads a row just added (with its defaults) into the store, blobs left to be read on demand.
void Query::readRowInto(qint64 key, int row)
{
    QStringList selected;
    for (int i = 0; i < m_columns.size(); ++i)
        selected << (m_lazy[i] ? QStringLiteral("NULL") : m_connection.identifier(m_columns[i]));
    QSqlQuery q = m_connection.run(QStringLiteral("SELECT %1 FROM %2 WHERE \"index\" = ?")
                                       .arg(selected.join(QLatin1Char(',')), m_connection.identifier(m_table)),
                                   {key});
    if (q.next()) {
        for (int i = 0; i < m_columns.size(); ++i)
            m_store.set(row, i, q.value(i));
    } else if (m_keyColumn >= 0) {
        m_store.set(row, m_keyColumn, key);
    }
}

void Query::post()
{
    if (m_state != State::Edit && m_state != State::Insert)
        return;
    // The file may have been deleted or replaced since insert() or edit().
    m_connection.verifyFile();
    QStringList names;
    QVariantList values;
    for (int i = 0; i < m_columns.size(); ++i) {
        if (m_modified[i]) {
            names << m_connection.identifier(m_columns[i]);
            values << m_buffer[i];
        }
    }
    if (m_state == State::Insert) {
        // With no column set, the row is made from the table's defaults alone.
        QString sql = names.isEmpty()
            ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(m_connection.identifier(m_table))
            : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                  .arg(m_connection.identifier(m_table), names.join(QLatin1Char(',')),
                       QStringList(names.size(), QStringLiteral("?")).join(QLatin1Char(',')));
        const bool server = m_connection.engine() == Engine::PostgreSQL;
        if (server)
            sql += QStringLiteral(" RETURNING \"index\"");  // the server gives no last insert id
        QSqlQuery q = m_connection.run(sql, values);
        // Other engines report the new key through lastInsertId.
        const qint64 newKey = server ? (q.next() ? q.value(0).toLongLong() : 0) : q.lastInsertId().toLongLong();
        // The new row goes to the end of the store, of the shown rows and of the held rows, so it
        // shows last whatever the current order.
        const int row = m_store.appendRow();
        readRowInto(newKey, row);
        emit aboutToReset();
        m_order.push_back(row);
        m_held.push_back(row);
        m_state = State::Browse;
        m_bof = m_eof = false;
        m_current = recordCount() - 1;
        emit reset();
        emit currentChanged(m_current);
        return;
    }
    // The key is read before leaving Edit state; key() would give 0 during Insert, but that branch
    // has returned already.
    const qint64 k = key();
    // With nothing changed, no UPDATE runs and the row just returns to browsing.
    if (!names.isEmpty()) {
        QStringList sets;
        for (const QString &n : names)
            sets << n + QStringLiteral(" = ?");
        m_connection.run(QStringLiteral("UPDATE %1 SET %2 WHERE \"index\" = ?")
                             .arg(m_connection.identifier(m_table), sets.join(QLatin1Char(','))),
                         values + QVariantList{k});
        const int row = storageRow(m_current);
        for (int i = 0; i < m_columns.size(); ++i) {
            // Blob columns stay null in the store; instead the cache for this key is dropped, so
            // the next read asks the database again.
            if (m_modified[i] && !m_lazy[i])
                m_store.set(row, i, m_buffer[i]);
        }
        if (k == m_blobKey)
            m_blobKey = -1;
    }
    m_state = State::Browse;
    // Row positions stay the same, so views need only this row redrawn, not a reset.
    emit rowChanged(m_current);
}

void Query::cancel()
{
    // Nothing reaches the database. A cancelled insert leaves the rows as they were, since
    // insert() added no row.
    if (m_state == State::Edit || m_state == State::Insert) {
        m_state = State::Browse;
        m_buffer.clear();
        m_modified.clear();
        if (m_current >= 0)
            emit rowChanged(m_current);
    }
}

void Query::remove()
{
    requireActive();
    // Removing a row that is being inserted only discards it.
    if (m_state == State::Insert) {
        cancel();
        return;
    }
    // A pending edit is discarded, not posted, before the row is deleted.
    cancel();
    requireRow();
    if (m_table.isEmpty())
        throw DataError(QStringLiteral("%1: из этого набора данных нельзя удалять записи.").arg(objectName()));
    m_connection.verifyFile();
    m_connection.run(QStringLiteral("DELETE FROM %1 WHERE \"index\" = ?").arg(m_connection.identifier(m_table)),
                     {key()});
    emit aboutToReset();
    // Dropped from the held rows too, so a later showRowsStartingWith does not bring it back.
    forgetHeld(storageRow(m_current));
    m_order.erase(m_order.begin() + m_current);
    m_blobKey = -1;
    if (m_order.empty()) {
        m_current = -1;
        m_bof = m_eof = true;
    } else {
        // The same position now holds the next row. After deleting the last of 5 rows, current is
        // min(4, 3) = 3.
        m_current = std::min(m_current, recordCount() - 1);
        m_bof = m_eof = false;
    }
    emit reset();
    emit currentChanged(m_current);
}

void Query::setSort(const QString &spec)
{
    requireActive();
    checkBrowse();
    const QString trimmed = spec.trimmed();
    // An empty spec only forgets the sort text; the rows keep their present order.
    if (trimmed.isEmpty()) {
        m_sort.clear();
        return;
    }
    // For example, "[Surname] desc" gives the column "Surname", found without regard to case, in
    // descending order.
    static const QRegularExpression re(QStringLiteral(R"(^\[(.+)\]\s+(ASC|DESC)$)"),
                                       QRegularExpression::CaseInsensitiveOption);
    const auto match = re.match(trimmed);
    if (!match.hasMatch())
        throw DataError(QStringLiteral("%1: неверный порядок сортировки «%2».").arg(objectName(), spec));
    const int c = requireColumn(match.captured(1));
    const bool descending = match.captured(2).compare(QLatin1String("DESC"), Qt::CaseInsensitive) == 0;

    m_sort = trimmed;  // recorded first, so views reset by the sort read the new order
    sortOrder(c, descending);
}

void Query::orderRows(const QString &field)
{
    requireActive();
    checkBrowse();
    const int column = requireColumn(field);
    // When every held row is shown, the held list takes the new order. Otherwise it is sorted by
    // itself, so a later prefix filter gives rows in this order too.
    const bool whole = m_order.size() == m_held.size();  // the shown rows are always among the held
    sortOrder(column, false);
    if (whole)
        m_held = m_order;
    else
        m_store.sort(m_held, column, false);
}

void Query::forgetHeld(int storageRow)
{
    // A linear search, since the held rows are in statement order, not store order.
    const auto it = std::find(m_held.begin(), m_held.end(), storageRow);
    if (it != m_held.end())
        m_held.erase(it);
}

void Query::showRowsStartingWith(const QString &field, const QString &prefix)
{
    requireActive();
    checkBrowse();
    const int column = requireColumn(field);
    // Filtering starts from the held rows, not the shown ones, so a shorter prefix after a longer
    // one finds every matching row again. For example, with rows Abel, abbot and Baker, "ab" gives
    // Abel and abbot in that order.
    std::vector<int> shown = m_store.startingWith(m_held, column, prefix);
    emit aboutToReset();
    m_order.swap(shown);
    m_blobKey = -1;
    finishOpen();
}

// Reorders the shown rows in place; the current row stays on its record.
void Query::sortOrder(int column, bool descending)
{
    emit aboutToReset();
    // The current record is noted by its store row and found again after the sort, so the cursor
    // stays on it at its new position.
    const int currentStorageRow = m_current >= 0 ? storageRow(m_current) : -1;
    m_store.sort(m_order, column, descending);
    if (currentStorageRow >= 0)
        m_current = static_cast<int>(std::find(m_order.begin(), m_order.end(), currentStorageRow) - m_order.begin());
    emit reset();
    emit currentChanged(m_current);
}

} // namespace vorkast
