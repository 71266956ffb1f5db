/*
 * Drives the testing window's selection screen and the start of a test. The constructor builds the
 * three screens, colours the panels and connects each control through connectGuarded with the
 * context. On each show the program makes itself (not one from the window system), the class and
 * subject lists are read from their files, the choosers are reset and the topics of the chosen
 * class and subject are listed through the shared ADOtemy query. A topic is chosen by click, Enter
 * or moving the highlight, and is kept by title in m_state.chosenTopic, so RefreshTopicList and
 * RzButton3Click find its row again by searching. Starting a test loads the topic's questions into
 * ADOklassy, takes or begins an attempt and hands control to the question and exam code. The
 * window closes only through closeThroughOwnButton.
 */
#include "TForm4.h"

#include "AnswerLayout.h"
#include "ResultReport.h"

#include "context/AppContext.h"
#include "context/GuardedConnect.h"
#include "data/ClassTables.h"
#include "data/Query.h"
#include "data/QueryModel.h"
#include "data/SqlText.h"
#include "platform/TextFile.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QScreen>
#include <QSpinBox>
#include <QTableView>
#include <QTextEdit>
#include <QToolButton>

namespace vorkast {

namespace {

// Panel colours; a palette keeps the fonts that children inherit (a style sheet would not).
void paint(QWidget *w, QPalette::ColorRole role, const QColor &colour)
{
    QPalette p = w->palette();
    p.setColor(role, colour);
    w->setPalette(p);
}


// The row of the chosen topic among the listed topics, preferring the current row; -1 if none.
int findTopicRow(const Query &topics, const QString &title)
{
    // An inactive query or an empty title gives -1 at once, so a topic that was never chosen can
    // never match a blank tema cell.
    if (!topics.isActive() || title.isEmpty())
        return -1;
    const int column = topics.columnIndex(QStringLiteral("tema"));
    auto matches = [&](int row) {
        return topics.cell(row, column).toString() == title;
    };
    // The current row is checked first, so when two rows share a title the highlighted one wins.
    // Otherwise the first match in list order is taken: with matches at rows 2 and 4, current row
    // 4 gives 4, and current row 1 gives 2.
    if (topics.currentRow() >= 0 && matches(topics.currentRow()))
        return topics.currentRow();
    for (int row = 0; row < topics.recordCount(); ++row) {
        if (matches(row))
            return row;
    }
    return -1;
}

} // namespace

TForm4::TForm4(AppContext &context, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint)
    , m_context(context)
{
    setObjectName(QStringLiteral("Form4"));
    setWindowTitle(QStringLiteral("Тестирование"));
    QFont base = font();
    base.setFamilies({QStringLiteral("Tahoma"), QStringLiteral("DejaVu Sans")});
    base.setPixelSize(19);
    setFont(base);
    // The size is fixed because addRichBox and the build functions place children at given x, y, w
    // and h coordinates.
    setFixedSize(1002, 668);

    buildTestScreen();
    buildResultPanel();
    buildShortcuts();
    buildSelectionScreen();
    setAnsweringEnabled(false);
    // Finish stays disabled until RzButton3Click starts a test. Its enabled state is what
    // tickClock, changeEvent, teacherEndsTest and sButton1Click test to know whether a test is
    // running.
    m_rzbutton2->setEnabled(false);
    for (QWidget *panel : {static_cast<QWidget *>(m_rzPanel2), static_cast<QWidget *>(m_sPanel1)})
        paint(panel, QPalette::Window, QColor(0xe8, 0xee, 0xf6));
    paint(m_rzPanel1, QPalette::Window, QColor(0xc9, 0xd7, 0xea));
    paint(findChild<QLabel *>(QStringLiteral("RzLabel6")), QPalette::WindowText, QColor(0x1f, 0x3a, 0x63));

    // QComboBox::activated fires only on the user's choices, not on the clear and setCurrentIndex
    // calls in FormShow and resetChoosers, so refilling the lists does not refresh the topics by
    // itself.
    connectGuarded(m_context, m_rzComboBox4, &QComboBox::activated, this, &TForm4::RzComboBox4Change);
    connectGuarded(m_context, m_rzComboBox1, &QComboBox::activated, this, &TForm4::RzComboBox1Change);
    connectGuarded(m_context, m_sDBGrid1, &QTableView::clicked, this, &TForm4::sDBGrid1CellClick);
    // Enter on a topic, or moving the highlight onto it with the keys, chooses it as a click does.
    connectGuarded(m_context, m_sDBGrid1, &QTableView::activated, this, &TForm4::sDBGrid1CellClick);
    // Highlight moves also come from setCurrentRow in RefreshTopicList; topicHighlighted ignores
    // those through m_listingTopics.
    connectGuarded(m_context, m_sDBGrid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
                   &TForm4::topicHighlighted);
    connectGuarded(m_context, m_rzbutton3, &QPushButton::clicked, this, &TForm4::RzButton3Click);
    connectGuarded(m_context, m_sSpeedButton1, &QToolButton::clicked, this, &TForm4::sSpeedButton1Click);
    connectGuarded(m_context, m_tuda, &QPushButton::clicked, this, &TForm4::tudaClick);
    connectGuarded(m_context, m_suda, &QPushButton::clicked, this, &TForm4::sudaClick);
    connectGuarded(m_context, m_sSpinEdit1, &QSpinBox::valueChanged, this, &TForm4::ApplyFontSize);
    connectGuarded(m_context, m_rzbutton2, &QPushButton::clicked, this, &TForm4::sButton1Click);
    connectGuarded(m_context, m_sButton7, &QPushButton::clicked, this, &TForm4::sButton7Click);
}

TForm4::~TForm4() = default;

void TForm4::readyForNextPupil()
{
    // Unlike FormShow, the subject list and the grid are left as they are. The topics query is
    // closed and its SQL cleared, so findTopicRow returns -1 until the topics are listed again.
    m_rzPanel2->setVisible(true);
    m_rzEdit1->clear();
    Query &topics = m_context.ADOtemy;
    topics.setActive(false);
    topics.close();
    topics.clearSql();
    const QStringList classes = readLinesFile(m_context.paths.classListFile());
    m_rzComboBox4->clear();
    m_rzComboBox4->addItems(classes);
    // An index of -1 means no class is chosen, so RzButton3Click refuses to start until the pupil
    // picks one.
    m_rzComboBox4->setCurrentIndex(-1);
}

void TForm4::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Spontaneous shows come from the window system, for example restoring the window after
    // minimising. Only the program's own show centres the window and reloads the lists, so
    // restoring keeps the pupil's choices.
    if (event->spontaneous())
        return;
    // The window is centred on the screen it is on; with no screen its position is left unchanged.
    if (QScreen *s = screen())
        move(s->availableGeometry().center() - rect().center());
    m_context.guard([this] { FormShow(); });
}

