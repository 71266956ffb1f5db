/*
 * Turns a test's stored conditions into short text and shows it as an extra grid column after the
 * topics query's own. TopicModel takes all conditions at once through setConditions, keyed by
 * TestSettingsStore::key, and for each row looks up the key built from its klass, predmet and tema
 * cells.
 */
#include "TopicConditions.h"

#include "data/Query.h"

namespace vorkast {

QString conditionsText(const TestSettings &s, int questions)
{
    // E.g. 20 minutes, 10 drawn of 30 questions, shuffled, not locked, going back allowed: "20
    // мин, 10 из 30, перемешаны".
    QStringList parts;
    if (s.timeLimitMinutes > 0)
        parts << QStringLiteral("%1 мин").arg(s.timeLimitMinutes);
    if (s.drawCount > 0)
        parts << QStringLiteral("%1 из %2").arg(s.drawCount).arg(questions);
    if (s.shuffle)
        parts << QStringLiteral("перемешаны");
    if (s.locked)
        parts << QStringLiteral("закрытый экран");
    // Only a forbidden return is noted; the allowed one is the default.
    if (!s.allowBack)
        parts << QStringLiteral("без возврата");
    return parts.join(QStringLiteral(", "));
}

TopicModel::TopicModel(Query &query, QVector<GridColumn> columns, QObject *parent)
    : QueryModel(query, std::move(columns), parent)
{
}

void TopicModel::setConditions(QHash<QString, TestSettings> conditions)
{
    m_conditions = std::move(conditions);
    // Only the conditions column is repainted, and only when there are rows.
    if (rowCount() > 0)
        emit dataChanged(index(0, conditionsColumn()), index(rowCount() - 1, conditionsColumn()));
}

int TopicModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : conditionsColumn() + 1;
}

QVariant TopicModel::data(const QModelIndex &index, int role) const
{
    // Display and tool tip give the same text, so an elided cell can be read in full; other roles
    // give nothing.
    if (!index.isValid() || index.column() != conditionsColumn())
        return QueryModel::data(index, role);
    if (role != Qt::DisplayRole && role != Qt::ToolTipRole)
        return {};
    const Query &q = query();
    auto text = [&](const char *field) {
        return q.cell(index.row(), q.columnIndex(QString::fromLatin1(field))).toString();
    };
    const auto found = m_conditions.constFind(TestSettingsStore::key(text("klass"), text("predmet"), text("tema")));
    // A test with no stored conditions shows an empty cell; a vopr that is not a number counts as
    // 0 questions.
    return found == m_conditions.constEnd() ? QString() : conditionsText(*found, text("vopr").trimmed().toInt());
}

QVariant TopicModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && section == conditionsColumn())
        return role == Qt::DisplayRole ? QVariant(QStringLiteral("условия")) : QVariant();
    return QueryModel::headerData(section, orientation, role);
}

Qt::ItemFlags TopicModel::flags(const QModelIndex &index) const
{
    if (index.isValid() && index.column() == conditionsColumn())
        return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    return QueryModel::flags(index);
}

} // namespace vorkast
