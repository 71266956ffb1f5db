#pragma once

#include "data/AttemptRecord.h"

#include <QDialog>
#include <QList>

class QPushButton;
class QTableWidget;

namespace vorkast {

class AppContext;

// The tests pupils began and have not finished (on any PC), for the teacher to see and discard.
class UnfinishedTests : public QDialog {
    Q_OBJECT
public:
    UnfinishedTests(AppContext &context, QWidget *parent);

    // Reads the list again and shows the window.
    void showList();

private:
    void fill();
    void discardSelected();  // "Удалить выбранные": after a confirmation

    AppContext &m_context;
    QList<Attempt> m_attempts;
    QTableWidget *m_table = nullptr;
    QPushButton *m_discard = nullptr;
};

} // namespace vorkast
