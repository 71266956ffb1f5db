// One pupil's PC for the crash trials: starts the real program over BIN and WORK, takes the
// test "Законы Ньютона" as NAME and answers by PLAN (one letter per question: 'r' the right
// answer, '1'..'3' the wrong answer of that number), going on with an earlier attempt when one
// is offered. Prints, flushed at once: "W n" (results waiting after start), "R i p" for each
// answer found after start, "A i p" after each answer is kept, "FINISHING", then "F text".
// With "break", the results database is closed before finishing; with "send", the program
// only starts (sending what waits) and ends.
#include "support/FakeDialogs.h"
#include "support/FakeUrlOpener.h"

#include "app/TForm1.h"
#include "app/VorkastApp.h"
#include "testing/TForm4.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTableView>
#include <QTextEdit>
#include <QtTest>

#include <cstdio>

using namespace vorkast;

namespace {

void say(const QString &line)
{
    std::printf("%s\n", line.toUtf8().constData());
    std::fflush(stdout);
}

template <typename T>
T *named(QWidget *root, const QString &name)
{
    T *w = root->findChild<T *>(name);
    if (!w) {
        say(QStringLiteral("ERR no ") + name);
        std::exit(3);
    }
    return w;
}

void choose(QWidget *form, const char *chooser, const QString &text)
{
    auto *box = named<QComboBox>(form, QString::fromLatin1(chooser));
    const int i = box->findText(text);
    box->setCurrentIndex(i);
    emit box->activated(i);
}

// The place 1..4 at which question `i`'s planned answer is shown.
int plannedPosition(QWidget *form, int i, QChar plan)
{
    const QString wanted = plan == QLatin1Char('r') ? QStringLiteral("Верно %1").arg(i)
                                                    : QStringLiteral("Неверно %1.%2").arg(i).arg(plan);
    for (int p = 1; p <= 4; ++p) {
        if (named<QTextEdit>(form, QStringLiteral("RxRichEdit%1").arg(p + 1))->toPlainText() == wanted)
            return p;
    }
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication qapp(argc, argv);
    const QStringList args = qapp.arguments();
    if (args.size() < 5) {
        std::fprintf(stderr, "usage: attempt-pupil BIN WORK NAME PLAN [break]\n");
        return 2;
    }
    const QString plan = args.at(4);
    test::FakeDialogs dialogs;
    test::FakeUrlOpener opener;
    VorkastApp app(AppPaths{args.at(1), args.at(2)}, dialogs, opener);
    app.start();
    say(QStringLiteral("W %1").arg(app.context().attempts.waiting()));
    const QString mode = args.value(5);
    if (mode == QLatin1String("send"))
        return 0;

    app.form1()->menuItem(QStringLiteral("N2"))->trigger();
    TForm4 *form = app.form4();
    named<QLineEdit>(form, QStringLiteral("rzEdit1"))->setText(args.at(3));
    choose(form, "rzComboBox4", QStringLiteral("9"));
    choose(form, "rzComboBox1", QStringLiteral("физика"));
    auto *grid = named<QTableView>(form, QStringLiteral("sDBGrid1"));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(grid->model()->index(0, 0)).center());
    QTest::mouseClick(named<QAbstractButton>(form, QStringLiteral("rzbutton3")), Qt::LeftButton);
    if (!named<QAbstractButton>(form, QStringLiteral("rzbutton2"))->isEnabled()) {
        say(QStringLiteral("ERR not started: ") + dialogs.calls.value(dialogs.calls.size() - 1).text);
        return 1;
    }
    const TestState &state = form->state();
    for (int i = 1; i <= state.questionCount; ++i) {
        if (state.chosenAnswer[static_cast<size_t>(i)] != 0)
            say(QStringLiteral("R %1 %2").arg(i).arg(state.chosenAnswer[static_cast<size_t>(i)]));
    }

    auto *label = named<QLabel>(form, QStringLiteral("sLabel1"));
    for (int i = 1; i <= state.questionCount && i <= plan.size(); ++i) {
        while (label->text().toInt() < i)
            QTest::mouseClick(named<QAbstractButton>(form, QStringLiteral("suda")), Qt::LeftButton);
        while (label->text().toInt() > i)
            QTest::mouseClick(named<QAbstractButton>(form, QStringLiteral("tuda")), Qt::LeftButton);
        const int p = plannedPosition(form, i, plan.at(i - 1));
        if (state.chosenAnswer[static_cast<size_t>(i)] != p) {
            auto *rb = named<QRadioButton>(form, QStringLiteral("rb%1").arg(p));
            QTest::mouseClick(rb, Qt::LeftButton, {}, QPoint(10, rb->height() / 2));
        }
        say(QStringLiteral("A %1 %2").arg(i).arg(p));
    }
    if (mode == QLatin1String("break"))
        app.context().ADOConnection1.close();
    say(QStringLiteral("FINISHING"));
    QTest::mouseClick(named<QAbstractButton>(form, QStringLiteral("rzbutton2")), Qt::LeftButton);
    const QStringList told = dialogs.informations();
    say(QStringLiteral("F ") + told.join(QLatin1Char('|')).replace(QLatin1Char('\r'), QLatin1Char(' ')));
    return 0;
}
