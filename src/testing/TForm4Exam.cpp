/*
 * Applies a test's exam conditions. The settings read for the class, subject and topic decide
 * whether going back is allowed, whether a per-second clock enforces a time limit, and whether the
 * window is locked full screen with the keyboard grabbed. startExamConditions and
 * stopExamConditions bracket a running test. elapsedSeconds combines the timer running here with
 * the attempt's stored start. tickClock counts down, saves the attempt periodically and finishes
 * the test at zero through sButton1Click. In a locked test, leaving the window is recorded in the
 * attempt's events, and teacherEndsTest lets the teacher's password end the test early.
 */
#include "TForm4.h"

#include "context/AppContext.h"
#include "data/TestSettings.h"

#include <QEvent>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include <algorithm>

namespace vorkast {

TestSettings TForm4::readExamConditions() const
{
    // A tests database that cannot say gives the test as it always was.
    try {
        // Any std::exception gives default-constructed settings.
        return TestSettingsStore(m_context.ADOConnection2)
            .read(m_state.classNumber, m_state.chosenSubject, m_state.chosenTopic);
    } catch (const std::exception &) {
        return {};
    }
}

void TForm4::startExamConditions()
{
    const TestSettings &settings = m_state.settings;
    m_state.timeWarned = false;
    // Time already used in an earlier run is carried in, so a resumed test continues counting from
    // it.
    m_usedBefore = m_state.attempt.usedSeconds;
    m_running.start();
    m_tuda->setEnabled(settings.allowBack);
    if (settings.timeLimitMinutes > 0) {
        m_timeLeft->show();
        m_clock->start();
        // The immediate tick shows the remaining time at once instead of after a second, and it
        // finishes straight away a resumed test whose time is already over.
        tickClock();
    } else {
        m_timeLeft->hide();
    }
    if (settings.locked) {
        // Changing a window flag on a shown widget hides it, so showFullScreen follows to show the
        // window again.
        setWindowFlag(Qt::WindowStaysOnTopHint, true);
        showFullScreen();
        activateWindow();
        grabKeyboard();
    }
}

void TForm4::stopExamConditions()
{
    m_clock->stop();
    m_timeLeft->hide();
    // Only a locked test changed the window, so only then is the change undone.
    if (m_state.settings.locked) {
        releaseKeyboard();
        setWindowFlag(Qt::WindowStaysOnTopHint, false);
        showNormal();
    }
}

qint64 TForm4::elapsedSeconds() const
{
    // The larger of the time counted here (which a changed PC clock does not touch) and the
    // time since the stored start (which closing the program or another PC does not reset).
    const qint64 counted = m_usedBefore + (m_running.isValid() ? m_running.elapsed() / 1000 : 0);
    const QDateTime started = m_state.attempt.startedAt;
    const qint64 sinceStart = started.isValid() ? started.secsTo(m_context.clock().toUTC()) : 0;
    return std::max(counted, sinceStart);
}

void TForm4::tickClock()
{
    const int limit = m_state.settings.timeLimitMinutes;
    // The check on the finish button makes a tick arriving after the finish do nothing.
    if (limit <= 0 || !m_rzbutton2->isEnabled())
        return;
    // For example, a 10-minute limit with 565 s used leaves 600 - 565 = 35 s; the result never
    // goes below 0.
    const qint64 left = std::max<qint64>(0, qint64(limit) * 60 - elapsedSeconds());
    showTimeLeft(left);
    if (left == 0) {
        m_clock->stop();
        m_context.dialogs.information(QStringLiteral("Время тестирования истекло. Тест завершён: вопросы без "
                                                     "ответа засчитаны как неверные."));
        sButton1Click();
        return;
    }
    // Below one minute, the red bold style is set once; showTimeLeft clears it only when more than
    // 60 seconds are left.
    if (left <= 60 && !m_state.timeWarned) {
        m_state.timeWarned = true;
        m_timeLeft->setStyleSheet(QStringLiteral("color: #c00000; font-weight: bold"));
    }
    // The attempt is saved on ticks where the remaining seconds are a multiple of 15; a tick that
    // skips such a second does not save.
    if (left % 15 == 0)
        keepAttempt();
}

void TForm4::showTimeLeft(qint64 seconds)
{
    // Minutes are not padded and seconds take two digits: 754 gives 12:34, and 65 gives 1:05.
    const QString clock = QStringLiteral("%1:%2").arg(seconds / 60).arg(seconds % 60, 2, 10, QLatin1Char('0'));
    m_timeLeft->setText(QStringLiteral("Осталось %1").arg(clock));
    if (seconds > 60)
        m_timeLeft->setStyleSheet(QString());
}

void TForm4::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // Leaving a locked test's window is written into the report with its time.
    if (event->type() == QEvent::ActivationChange && !isActiveWindow() && m_state.settings.locked
        && !m_state.attempt.id.isEmpty() && m_rzbutton2->isEnabled()) {
        m_state.attempt.events << QStringLiteral("Окно теста покинуто в %1")
                                      .arg(m_context.clock().time().toString(QStringLiteral("HH:mm:ss")));
        m_context.guard([this] { keepAttempt(); });
    }
}

void TForm4::teacherEndsTest()
{
    if (!m_state.settings.locked || m_state.attempt.id.isEmpty() || !m_rzbutton2->isEnabled())
        return;
    const QString password =
        m_context.dialogs.askPassword(QStringLiteral("Пароль учителя, чтобы завершить тест досрочно:"));
    // An empty answer, as from a cancelled prompt, leaves the test running without a message.
    if (password.isEmpty())
        return;
    if (!m_context.isTeacherPassword(password)) {
        m_context.dialogs.information(QStringLiteral("Неверный пароль учителя. Тест продолжается."));
        return;
    }
    // The event is added before finishing so that sButton1Click copies it into the report.
    m_state.attempt.events << QStringLiteral("Тест завершён учителем досрочно в %1")
                                  .arg(m_context.clock().time().toString(QStringLiteral("HH:mm:ss")));
    sButton1Click();
}

} // namespace vorkast
