/*
 * Builds the exam-conditions dialog and moves TestSettings in and out of its controls: setSettings
 * fills the spin boxes and check boxes, and settings reads them back into a fresh TestSettings.
 * Only Cancel is wired to close the dialog, so the owner connects okButton, checks the values and
 * accepts. clampDrawCount is a separate helper that turns a draw count the test cannot serve into
 * 0.
 */
#include "ExamConditions.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace vorkast {

namespace {

// Returns a spin box from 0 to maximum whose 0 shows the special text, such as "нет" for no time
// limit or "все" for every question, so 0 is the value meaning none or all.
QSpinBox *spinBox(QWidget *parent, const char *name, int maximum, const QString &none)
{
    auto *box = new QSpinBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setRange(0, maximum);
    box->setSpecialValueText(none);
    return box;
}

QCheckBox *checkBox(QWidget *parent, const char *name, const QString &text)
{
    auto *box = new QCheckBox(text, parent);
    box->setObjectName(QString::fromLatin1(name));
    return box;
}

} // namespace

ExamConditionsDialog::ExamConditionsDialog(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("examConditionsDialog"));
    setWindowTitle(QStringLiteral("Условия тестирования"));
    // Window-modal: while open it blocks only its parent window.
    setWindowModality(Qt::WindowModal);

    auto *group = new QGroupBox(QStringLiteral("Условия тестирования"), this);
    group->setObjectName(QStringLiteral("examConditions"));
    // The time limit tops out at 600 minutes and the draw count at 999 questions.
    m_timeLimit = spinBox(group, "timeLimit", 600, QStringLiteral("нет"));
    m_drawCount = spinBox(group, "drawCount", 999, QStringLiteral("все"));
    m_drawOf = new QLabel(group);
    m_drawOf->setObjectName(QStringLiteral("drawOf"));
    m_shuffle = checkBox(group, "shuffleQuestions", QStringLiteral("Случайный порядок вопросов"));
    m_locked = checkBox(group, "lockedScreen", QStringLiteral("Закрытый экран (нельзя выйти из теста)"));
    m_allowBack = checkBox(group, "allowBack", QStringLiteral("Можно возвращаться к предыдущим вопросам"));

    auto *draw = new QHBoxLayout;
    draw->addWidget(m_drawCount);
    draw->addWidget(m_drawOf, 1);
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Ограничение времени, мин:"), m_timeLimit);
    form->addRow(QStringLiteral("Вопросов для каждого ученика:"), draw);
    auto *inGroup = new QVBoxLayout(group);
    inGroup->addLayout(form);
    inGroup->addWidget(m_shuffle);
    inGroup->addWidget(m_locked);
    inGroup->addWidget(m_allowBack);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    m_ok = buttons->button(QDialogButtonBox::Ok);
    m_ok->setText(QStringLiteral("Готово"));
    m_ok->setObjectName(QStringLiteral("examConditionsOk"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Отмена"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("examConditionsCancel"));
    // Only rejected is connected, so "Готово" does nothing until the owner connects okButton.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addWidget(buttons);
    // Starts from default settings with no question count, so the text beside the draw count stays
    // empty until setQuestionCount gets 0 or more.
    setSettings(TestSettings());
    setQuestionCount(-1);
}

// Builds a fresh TestSettings from the controls, so any field the dialog has no control for keeps
// its default.
TestSettings ExamConditionsDialog::settings() const
{
    TestSettings s;
    s.timeLimitMinutes = m_timeLimit->value();
    s.drawCount = m_drawCount->value();
    s.shuffle = m_shuffle->isChecked();
    s.locked = m_locked->isChecked();
    s.allowBack = m_allowBack->isChecked();
    return s;
}

void ExamConditionsDialog::setSettings(const TestSettings &s)
{
    m_timeLimit->setValue(s.timeLimitMinutes);
    m_drawCount->setValue(s.drawCount);
    m_shuffle->setChecked(s.shuffle);
    m_locked->setChecked(s.locked);
    m_allowBack->setChecked(s.allowBack);
}

void ExamConditionsDialog::setQuestionCount(int count)
{
    // A negative count clears the label; 12 shows "из 12".
    m_drawOf->setText(count < 0 ? QString() : QStringLiteral("из %1").arg(count));
}

// Only a draw count above questions changes. With 10 questions a draw of 15 becomes 0 (all) and
// the note is filled, while a draw of 10 or 0 passes unchanged with an empty note. note may be
// null when no message is wanted.
TestSettings clampDrawCount(const TestSettings &settings, int questions, QString *note)
{
    TestSettings s = settings;
    if (note)
        note->clear();
    if (s.drawCount > questions) {
        if (note) {
            *note = QStringLiteral("В тесте %1 вопр., а выдавать назначено по %2: каждый ученик получит все вопросы.")
                        .arg(questions)
                        .arg(s.drawCount);
        }
        s.drawCount = 0;
    }
    return s;
}

} // namespace vorkast