void TForm4::closeEvent(QCloseEvent *event)
{
    // Only the window's own buttons close it; the window manager's close is refused.
    if (!m_closeAllowed) {
        event->ignore();
        return;
    }
    // FormClose runs before the base handler accepts the close, and closed() is emitted last, so
    // listeners see the boxes already emptied and the topics inactive.
    m_context.guard([this] { FormClose(); });
    QWidget::closeEvent(event);
    emit closed();
}

bool TForm4::eventFilter(QObject *watched, QEvent *event)
{
    // Double-clicks arrive at the text boxes' viewports, not at the boxes themselves, so each of
    // the five viewports is compared. A match toggles that box's enlargement and returns true, so
    // the box does not also handle the event.
    if (event->type() == QEvent::MouseButtonDblClick) {
        for (int i = 0; i < 5; ++i) {
            if (watched == m_boxes[static_cast<size_t>(i)]->viewport()) {
                m_context.guard([this, i] { toggleEnlargement(i); });
                return true;
            }
        }
    }
    // A click on the empty topic list: the grid offers no cell to click.
    if (event->type() == QEvent::MouseButtonRelease && watched == m_sDBGrid1->viewport()) {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        // This runs only when the list has zero rows, so an empty list still answers a click with
        // the "no test chosen" prompt. With rows present, the grid's clicked and activated signals
        // already reach sDBGrid1CellClick.
        if (mouse->button() == Qt::LeftButton && m_topicModel->rowCount() == 0)
            sDBGrid1CellClick();
    }
    return QWidget::eventFilter(watched, event);
}

void TForm4::FormShow()
{
    // Both lists are reloaded from their files on every show, so changes to the files take effect
    // the next time the window opens.
    const QStringList subjects = readLinesFile(m_context.paths.subjectListFile());
    m_rzComboBox1->clear();
    m_rzComboBox1->addItems(subjects);
    const QStringList classes = readLinesFile(m_context.paths.classListFile());
    m_rzComboBox4->clear();
    m_rzComboBox4->addItems(classes);
    // The choosers are reset before the topics are listed, so this first listing binds an empty
    // subject. Its class is the one kept in m_state from an earlier valid choice, if there was
    // one.
    resetChoosers();
    RefreshTopicList();
    m_rzEdit1->setFocus();
}

