#include "PasswordPrompt.h"

#include <QFile>

#include <csignal>
#include <cstdio>
#include <stdexcept>
#include <string>

#include <termios.h>
#include <unistd.h>

namespace vorkast {

namespace {

termios g_saved{};  // the terminal's settings while echo is off, for the signal handler

// Ctrl+C or a kill while echo is off: the terminal gets its echo back before the program ends.
extern "C" void restoreAndReraise(int signal)
{
    tcsetattr(STDIN_FILENO, TCSANOW, &g_saved);
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

// One line of standard input without its line end; false at the end of input with nothing read.
bool readLine(std::string &line)
{
    line.clear();
    int c = 0;
    while ((c = std::fgetc(stdin)) != EOF && c != '\n')
        line.push_back(static_cast<char>(c));
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return c != EOF || !line.empty();
}

// Turns the terminal's echo off for its lifetime (typed-ahead input is dropped first, as
// getpass does); the settings come back however the prompts end.
class EchoOff {
public:
    EchoOff()
    {
        if (tcgetattr(STDIN_FILENO, &g_saved) != 0)
            throw std::runtime_error("cannot read the terminal's settings");
        termios quiet = g_saved;
        quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
        quiet.c_lflag |= ECHONL;  // the Enter still moves to the next line
        m_oldInt = std::signal(SIGINT, restoreAndReraise);
        m_oldTerm = std::signal(SIGTERM, restoreAndReraise);
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
    }
    ~EchoOff()
    {
        tcsetattr(STDIN_FILENO, TCSANOW, &g_saved);
        std::signal(SIGINT, m_oldInt);
        std::signal(SIGTERM, m_oldTerm);
    }
    EchoOff(const EchoOff &) = delete;
    EchoOff &operator=(const EchoOff &) = delete;

private:
    void (*m_oldInt)(int) = nullptr;
    void (*m_oldTerm)(int) = nullptr;
};

// Shows `prompt` on standard error and reads a line typed on the terminal.
std::string ask(const char *prompt)
{
    std::fputs(prompt, stderr);
    std::fflush(stderr);
    std::string line;
    if (!readLine(line))
        throw std::runtime_error("no password was entered; nothing was created");
    return line;
}

QString fromFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error(QStringLiteral("cannot read %1: %2").arg(path, file.errorString()).toStdString());
    QByteArray line = file.readLine();
    while (line.endsWith('\n') || line.endsWith('\r'))
        line.chop(1);
    return QString::fromUtf8(line);
}

} // namespace

QString readAdminPassword(const QString &passwordFile)
{
    QString password;
    if (!passwordFile.isEmpty()) {
        password = fromFile(passwordFile);
    } else if (isatty(STDIN_FILENO)) {
        const EchoOff echoOff;
        const std::string first = ask("Administrator password: ");
        const std::string second = ask("The same password again: ");
        if (first != second)
            throw std::runtime_error("the two passwords differ; nothing was created");
        password = QString::fromStdString(first);
    } else {
        std::string line;
        readLine(line);
        password = QString::fromStdString(line);
    }
    if (password.isEmpty())
        throw std::runtime_error("the administrator's password is empty; nothing was created");
    return password;
}

} // namespace vorkast
