/*
 * Runs the admin tool's import and export commands, which move one test's questions between a
 * question bank file and the tests database. addBankOptions registers their options on the shared
 * parser, bankCommand turns the parsed arguments into a checked BankCommand, and bankMain prints
 * usage for a bad command or passes a good one to runBankCommand. That picks runImport or
 * runExport and turns any std::exception into exit code 1, which keeps usage errors (2) apart from
 * failures (1). Both runners name the test by class, subject and topic, passed as one key to the
 * bank store.
 */
#include "AdminBanks.h"

#include "banks/BankPreview.h"
#include "banks/BankReader.h"
#include "banks/BankStore.h"
#include "banks/BankWriter.h"
#include "data/Connection.h"

#include <QCommandLineParser>
#include <QTextStream>

#include <cstdio>

namespace vorkast {

namespace {

using namespace banks;

// Maps the --format value, already lowercased by bankCommand, to a writer format; any other name,
// including an empty one, gives nothing, and bankCommand reports that as a usage error.
std::optional<BankFormat> exportFormat(const QString &name)
{
    if (name == QLatin1String("gift"))
        return BankFormat::Gift;
    if (name == QLatin1String("aiken"))
        return BankFormat::Aiken;
    if (name == QLatin1String("xml"))
        return BankFormat::MoodleXml;
    if (name == QLatin1String("xlsx"))
        return BankFormat::Xlsx;
    return std::nullopt;
}

// The preview is printed before the refusal check, so the user sees which questions were refused
// even when nothing is stored.
int runImport(const BankCommand &c, QTextStream &out, QTextStream &err)
{
    const BankFile file = readBankFile(c.file);
    for (const QString &line : previewLines(file))
        out << line << '\n';
    const int refusedCount = file.refusedCount();
    // Returning here, before the database is opened, is what stops a partly refused file from
    // being stored unless --skip-refused was given.
    if (refusedCount > 0 && !c.skipRefused) {
        err << QStringLiteral("Не принято вопросов: %1. Ничего не записано; чтобы записать только принятые, "
                              "добавьте --skip-refused.")
                   .arg(refusedCount)
            << '\n';
        return 1;
    }
    Connection tests(DatabaseKind::Tests);
    tests.open(c.tests);
    // Only the accepted questions are stored; the message below depends on whether storeBank
    // created the test or added to an existing one.
    const StoreResult stored = storeBank(tests, {c.klass, c.subject, c.topic}, file.accepted(), file.settings);
    out << (stored.created ? QStringLiteral("Создан тест «%1»: записано вопросов: %2.").arg(c.topic).arg(stored.added)
                           : QStringLiteral("В тест «%1» добавлено вопросов: %2, всего в тесте: %3.")
                                 .arg(c.topic)
                                 .arg(stored.added)
                                 .arg(stored.total))
        << '\n';
    return 0;
}

int runExport(const BankCommand &c, QTextStream &out)
{
    // The dereference holds only because bankCommand rejects an export whose format exportFormat
    // does not know.
    const BankFormat format = *exportFormat(c.format);
    Connection tests(DatabaseKind::Tests);
    tests.open(c.tests);
    const QVector<BankQuestion> questions = loadBank(tests, {c.klass, c.subject, c.topic});
    for (const QString &note : writeBankFile(c.file, format, questions))
        out << QStringLiteral("Предупреждение: ") << note << '\n';
    out << QStringLiteral("Записано вопросов: %1 в файл %2 (%3).").arg(questions.size()).arg(c.file, formatName(format))
        << '\n';
    return 0;
}

}  // namespace

bool isBankCommand(const QString &command)
{
    return command == QLatin1String("import") || command == QLatin1String("export");
}

void addBankOptions(QCommandLineParser &parser)
{
    parser.addOption(
        {QStringLiteral("class"), QStringLiteral("import/export: class 1..11 of the test."), QStringLiteral("N")});
    parser.addOption(
        {QStringLiteral("subject"), QStringLiteral("import/export: subject of the test."), QStringLiteral("SUBJECT")});
    parser.addOption(
        {QStringLiteral("topic"), QStringLiteral("import/export: title of the test."), QStringLiteral("TITLE")});
    parser.addOption(
        {QStringLiteral("format"), QStringLiteral("export: gift, aiken, xml or xlsx."), QStringLiteral("FORMAT")});
    parser.addOption({QStringLiteral("skip-refused"),
                      QStringLiteral("import: store the accepted questions even when others are refused.")});
}

std::optional<BankCommand> bankCommand(const QCommandLineParser &parser, QString *error)
{
    BankCommand c;
    const QStringList positional = parser.positionalArguments();
    c.command = positional.value(0);
    c.file = positional.value(1);
    c.tests = parser.value(QStringLiteral("tests"));
    bool number = false;
    // toInt sets number to false for an empty or non-numeric value, so the range check below also
    // covers a missing --class: no --class or "--class x" gives the 1..11 message, and "--class
    // 12" parses but fails the upper bound.
    c.klass = parser.value(QStringLiteral("class")).toInt(&number);
    c.subject = parser.value(QStringLiteral("subject"));
    c.topic = parser.value(QStringLiteral("topic"));
    // Lowercasing lets values such as --format XML or Gift match exportFormat.
    c.format = parser.value(QStringLiteral("format")).toLower();
    c.skipRefused = parser.isSet(QStringLiteral("skip-refused"));
    // Exactly two positional arguments are needed, the command and FILE; --tests is an option the
    // main program registers itself.
    if (positional.size() != 2 || c.tests.isEmpty() || c.subject.isEmpty() || c.topic.isEmpty()) {
        *error = QStringLiteral("%1 needs FILE, --tests DB, --class N, --subject SUBJECT and --topic TITLE")
                     .arg(c.command);
        return std::nullopt;
    }
    if (!number || c.klass < 1 || c.klass > 11) {
        *error = QStringLiteral("--class must be a number from 1 to 11");
        return std::nullopt;
    }
    if (c.command == QLatin1String("export") && !exportFormat(c.format)) {
        *error = QStringLiteral("export needs --format gift, aiken, xml or xlsx");
        return std::nullopt;
    }
    return c;
}

int bankMain(const QCommandLineParser &parser)
{
    QTextStream out(stdout);
    QTextStream err(stderr);
    QString error;
    const std::optional<BankCommand> command = bankCommand(parser, &error);
    if (!command) {
        err << error
            << "\nusage: vorkast-admin import FILE --tests DB --class N --subject SUBJECT --topic TITLE "
               "[--skip-refused]\n       vorkast-admin export --tests DB --class N --subject SUBJECT "
               "--topic TITLE --format gift|aiken|xml|xlsx FILE\n";
        return 2;
    }
    return runBankCommand(*command, out, err);
}

int runBankCommand(const BankCommand &command, QTextStream &out, QTextStream &err)
{
    try {
        // Any command other than import runs export, so callers must pass only what isBankCommand
        // accepts, as bankMain does.
        return command.command == QLatin1String("import") ? runImport(command, out, err) : runExport(command, out);
    } catch (const std::exception &e) {
        err << QString::fromUtf8(e.what()) << '\n';
        return 1;
    }
}

}  // namespace vorkast
