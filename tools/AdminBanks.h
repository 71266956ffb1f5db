#pragma once

#include <QString>

#include <optional>

class QCommandLineParser;
class QTextStream;

namespace vorkast {

// vorkast-admin import FILE / export FILE: a test's questions in and out of a question bank file.
struct BankCommand {
    QString command;  // "import" or "export"
    QString file;
    QString tests;  // the tests database
    int klass = 0;
    QString subject;
    QString topic;
    QString format;  // export: gift, aiken, xml or xlsx
    bool skipRefused = false;
};

bool isBankCommand(const QString &command);

// The options the two commands add to the program's parser.
void addBankOptions(QCommandLineParser &parser);

// The command from the parsed arguments; nothing, with the reason in `error`, when they do not make one.
std::optional<BankCommand> bankCommand(const QCommandLineParser &parser, QString *error);

// The whole command for main(): parses, runs and prints to stdout and stderr; usage errors exit with 2.
int bankMain(const QCommandLineParser &parser);

// Runs the command, printing the preview and the outcome; returns the exit code:
// 0 done, 1 failed or (import) refused questions without skipRefused, nothing written then.
int runBankCommand(const BankCommand &command, QTextStream &out, QTextStream &err);

}  // namespace vorkast
