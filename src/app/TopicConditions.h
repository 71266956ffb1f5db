#pragma once

#include "data/QueryModel.h"
#include "data/TestSettings.h"

#include <QHash>

namespace vorkast {

// A test's conditions in a few words, e.g. "20 мин, 10 из 30, перемешаны, закрытый экран";
// empty for the default conditions. `questions` is the test's question count.
QString conditionsText(const TestSettings &settings, int questions);

// The topics grid's model: the topics query's columns and, after them, "условия" from the
// conditions handed in by setConditions().
class TopicModel : public QueryModel {
    Q_OBJECT
public:
    TopicModel(Query &query, QVector<GridColumn> columns, QObject *parent = nullptr);

    int conditionsColumn() const { return static_cast<int>(columns().size()); }
    // The conditions of all tests, by TestSettingsStore::key().
    void setConditions(QHash<QString, TestSettings> conditions);

    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
    QHash<QString, TestSettings> m_conditions;
};

} // namespace vorkast
