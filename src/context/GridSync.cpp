/*
 * Binds a grid to a query model with single-row selection and keeps both current rows in step
 * through two handlers, each tied to the view so they end with it.
 */
#include "GridSync.h"

#include "AppContext.h"

#include "data/Query.h"
#include "data/QueryModel.h"

#include <QItemSelectionModel>
#include <QPointer>
#include <QTableView>
#include <QTimer>

namespace vorkast {

void syncGridWithQuery(AppContext &context, QTableView *view, QueryModel *model)
{
    view->setModel(model);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    Query *query = &model->query();
    QPointer<QTableView> guardView(view);

    // Moves the grid onto the query's row, keeping the current column; does nothing when the view
    // is gone, the query is inactive or has no row, or the grid is already there, which stops the
    // two handlers from calling each other in a loop.
    auto showQueryRow = [guardView, model, query] {
        if (!guardView || !query->isActive())
            return;
        const int row = query->currentRow();
        const QModelIndex current = guardView->currentIndex();
        if (row < 0 || (current.isValid() && current.row() == row))
            return;
        const QModelIndex target = model->index(row, current.isValid() ? current.column() : 0);
        guardView->selectionModel()->setCurrentIndex(
            target, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        guardView->scrollTo(target);
    };
    QObject::connect(query, &Query::currentChanged, view, showQueryRow);
    QObject::connect(model, &QAbstractItemModel::modelReset, view, showQueryRow);
    QObject::connect(view->selectionModel(), &QItemSelectionModel::currentRowChanged, view,
                     [&context, view, query, showQueryRow](const QModelIndex &current) {
                         if (!current.isValid() || !query->isActive() || current.row() == query->currentRow())
                             return;
                         // A false result means the move failed; the grid goes back to the query's
                         // row once the current selection change has finished.
                         if (!context.guard([&] { query->setCurrentRow(current.row()); }))
                             QTimer::singleShot(0, view, showQueryRow);
                     });
}

} // namespace vorkast
