#pragma once

#include "TestState.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QFrame>
#include <QWidget>

#include <array>
#include <functional>

class QButtonGroup;
class QComboBox;
class QLabel;
class QLineEdit;
class QModelIndex;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTableView;
class QTextEdit;
class QTimer;
class QToolButton;

namespace vorkast {

class AppContext;
class QueryModel;

// The testing window: choosing a test (rzPanel2), answering its questions (sPanel1) and
// the grade and report (rzPanel1). It has no close command of its own: it is left only
// through its exit button before a test or the result panel's "Закрыть" after one.
class TForm4 : public QWidget {
    Q_OBJECT
public:
    explicit TForm4(AppContext &context, QWidget *parent = nullptr);
    ~TForm4() override;

    const TestState &state() const { return m_state; }

    // Ready for the next pupil: the selection screen with an empty name, the class list read
    // again from klass.rfg with no class chosen, and the shared topic query closed.
    void readyForNextPupil();

    // The time limit's clock: called every second while a timed test runs (tests call it after
    // moving the program's clock).
    void tickClock();

signals:
    // The window was closed; the main window makes it ready for the next pupil.
    void closed();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    // Building the three screens.
    void buildSelectionScreen();
    void buildTestScreen();
    void buildResultPanel();
    void buildShortcuts();
    QTextEdit *addRichBox(const char *name, int x, int y, int w, int h);

    // Window and selection screen.
    void FormShow();            // class and subject lists; choosers reset; the topics listed
    void FormClose();           // the boxes emptied, the topics closed
    void RefreshTopicList();    // the topics of the chosen class and subject
    void RzComboBox4Change();   // class chosen
    void RzComboBox1Change();   // subject chosen
    void sDBGrid1CellClick();   // a topic chosen
    void topicHighlighted(const QModelIndex &current);  // the highlight moved to a topic
    void RzButton3Click();      // "Начать тестирование"
    void sSpeedButton1Click();  // the "Выход" picture
    void closeThroughOwnButton();
    void resetChoosers();

    // Questions.
    void ShowCurrentQuestion();  // the question and its answers in their drawn order
    void ClearQuestionBoxes();   // the five boxes emptied
    void tudaClick();            // "Назад"
    void sudaClick();            // "Вперед"
    void moveTo(int question);
    void StoreChosenAnswer();    // the checked answer kept for the question
    void RestoreChosenAnswer();  // the kept answer checked again
    void ApplyFontSize();        // "Размер шрифта:" applied to the five boxes
    void toggleEnlargement(int box);
    void chooseByKey(int position);
    void setAnsweringEnabled(bool enabled);

    // Keeping the test: a started test is saved after every change and can be resumed.
    bool takeEarlierAttempt();  // an unfinished attempt continued or discarded; false: not started
    void beginNewAttempt();
    void keepAttempt();         // the answers, the question and the layouts saved where they survive
    FinishedAttempt finishedAttempt() const;

    // Exam conditions: the time limit, going back and the locked screen.
    TestSettings readExamConditions() const;
    void startExamConditions();
    void stopExamConditions();
    qint64 elapsedSeconds() const;
    void teacherEndsTest();  // Ctrl+Shift+F12 in a locked test: the teacher's password finishes it now  // of the running test, on the clock that cannot be put back
    void showTimeLeft(qint64 seconds);

    // Finishing.
    void sButton1Click();    // rzbutton2 "Завершить тест"
    ResultRow resultRow();   // the values of the result row
    void showResultPanel(const QStringList &report);
    void sButton7Click();  // "Закрыть" of the result panel

    AppContext &m_context;
    TestState m_state;
    bool m_closeAllowed = false;
    bool m_listingTopics = false;  // the topic list is being refilled; its row moves choose nothing

    // Selection screen.
    QFrame *m_rzPanel2 = nullptr;        // "Выбор теста"
    QLineEdit *m_rzEdit1 = nullptr;      // "Ваша фамилия и имя (в Род. падеже):"
    QComboBox *m_rzComboBox4 = nullptr;  // "Выберите свой класс:"
    QComboBox *m_rzComboBox1 = nullptr;  // "Выберите предмет:"
    QComboBox *m_rzComboBox3 = nullptr;  // "Вид тестирования:"
    QTableView *m_sDBGrid1 = nullptr;    // "Выберите тему:"
    QueryModel *m_topicModel = nullptr;
    QPushButton *m_rzbutton3 = nullptr;      // "Начать тестирование"
    QToolButton *m_sSpeedButton1 = nullptr;  // the "Выход" picture; Esc

    // Test screen.
    QFrame *m_sPanel1 = nullptr;           // the question and its four answers
    std::array<QTextEdit *, 5> m_boxes{};  // RxRichEdit1 (question) .. RxRichEdit5
    std::array<int, 5> m_enlarged{};       // enlargement flag of each box
    std::array<QRadioButton *, 4> m_rb{};  // rb1 .. rb4
    QButtonGroup *m_answerGroup = nullptr;
    QPushButton *m_tuda = nullptr;       // "Назад"
    QPushButton *m_suda = nullptr;       // "Вперед"
    QLabel *m_sLabel1 = nullptr;         // the current question's number
    QSpinBox *m_sSpinEdit1 = nullptr;    // "Размер шрифта:"
    QPushButton *m_rzbutton2 = nullptr;  // "Завершить тест"
    QLabel *m_timeLeft = nullptr;        // "Осталось 12:34" of a timed test
    QTimer *m_clock = nullptr;           // ticks each second while a timed test runs
    QElapsedTimer m_running;             // since this PC began or resumed the test
    qint64 m_usedBefore = 0;             // seconds used before this PC resumed the test

    // Result panel.
    QFrame *m_rzPanel1 = nullptr;        // the grade and the report
    QTextEdit *m_RxRichEdit6 = nullptr;  // the report
    QProgressBar *m_sGauge1 = nullptr;   // "Процент качества знаний данного теста"
    QPushButton *m_sButton7 = nullptr;   // "Закрыть"
};

} // namespace vorkast