void TForm4::resetChoosers()
{
    m_rzComboBox4->setCurrentIndex(-1);  // shows the prompt "Выбрать класс"
    m_rzComboBox1->setCurrentIndex(-1);  // no subject preselected: the pupil chooses it
    m_rzComboBox3->setCurrentIndex(0);   // "Тестирование"
}

void TForm4::FormClose()
{
    ClearQuestionBoxes();
    m_context.ADOtemy.setActive(false);
}

void TForm4::RefreshTopicList()
{
    // m_listingTopics stays true until the function returns by any path, including an exception.
    // This keeps the row moves caused by reopening the query and by setCurrentRow from counting as
    // the pupil's choice.
    const QScopedValueRollback listing(m_listingTopics, true);
    Query &topics = m_context.ADOtemy;
    topics.close();
    topics.clearSql();
    // An unknown class text gives an empty table name. The class number and table from the last
    // valid choice then stay in m_state and are the ones bound below.
    const QString table = classTableForText(m_rzComboBox4->currentText());
    if (!table.isEmpty()) {
        m_state.classNumber = m_rzComboBox4->currentText();
        m_state.classTable = table;
    }
    // The subject is taken as shown, even when empty, as before any subject has been chosen.
    m_state.chosenSubject = m_rzComboBox1->currentText();
    topics.addSql(QStringLiteral("select * from temy where klass = :klass and predmet = :predmet") + noCase());
    topics.bindValue(QStringLiteral(":klass"), m_state.classNumber);
    topics.bindValue(QStringLiteral(":predmet"), m_state.chosenSubject);
    topics.open();
    m_sDBGrid1->setEnabled(true);

    // Show the topic chosen earlier as the current row when it is listed, otherwise no selection.
    const int row = findTopicRow(topics, m_state.chosenTopic);
    // A topic chosen before the class or subject changed is highlighted again if the new list
    // holds it. When the list does not hold it, m_state.chosenTopic is not cleared; RzButton3Click
    // later rejects it because it finds no row.
    if (row >= 0)
        topics.setCurrentRow(row);
    else
        m_sDBGrid1->selectionModel()->clearSelection();
}

void TForm4::RzComboBox4Change()
{
    RefreshTopicList();
}

void TForm4::RzComboBox1Change()
{
    RefreshTopicList();
}

void TForm4::sDBGrid1CellClick()
{
    // Handles its own failures: an empty list or an unreadable row chooses nothing.
    QVariant title;
    // Any std::exception from reading the row becomes a null title, so the pupil gets the same
    // prompt as for no selection.
    try {
        const Query &topics = m_context.ADOtemy;
        if (topics.isActive() && topics.currentRow() >= 0)
            title = topics.value(QStringLiteral("tema"));
    } catch (const std::exception &) {
        title = QVariant();
    }
    // A null title (inactive query, no current row or a failed read) leaves any earlier chosen
    // topic unchanged.
    if (title.isNull()) {
        m_context.dialogs.information(QStringLiteral("Вы не выбрали тест"));
        return;
    }
    m_state.chosenTopic = title.toString();
}

void TForm4::topicHighlighted(const QModelIndex &current)
{
    // Only the pupil's moves count: not a refill of the list, nor another window moving the shared topics.
    if (m_listingTopics || !current.isValid() || !m_sDBGrid1->isVisible())
        return;
    const Query &topics = m_context.ADOtemy;
    // Rows beyond the query's record count are ignored, so cell() is read only for a row the query
    // holds.
    if (!topics.isActive() || current.row() >= topics.recordCount())
        return;
    const QVariant title = topics.cell(current.row(), topics.columnIndex(QStringLiteral("tema")));
    if (!title.isNull())
        m_state.chosenTopic = title.toString();
}

