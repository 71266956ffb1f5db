#include "TForm1.h"
#include "VorkastApp.h"

#include "platform/QtDialogs.h"
#include "platform/QtTranslations.h"
#include "platform/UrlOpener.h"

#include <QApplication>
#include <QDir>
#include <QIcon>

#include <cstdio>

int main(int argc, char *argv[])
{
    // With no display Qt would abort in its platform plugin; one line says what is missing instead.
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")
        && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        std::fputs("vorkast: нужен графический сеанс (не заданы DISPLAY и WAYLAND_DISPLAY); "
                   "запустите программу на рабочем столе\n",
                   stderr);
        return 1;
    }
    QApplication app(argc, argv);
    vorkast::installQtTranslations(app);
    QApplication::setApplicationName(QStringLiteral("Vorkast"));
    QGuiApplication::setDesktopFileName(QStringLiteral("org.vorkast.Vorkast"));
    QApplication::setWindowIcon(
        QIcon::fromTheme(QStringLiteral("org.vorkast.Vorkast"), QIcon(QStringLiteral(":/art/vorkast.svg"))));

    vorkast::QtDialogs dialogs;
    vorkast::DesktopUrlOpener opener;
    vorkast::VorkastApp program(vorkast::AppPaths::standard(QApplication::applicationDirPath(), QDir::currentPath()),
                                dialogs, opener);
    program.start();
    // Closing the main window ends the program, even with other windows open.
    QObject::connect(program.form1(), &vorkast::TForm1::closing, &app, &QApplication::quit, Qt::QueuedConnection);
    return QApplication::exec();
}
