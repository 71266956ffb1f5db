/*
 * Shows a dialog that lists the test attempts the attempt store reports as unfinished, and lets
 * the teacher delete chosen ones. fill reads the list into m_attempts and writes one table row per
 * attempt in the same order, so table row r always stands for m_attempts[r]. The delete step
 * relies on this to find each attempt's id. showList fills the table and then opens the dialog,
 * and after each deletion the table is filled again from the store.
 */
#include "UnfinishedTests.h"

#include "context/AppContext.h"
#include "context/GuardedConnect.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <set>

namespace vorkast {

UnfinishedTests::UnfinishedTests(AppContext &context, QWidget *parent)
    : QDialog(parent)
    , m_context(context)
{
    setObjectName(QStringLiteral("unfinishedTests"));
    setWindowTitle(QStringLiteral("Незавершённые тесты"));
    auto *note = new QLabel(QStringLiteral("Тесты, которые ученики начали и не завершили. Ученик может продолжить "
                                           "такой тест, начав его снова под тем же именем и в том же классе."),
                            this);
    note->setWordWrap(true);
    // Seven columns, matching the seven labels below and the seven cells that fill writes for each
    // row.
    m_table = new QTableWidget(0, 7, this);
    m_table->setObjectName(QStringLiteral("unfinishedList"));
    m_table->setHorizontalHeaderLabels({QStringLiteral("Ученик"), QStringLiteral("Класс"), QStringLiteral("Предмет"),
                                        QStringLiteral("Тема"), QStringLiteral("Отвечено"), QStringLiteral("Начат"),
                                        QStringLiteral("Компьютер")});
    // Cells cannot be edited and a click selects a whole row, so selectedRows gives whole
    // attempts.
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->horizontalHeader()->setStretchLastSection(true);
    m_table->verticalHeader()->hide();
    auto *buttons = new QDialogButtonBox(this);
    m_discard = buttons->addButton(QStringLiteral("Удалить выбранные"), QDialogButtonBox::ActionRole);
    m_discard->setObjectName(QStringLiteral("discardUnfinished"));
    QPushButton *close = buttons->addButton(QStringLiteral("Закрыть"), QDialogButtonBox::RejectRole);
    close->setObjectName(QStringLiteral("closeUnfinished"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(note);
    layout->addWidget(m_table, 1);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connectGuarded(m_context, m_discard, &QPushButton::clicked, this, &UnfinishedTests::discardSelected);
    resize(820, 420);
}

void UnfinishedTests::showList()
{
    fill();
    // open shows the dialog window-modal and returns at once; the list is read before the dialog
    // appears.
    open();
}

void UnfinishedTests::fill()
{
    m_attempts = m_context.attempts.unfinished();
    // Setting the row count drops the rows of an earlier fill, and every cell is then given a new
    // item.
    m_table->setRowCount(static_cast<int>(m_attempts.size()));
    for (int r = 0; r < m_attempts.size(); ++r) {
        const Attempt &a = m_attempts.at(r);
        const QStringList cells{a.pupil,
                                a.klass,
                                a.subject,
                                a.topic,
                                QStringLiteral("%1 из %2").arg(a.answeredCount()).arg(a.questionKeys.size()),
                                a.startedAt.toLocalTime().toString(QStringLiteral("dd.MM.yyyy HH:mm")),
                                a.host};
        for (int c = 0; c < cells.size(); ++c)
            m_table->setItem(r, c, new QTableWidgetItem(cells.at(c)));
    }
    m_table->resizeColumnsToContents();
    // With nothing listed, the delete button is disabled.
    m_discard->setEnabled(!m_attempts.isEmpty());
}

void UnfinishedTests::discardSelected()
{
    // A set keeps each row once, in ascending order.
    std::set<int> rows;
    for (const QModelIndex &index : m_table->selectionModel()->selectedRows())
        rows.insert(index.row());
    if (rows.empty()) {
        m_context.dialogs.information(QStringLiteral("Выберите в списке тесты, которые нужно удалить."));
        return;
    }
    if (!m_context.dialogs.confirmError(
            QStringLiteral("Удалить незавершённые тесты (%1)? Ученики не смогут их продолжить.").arg(rows.size())))
        return;
    // Ids are taken from m_attempts, which still matches the table; the refill afterwards rebuilds
    // both.
    for (const int r : rows)
        m_context.attempts.discard(m_attempts.at(r).id);
    fill();
}

} // namespace vorkast