void TForm4::RzButton3Click()
{
    Dialogs &dialogs = m_context.dialogs;
    // The question number and the report are reset before any check, so even a refused start
    // leaves question 1 and an empty report.
    m_state.currentQuestion = 1;
    m_sLabel1->setText(QStringLiteral("1"));
    m_state.report.clear();

    // Results kept on this PC while the database was away go first.
    m_context.attempts.sendWaiting();

    if (m_rzEdit1->text().isEmpty()) {
        dialogs.information(QStringLiteral("Вы не ввели свою Фамилию и Имя!"));
        return;
    }
    // The combobox index decides, not its text: -1 means no class is chosen.
    if (m_rzComboBox4->currentIndex() < 0) {
        dialogs.information(QStringLiteral("Вы не выбрали свой класс!"));
        return;
    }
    // The chosen topic must still be among the listed topics, and a valid class must have set the
    // class table. For example, a topic chosen before switching to another class that has no such
    // topic gives -1 and the prompt.
    const int topicRow = findTopicRow(m_context.ADOtemy, m_state.chosenTopic);
    if (m_state.chosenTopic.isEmpty() || m_state.classTable.isEmpty() || topicRow < 0) {
        dialogs.information(QStringLiteral("Вы не выбрали тему!"));
        return;
    }

    // A topic whose creation was never finished has no question count.
    Query &topics = m_context.ADOtemy;
    bool counted = false;
    // vopr is read as text, trimmed and parsed, so " 12 " counts as 12, while an empty value,
    // "abc" or "0" refuse the test.
    const int stored = topics.cell(topicRow, topics.columnIndex(QStringLiteral("vopr"))).toString().trimmed().toInt(&counted);
    if (!counted || stored <= 0) {
        dialogs.information(QStringLiteral("Тест «%1» не готов: в нём не указано количество вопросов. "
                                           "Выберите другую тему.")
                                .arg(m_state.chosenTopic));
        return;
    }

    Query &questions = m_context.ADOklassy;
    // The class table name is joined into the statement text, while the title and the subject are
    // bound as values. recordCount is read right after this call.
    questions.replaceStatement(
        // The title exactly: "Дроби" and "дроби" may be two tests of one class and subject.
        {QStringLiteral("select * from ") + m_state.classTable + QStringLiteral(" where tema = :tema")
         + QStringLiteral(" and predmet = :predmet") + noCase()},
        {{QStringLiteral(":tema"), m_state.chosenTopic}, {QStringLiteral(":predmet"), m_state.chosenSubject}});
    // An empty result closes the question query again, so no empty test stays open.
    if (questions.recordCount() == 0) {
        questions.close();
        dialogs.information(
            QStringLiteral("В тесте «%1» нет вопросов. Выберите другую тему.").arg(m_state.chosenTopic));
        return;
    }

    // The test has as many questions as the topic has rows; each gets its arrangement now,
    // unless the pupil goes on with the same test begun earlier.
    m_state.testKeys.clear();
    // Keys are taken from the index column in query order, so testKeys.at(r) is the key of query
    // row r. beginNewAttempt and rowsOf rely on this.
    const int keyColumn = questions.columnIndex(QStringLiteral("index"));
    for (int r = 0; r < questions.recordCount(); ++r)
        m_state.testKeys << questions.cell(r, keyColumn).toLongLong();
    // The settings are read before takeEarlierAttempt because beginNewAttempt uses their drawCount
    // and shuffle.
    m_state.settings = readExamConditions();
    // false means the pupil dismissed the resume prompt; the question query is closed and nothing
    // else starts.
    if (!takeEarlierAttempt()) {
        questions.close();
        return;
    }

    m_state.report = reportHeader(m_rzComboBox3->currentText(), m_rzComboBox1->currentText(),
                                  m_rzComboBox4->currentText(), m_rzEdit1->text());
    m_rzPanel2->hide();
    m_state.correctCount = 0;
    m_state.grade = 0;
    m_rzbutton2->setEnabled(true);
    setAnsweringEnabled(true);
    // A resumed attempt past question 1 jumps there through moveTo. Otherwise the first asked
    // question's query row is made current, for example questionRows [3,0,2] makes row 3 current,
    // and row 0 (or an empty list) uses first().
    if (m_state.currentQuestion > 1) {
        moveTo(m_state.currentQuestion);
    } else {
        if (m_state.questionRows.value(0) == 0)
            questions.first();
        else
            questions.setCurrentRow(m_state.questionRows.value(0));
        ShowCurrentQuestion();
        RestoreChosenAnswer();
    }
    // Exam conditions start only after the first question is shown. keepAttempt then stores the
    // attempt, with its layouts and current question, before any answer is given.
    startExamConditions();
    keepAttempt();
    m_suda->setFocus();
}

void TForm4::sSpeedButton1Click()
{
    closeThroughOwnButton();
}

void TForm4::closeThroughOwnButton()
{
    // The flag is raised only for the duration of close(), so closeEvent accepts this one close
    // and refuses later closes from the window manager.
    m_closeAllowed = true;
    close();
    m_closeAllowed = false;
}

} // namespace vorkast
