#pragma once

#include "data/TestSettings.h"

#include <QDialog>

class QCheckBox;
class QLabel;
class QPushButton;
class QSpinBox;

namespace vorkast {

// "Условия тестирования": the exam conditions of the test open in the editor. "Отмена" leaves the
// editor's conditions as they were.
class ExamConditionsDialog : public QDialog {
    Q_OBJECT
public:
    explicit ExamConditionsDialog(QWidget *parent);

    TestSettings settings() const;
    void setSettings(const TestSettings &settings);
    // The number of questions the test has, shown beside the draw count; -1 when not known yet.
    void setQuestionCount(int count);
    // "Готово": the owner checks and takes the conditions, then accepts the dialog.
    QPushButton *okButton() const { return m_ok; }

private:
    QSpinBox *m_timeLimit = nullptr;
    QSpinBox *m_drawCount = nullptr;
    QLabel *m_drawOf = nullptr;
    QCheckBox *m_shuffle = nullptr;
    QCheckBox *m_locked = nullptr;
    QCheckBox *m_allowBack = nullptr;
    QPushButton *m_ok = nullptr;
};

// A draw count the test can serve: above `questions` it becomes "all" (0); the note says so, or is empty.
TestSettings clampDrawCount(const TestSettings &settings, int questions, QString *note);

} // namespace vorkast
