/*
 * Builds the window for creating and editing tests and switches between the two modes.
 * openForCreation and openForEditing show it, and editing() goes only by whether m_sPanel2 is
 * shown. Two counters live as a "tag" property on buttons: the question number on m_rzbutton2, and
 * the add state on m_dobav, whose setter also refreshes the toolbar. Showing the window reloads
 * the class and subject lists and restarts creation at question 1, while closing it resets the
 * choosers and clears the boxes. One shared conditions dialog serves both modes, and
 * conditionsOkClick stores its values now or keeps them in m_settings.
 */
#include "TForm3.h"

#include "ColorBox.h"
#include "ExamConditions.h"
#include "RichBox.h"

#include "context/AppContext.h"
#include "context/GuardedConnect.h"
#include "platform/TextFile.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QShowEvent>
#include <QToolButton>

namespace vorkast {

namespace {
// Name of the dynamic property in which the counters are kept on buttons.
const char *const kTag = "tag";
}

TForm3::TForm3(AppContext &context, QWidget *parent)
    : QWidget(parent, Qt::Window)
    , m_context(context)
    , m_createdTopic(context)
    , m_editedTopic(context)
    , m_questions(context.ADOConnection2, QStringLiteral("editorQuestions"), QStringLiteral("select * from pyat"),
                  context.ADOklassy.fields())
{
    setObjectName(QStringLiteral("Form3"));
    setWindowTitle(QStringLiteral("Создание теста"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
                   | Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint);
    QFont font(QStringLiteral("Tahoma"));
    font.setPixelSize(11);
    setFont(font);
    setFixedSize(790, 615);

    buildCreationControls();
    buildToolbar();
    // The conditions dialog must exist before wireHandlers, which connects its OK button.
    m_conditions = new ExamConditionsDialog(this);
    wireHandlers();
    // setAddState also refreshes the toolbar, so it must come after the controls and toolbar are
    // built.
    setQuestionCounter(0);
    setAddState(0);
}

void TForm3::wireHandlers()
{
    // Every handler goes through connectGuarded with the context, including the Escape shortcut,
    // which cancels like the Отмена button.
    auto on = [this](auto *sender, auto signal, void (TForm3::*handler)()) {
        connectGuarded(m_context, sender, signal, this, handler);
    };
    on(m_rzComboBox1, &QComboBox::activated, &TForm3::rzComboBox1Change);
    on(m_RzComboBox2, &QComboBox::activated, &TForm3::RzComboBox2Change);
    on(m_rzEdit1, &QLineEdit::textChanged, &TForm3::rzEdit1Change);
    on(m_rzButton1, &QPushButton::clicked, &TForm3::rzButton1Click);
    on(m_rzbutton2, &QPushButton::clicked, &TForm3::sButton1Click);
    on(m_rzbutton3, &QPushButton::clicked, &TForm3::sBitBtn1Click);
    on(m_bankImportNew, &QPushButton::clicked, &TForm3::bankImportNewClick);
    on(m_sSpeedButton2, &QToolButton::clicked, &TForm3::sSpeedButton2Click);
    on(m_sSpeedButton1, &QToolButton::clicked, &TForm3::sSpeedButton1Click);
    on(m_izmen, &QPushButton::clicked, &TForm3::izmenClick);
    on(m_dobav, &QPushButton::clicked, &TForm3::dobavClick);
    on(m_udal, &QPushButton::clicked, &TForm3::udalClick);
    on(m_otmena, &QPushButton::clicked, &TForm3::otmenaClick);
    on(new QShortcut(QKeySequence(Qt::Key_Escape), this), &QShortcut::activated, &TForm3::otmenaClick);
    on(m_sss, &QPushButton::clicked, &TForm3::sssClick);
    on(m_bankImportOpen, &QPushButton::clicked, &TForm3::bankImportOpenClick);
    on(m_bankExport, &QPushButton::clicked, &TForm3::bankExportClick);
    // The creation and the editing conditions buttons open the same dialog; the mode decides what
    // OK does.
    on(m_conditionsNew, &QPushButton::clicked, &TForm3::conditionsClick);
    on(m_conditionsEdit, &QPushButton::clicked, &TForm3::conditionsClick);
    on(m_conditions->okButton(), &QPushButton::clicked, &TForm3::conditionsOkClick);
}

int TForm3::questionCounter() const
{
    // Reads 0 while the property has never been set.
    return m_rzbutton2->property(kTag).toInt();
}

void TForm3::setQuestionCounter(int counter)
{
    m_rzbutton2->setProperty(kTag, counter);
}

int TForm3::addState() const
{
    return m_dobav->property(kTag).toInt();
}

void TForm3::setAddState(int state)
{
    m_dobav->setProperty(kTag, state);
    updateToolbar();
}

void TForm3::centreOnScreen()
{
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void TForm3::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Only a show the program asks for runs FormShow; a spontaneous one from the window system,
    // such as restoring after minimising, keeps what was entered.
    if (!event->spontaneous()) {
        centreOnScreen();
        m_context.guard([this] { FormShow(); });
    }
}

void TForm3::closeEvent(QCloseEvent *event)
{
    m_context.guard([this] { FormClose(); });
    event->accept();
}

void TForm3::FormShow()
{
    const QStringList classes = readLinesFile(m_context.paths.classListFile());
    m_rzComboBox1->clear();
    m_rzComboBox1->addItems(classes);
    m_rzComboBox1->setCurrentIndex(-1);
    const QStringList subjects = readLinesFile(m_context.paths.subjectListFile());
    m_RzComboBox2->clear();
    m_RzComboBox2->addItems(subjects);
    m_RzComboBox2->setCurrentIndex(-1);  // no subject preselected

    // A new showing starts a new creation: a test left unfinished is not finished from here.
    m_createdTopic.release();
    m_settings = TestSettings();
    // Creation starts at question 1: the counter, the button text, the editor position and the
    // label all agree on it, and the second action button starts disabled.
    setQuestionCounter(1);
    m_rzbutton2->setEnabled(true);
    m_rzbutton3->setEnabled(false);
    m_rzbutton2->setText(QStringLiteral("Введите вопрос № 1"));
    m_rzEdit1->setEnabled(true);
    m_context.editor.editorPosition = 1;
    m_sLabel7->setText(QStringLiteral("1"));
}

void TForm3::FormClose()
{
    m_rzComboBox1->setCurrentIndex(-1);  // the choosers show their prompts
    m_RzComboBox2->setCurrentIndex(-1);
    m_rzComboBox1->setEnabled(true);
    m_RzComboBox2->setEnabled(true);
    m_rzEdit1->setEnabled(false);
    m_rzEdit1->clear();
    clearBoxes();
    m_sPanel1->hide();
    m_sPanel2->hide();
    m_conditions->hide();
}

void TForm3::openForCreation()
{
    show();
    raise();
    activateWindow();
    setWindowTitle(QStringLiteral("Создание теста"));
    // editing() still reflects the previous mode here, because m_sPanel2 is hidden only
    // afterwards; coming from editing drops that test's conditions.
    if (editing())
        m_settings = TestSettings();  // the edited test's conditions are not the new test's
    m_sPanel2->hide();
}

void TForm3::openForEditing(const EditedTest &test)
{
    show();
    raise();
    activateWindow();
    setWindowTitle(QStringLiteral("Редактирование тестов"));
    m_sPanel1->show();
    m_sPanel1->raise();
    m_sPanel2->show();
    m_sPanel2->raise();

    m_edited = test;
    m_editedTopic.hold(test.topicKey);
    // The edited test's conditions are read from storage by its class, subject and title.
    m_settings = TestSettingsStore(m_context.ADOConnection2).read(test.klass, test.subject, test.title);
    // Added and saved questions belong to the test through its own title and subject.
    m_context.editor.editorTopic = test.title;
    m_context.editor.editorSubject = test.subject;
    reopenQuestions();
    // A key of 0 keeps the current row as reopened. Otherwise the row whose "index" column equals
    // the key becomes current, and if none matches the current row stays.
    if (test.questionKey != 0) {
        const int key = m_questions.columnIndex(QStringLiteral("index"));
        for (int r = 0; r < m_questions.recordCount(); ++r) {
            if (m_questions.cell(r, key).toLongLong() == test.questionKey) {
                m_questions.setCurrentRow(r);
                break;
            }
        }
    }
    LoadQuestionBoxes();
    showPosition();
    // The boxes now hold a stored question, so a new question is no longer being entered.
    if (addState() != 0) {
        m_dobav->setText(QStringLiteral("Добавить вопрос"));
        setAddState(0);
    }
    updateToolbar();
}

bool TForm3::editing() const
{
    // openForEditing shows the panel, while openForCreation and FormClose hide it.
    return !m_sPanel2->isHidden();
}

void TForm3::conditionsClick()
{
    m_conditions->setSettings(m_settings);
    if (editing())
        m_conditions->setQuestionCount(m_editedTopic.count());
    else
        m_conditions->setQuestionCount(m_createdTopic.isHeld() ? questionCounter() - 1 : -1);
    // open returns at once; the values come back only through conditionsOkClick.
    m_conditions->open();
}

// In editing mode the conditions are stored at once and must fit the test's questions; in creation
// mode they are stored with the created topic, or at once when it is already there.
void TForm3::conditionsOkClick()
{
    const TestSettings settings = m_conditions->settings();
    if (editing()) {
        const int count = m_editedTopic.count();
        // In editing mode a draw count above the stored count is refused and the dialog stays
        // open; 12 with 10 questions, for example, is refused. Creation mode makes no such check
        // here.
        if (settings.drawCount > count) {
            m_context.dialogs.information(
                QStringLiteral("В тесте %1 вопр. Выдавать каждому ученику можно не больше %1 вопросов; чтобы "
                               "выдавать все, оставьте «все».")
                    .arg(count));
            return;
        }
        TestSettingsStore(m_context.ADOConnection2).write(m_edited.klass, m_edited.subject, m_edited.title, settings);
    } else if (m_createdTopic.isHeld()) {
        // The created test is keyed by the choosers' current class and subject and the title typed
        // in the edit.
        TestSettingsStore(m_context.ADOConnection2)
            .write(m_rzComboBox1->currentText(), m_RzComboBox2->currentText(), m_rzEdit1->text(), settings);
    }
    // m_settings takes the values in every mode, so in creation without a held topic they wait to
    // be stored with the topic.
    m_settings = settings;
    m_conditions->accept();
    emit conditionsStored();
}

bool TForm3::boxesFilled() const
{
    // True only when every box holds text; with no boxes at all it is true.
    for (const RichBox *box : m_boxes) {
        if (box->document()->isEmpty())
            return false;
    }
    return true;
}

void TForm3::clearBoxes()
{
    for (RichBox *box : std::as_const(m_boxes))
        box->clear();
}

} // namespace vorkast
