#pragma once

#include <QFrame>

class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QTableView;

namespace vorkast {

class AppContext;
class TopicModel;
class TForm3;

// The topic catalogue of the main window (sPanel1): lists, filters and sorts the tests,
// deletes a test with all its questions (delete mode) or opens it in the editor (edit mode).
class TopicCatalog : public QFrame {
    Q_OBJECT
public:
    TopicCatalog(AppContext &context, QWidget *parent);

    QComboBox *classFilter() const { return m_rzComboBox1; }
    QComboBox *subjectFilter() const { return m_RzComboBox2; }

    // "Удаление" and "Редактирование" of the main menu.
    void openDeleteMode();
    void openEditMode(TForm3 *editor);

    void rzComboBox1Change();             // class filter: the topics of the class
    void RzComboBox2Change();             // subject filter: the topics of the subject
    void sButton3Click();                 // "Класс + Предмет"
    void sButton4Click();                 // "Все темы"
    void sDBGrid1TitleClick(int column);  // a column title: sorts by it, ascending then descending
    void sButton5Click();                 // "Удалить тему"
    void sButton6Click();                 // "Закрыть" in delete mode
    void sButton7Click();                 // "Редактировать тему"
    void sButton8Click();                 // "Закрыть" in edit mode
    void bankExportTopicClick();          // "Экспорт теста в файл…" in edit mode

private:
    void open(bool deleteMode);
    void build();
    void showSortIndicator();
    // The current topic's class table, or a message and an empty text when there is none.
    QString currentTopicTable();
    void OpenTopicQuestions(const QString &table);  // ADOklassy at the current topic's questions
    void showConditions();                          // the "условия" column from the stored conditions

    AppContext &m_context;
    TForm3 *m_editor = nullptr;
    TopicModel *m_model = nullptr;
    QTableView *m_sDBGrid1 = nullptr;    // the topics: тема, класс, предмет, вопросов, условия
    QGroupBox *m_sGroupBox1 = nullptr;   // "Фильтр тем"
    QComboBox *m_rzComboBox1 = nullptr;  // "По классу"
    QComboBox *m_RzComboBox2 = nullptr;  // "По предмету:"
    QPushButton *m_sButton3 = nullptr;   // "Класс + Предмет"
    QPushButton *m_sButton4 = nullptr;   // "Все темы"
    QFrame *m_sPanel2 = nullptr;         // the delete mode's buttons
    QPushButton *m_sButton5 = nullptr;   // "Удалить тему"
    QPushButton *m_sButton6 = nullptr;   // "Закрыть"
    QFrame *m_sPanel3 = nullptr;         // the edit mode's buttons
    QPushButton *m_sButton7 = nullptr;   // "Редактировать тему"
    QPushButton *m_sButton8 = nullptr;   // "Закрыть"
    QPushButton *m_bankExportTopic = nullptr;  // "Экспорт теста в файл…", between the two
};

} // namespace vorkast
