#pragma once

#include "EditedTest.h"
#include "HeldTopic.h"

#include "data/Query.h"
#include "data/TestSettings.h"

#include <QWidget>

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QToolButton;

namespace vorkast {

class AppContext;
class ColorBox;
class ExamConditionsDialog;
class RichBox;

// The test editor: creating a new test ("Новый") and editing an existing one (from the
// topic catalogue). Small counters live in the "tag" property of a button, as the
// question counter in rzbutton2 and the add state in dobav.
class TForm3 : public QWidget {
    Q_OBJECT
public:
    explicit TForm3(AppContext &context, QWidget *parent = nullptr);

    // "Новый": shows the editor for a new test.
    void openForCreation();
    // "Редактировать тему": shows the editor on `test`, its first question in the boxes.
    void openForEditing(const EditedTest &test);

    int questionCounter() const;
    int addState() const;
    // The TopicRow made by "Создать тест" and not yet finished; 0 when none.
    qint64 createdTopicKey() const { return m_createdTopic.key(); }
    const EditedTest &editedTest() const { return m_edited; }
    // The exam conditions the editor holds for its test.
    const TestSettings &testSettings() const { return m_settings; }

    // Creation mode.
    void FormShow();           // class and subject lists; a creation from question 1
    void FormClose();          // choosers, name and boxes emptied; editing panels hidden
    void rzComboBox1Change();  // class chosen: its question table
    void RzComboBox2Change();  // subject chosen: "Создать тест" enabled
    void rzEdit1Change();      // name typed: the topics of the class and subject
    void rzButton1Click();     // "Создать тест"
    void sButton1Click();      // rzbutton2 "Введите вопрос № N": stores the question
    void sBitBtn1Click();      // rzbutton3 "Завершить создание теста"
    void bankImportNewClick();  // "Импорт…": a bank file made into a new test of the chosen class and subject

    // Editing mode.
    void sSpeedButton2Click();  // "Предыдущий вопрос"
    void sSpeedButton1Click();  // "Следующий вопрос"
    void izmenClick();          // "Сохранить изменения"
    void dobavClick();          // "Добавить вопрос", then "Сохранить добавленный вопрос"
    void otmenaClick();         // "Отмена" or Escape while adding: back to the question shown before
    void udalClick();           // "Удалить вопрос"
    void sssClick();            // "Изменить стиль теста"
    void bankImportOpenClick();  // "Импорт вопросов из файла…": a bank file appended to the edited test
    void bankExportClick();      // "Экспорт теста в файл…": the edited test as GIFT, Aiken, Moodle XML or xlsx

    // Either mode.
    void conditionsClick();    // "Условия тестирования…": the conditions dialog on the held conditions
    void conditionsOkClick();  // its "Готово": the conditions taken, and stored when the test exists

signals:
    // The conditions of a test were stored; the catalogue shows them anew.
    void conditionsStored();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void buildCreationControls();
    void buildToolbar();
    void wireHandlers();
    void centreOnScreen();

    void SelectClassTable();   // ADOklassy at the chosen class's question table
    void LoadQuestionBoxes();  // the current question into the five boxes
    void SaveQuestionBoxes();  // the five boxes into the current question

    void setQuestionCounter(int counter);
    void setAddState(int state);
    void finishCreation(int count);
    bool boxesFilled() const;
    void clearBoxes();
    void ensureQuestions();
    void reopenQuestions();
    void showPosition();
    void updateToolbar();
    bool editing() const;

    AppContext &m_context;
    HeldTopic m_createdTopic;  // the TopicRow made by "Создать тест"
    HeldTopic m_editedTopic;   // the TopicRow of the test being edited
    EditedTest m_edited;
    Query m_questions;         // the edited test's questions

    // creation mode
    QLabel *m_sLabel6 = nullptr;         // "Выберите класс и введите название темы"
    QComboBox *m_rzComboBox1 = nullptr;  // class, "Выберите класс!!!"
    QComboBox *m_RzComboBox2 = nullptr;  // subject, "Выберите предмет!!!"
    QLineEdit *m_rzEdit1 = nullptr;      // test name, "Название теста"
    QPushButton *m_rzButton1 = nullptr;  // "Создать тест"
    QFrame *m_RzSeparator1 = nullptr;    // the line under the creation row
    QList<QLabel *> m_labels;            // sLabel1..sLabel5: "Введите вопрос" .. "Введите правильный ответ!"
    QList<RichBox *> m_boxes;            // sr1..sr5: the question, three wrong answers, the right one
    QPushButton *m_rzbutton2 = nullptr;  // "Введите вопрос № N"; its tag counts the questions
    QPushButton *m_rzbutton3 = nullptr;  // "Завершить создание теста"
    QPushButton *m_bankImportNew = nullptr;  // "Импорт…" between them: a test from a question bank file
    QFrame *m_sPanel2 = nullptr;         // covers the creation buttons while editing
    QPushButton *m_bankImportOpen = nullptr;  // on sPanel2: "Импорт вопросов из файла…"
    QPushButton *m_bankExport = nullptr;      // on sPanel2: "Экспорт теста в файл…"
    QPushButton *m_conditionsNew = nullptr;   // "Условия тестирования…" beside the creation prompt
    QPushButton *m_conditionsEdit = nullptr;  // on sPanel2: "Условия тестирования…"
    ExamConditionsDialog *m_conditions = nullptr;
    TestSettings m_settings;                  // the conditions of the created or edited test

    // editing toolbar
    QFrame *m_sPanel1 = nullptr;             // the toolbar itself
    QToolButton *m_sSpeedButton2 = nullptr;  // "Предыдущий вопрос"
    QLabel *m_sLabel7 = nullptr;             // the current question's number
    QToolButton *m_sSpeedButton1 = nullptr;  // "Следующий вопрос"
    QPushButton *m_izmen = nullptr;          // "Сохранить изменения"
    QPushButton *m_dobav = nullptr;          // "Добавить вопрос"; its tag is the add state
    QPushButton *m_udal = nullptr;           // "Удалить вопрос"
    QPushButton *m_otmena = nullptr;         // "Отмена" in udal's place while a question is added
    ColorBox *m_sColorBox1 = nullptr;        // "Цвет текста"
    QSpinBox *m_sSpinEdit1 = nullptr;        // "Размер шрифта"
    QComboBox *m_sCombo = nullptr;           // "Шрифт"
    QPushButton *m_sss = nullptr;            // "Изменить стиль теста"
};

} // namespace vorkast
