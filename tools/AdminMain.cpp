// vorkast-admin: creates the two database files, empty or with sample tests.
#include "AdminBanks.h"
#include "DemoDatabase.h"
#include "PasswordPrompt.h"

#include "data/Backup.h"
#include "data/Connection.h"
#include "data/DataError.h"
#include "data/DatabaseCopy.h"
#include "data/DatabaseFile.h"
#include "data/ServerLocation.h"
#include "data/ServerRoles.h"
#include "platform/DefaultLists.h"
#include "platform/TextFile.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>

#include <cstdio>

using namespace vorkast;

namespace {

// The first administrator's password: from the command line (never printed back), else read by
// readAdminPassword; there is no default password.
QString adminPassword(const QCommandLineParser &args)
{
    // isSet decides, not whether the value is empty: a --password given at all wins over
    // --password-file and the prompt, and init has already refused the two together.
    if (args.isSet(QStringLiteral("password")))
        return args.value(QStringLiteral("password"));
    return readAdminPassword(args.value(QStringLiteral("password-file")));
}

// The tables of both kinds in one server database, the roles of a lab and a first teacher.
int initServer(const QCommandLineParser &args)
{
    const QString uri = args.value(QStringLiteral("server"));
    ServerRoles roles;
    roles.pupil = args.value(QStringLiteral("pupil-role"));
    roles.pupilPassword = args.value(QStringLiteral("pupil-password"));
    roles.admin = args.value(QStringLiteral("admin"));
    // The pupils' password is checked before adminPassword is called, so a missing option fails
    // before the user is asked for anything.
    if (roles.pupilPassword.isEmpty()) {
        std::fprintf(stderr, "init --server needs --pupil-password (the lab PCs' role password)\n");
        return 2;
    }
    roles.adminPassword = adminPassword(args);
    // Both kinds of tables go into the one server database named by uri, whereas the file form of
    // init makes two separate files.
    createServerDatabase(uri, DatabaseKind::Tests);
    createServerDatabase(uri, DatabaseKind::Results);
    Connection tests(DatabaseKind::Tests);
    tests.open(uri);
    QSqlDatabase db = tests.database();
    // Roles are granted through the tests connection's database handle; by default the teacher
    // role is the --admin login "admin" and the pupils' role is "vorkast_pupil".
    grantServerRoles(db, roles);
    if (args.isSet(QStringLiteral("demo")))
        addDemoTests(tests);
    std::printf("Created the tables in %s\nTeacher role: %s\nPupils' role: %s\n", qPrintable(serverLabel(uri)),
                qPrintable(roles.admin), qPrintable(roles.pupil));
    return 0;
}

int copy(const QCommandLineParser &args)
{
    CopyEnds ends{args.value(QStringLiteral("from-tests")), args.value(QStringLiteral("from-results")),
                  args.value(QStringLiteral("to-tests")), args.value(QStringLiteral("to-results"))};
    if (ends.fromTests.isEmpty() || ends.fromResults.isEmpty() || ends.toTests.isEmpty()
        || ends.toResults.isEmpty()) {
        std::fprintf(stderr, "copy needs --from-tests, --from-results, --to-tests and --to-results\n");
        return 2;
    }
    // copyDatabases returns one line per table and the total row count; a failure arrives as an
    // exception, which main prints together with its note about the target databases.
    const CopyReport report = copyDatabases(ends);
    for (const QString &line : report.tables)
        std::printf("%s\n", qPrintable(line));
    std::printf("Copied %lld rows; every table compared equal (row count and checksum).\n",
                static_cast<long long>(report.rows));
    return 0;
}

// Consistent copies of the database files into a folder, taken while the lab may be writing.
int backup(const QCommandLineParser &args, const QString &dir)
{
    const QList<QPair<QString, QString>> sources = {
        {QStringLiteral("тестов"), args.value(QStringLiteral("tests"))},
        {QStringLiteral("результатов"), args.value(QStringLiteral("results"))}};
    // Either database may be backed up on its own, but at least one must be named.
    if (sources[0].second.isEmpty() && sources[1].second.isEmpty()) {
        std::fprintf(stderr, "backup: укажите --tests ФАЙЛ и/или --results ФАЙЛ и папку для копий\n");
        return 2;
    }
    // Each copy takes its source's file name inside DIR, so /a/base.db and /b/base.db would both
    // become DIR/base.db; when one source is unset, its empty name never matches the other.
    if (QFileInfo(sources[0].second).fileName() == QFileInfo(sources[1].second).fileName()) {
        std::fprintf(stderr, "backup: у файлов тестов и результатов одно имя, копии заменили бы друг друга\n");
        return 2;
    }
    // mkpath also succeeds when the folder already exists; failing to create it counts as a run
    // failure (1), not a usage error.
    if (!QDir().mkpath(dir)) {
        std::fprintf(stderr, "Не удалось создать папку %s: нет прав на запись\n", qPrintable(dir));
        return 1;
    }
    for (const auto &[kind, source] : sources) {
        if (source.isEmpty())
            continue;
        // The target keeps only the source's file name, so a copy of a file in another folder
        // lands directly in DIR.
        const QString target = QDir(dir).absoluteFilePath(QFileInfo(source).fileName());
        backupDatabaseFile(source, target);
        std::printf("Копия базы %s: %s\n", qPrintable(kind), qPrintable(QDir::toNativeSeparators(target)));
    }
    return 0;
}

int init(const QCommandLineParser &args)
{
    // The conflict check comes first, so it applies to both the file and the server forms of init.
    if (args.isSet(QStringLiteral("password")) && args.isSet(QStringLiteral("password-file"))) {
        std::fprintf(stderr, "init takes --password or --password-file, not both\n");
        return 2;
    }
    if (args.isSet(QStringLiteral("server")))
        return initServer(args);
    const QString testsPath = args.value(QStringLiteral("tests"));
    const QString resultsPath = args.value(QStringLiteral("results"));
    if (testsPath.isEmpty() || resultsPath.isEmpty()) {
        std::fprintf(stderr, "init needs --tests FILE and --results FILE\n");
        return 2;
    }
    // Existing files are refused before the password is asked for, so the user is not prompted for
    // nothing; createDatabases checks again and throws if a file appears in between.
    for (const QString &p : {testsPath, resultsPath}) {
        if (QFileInfo::exists(p)) {
            std::fprintf(stderr, "%s already exists; nothing was changed\n", qPrintable(p));
            return 1;
        }
    }
    const QString login = args.value(QStringLiteral("admin"));
    const QString password = adminPassword(args);

    // The --demo flag goes straight through, and the sample tests are written into the new tests
    // file.
    createDatabases(testsPath, resultsPath, login, password, args.isSet(QStringLiteral("demo")));
    std::printf("Created %s and %s\nAdministrator login: %s\n", qPrintable(testsPath), qPrintable(resultsPath),
                qPrintable(login));
    return 0;
}

// Writes the default subject and class lists into a folder where they are missing.
int writeLists(const QString &dir)
{
    const QList<QPair<QString, QStringList>> files = {{QStringLiteral("list.rfg"), defaultSubjectList()},
                                                      {QStringLiteral("klass.rfg"), defaultClassList()}};
    for (const auto &[name, lines] : files) {
        const QString path = QDir(dir).filePath(name);
        // Files that already exist are left untouched, so running lists twice creates nothing the
        // second time and still returns 0.
        if (!QFileInfo::exists(path)) {
            writeLinesFile(path, lines);
            std::printf("Created %s\n", qPrintable(path));
        }
    }
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    // QGuiApplication needs a platform plugin; defaulting to offscreen lets the tool run without a
    // display, while a value already set in the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Creates Vorkast databases."));
    parser.addHelpOption();
    parser.addPositionalArgument(QStringLiteral("command"), QStringLiteral("init | copy | backup DIR | lists DIR"));
    parser.addOption({QStringLiteral("tests"), QStringLiteral("Tests database file to create (init) or copy (backup)."), QStringLiteral("FILE")});
    parser.addOption(
        {QStringLiteral("results"), QStringLiteral("Results database file to create (init) or copy (backup)."), QStringLiteral("FILE")});
    parser.addOption({QStringLiteral("admin"), QStringLiteral("Administrator login."), QStringLiteral("LOGIN"),
                      QStringLiteral("admin")});
    parser.addOption({QStringLiteral("password"),
                      QStringLiteral("Administrator password (without it: --password-file, else asked on the "
                                     "terminal, else the first line of standard input)."),
                      QStringLiteral("PASS")});
    parser.addOption({QStringLiteral("password-file"),
                      QStringLiteral("Read the administrator password from the first line of FILE."),
                      QStringLiteral("FILE")});
    parser.addOption({QStringLiteral("demo"), QStringLiteral("Add sample tests.")});
    parser.addOption({QStringLiteral("server"), QStringLiteral("init: a PostgreSQL database (postgresql:// URI)."),
                      QStringLiteral("URI")});
    parser.addOption({QStringLiteral("pupil-role"), QStringLiteral("init --server: the lab PCs' role."),
                      QStringLiteral("NAME"), QStringLiteral("vorkast_pupil")});
    parser.addOption({QStringLiteral("pupil-password"), QStringLiteral("init --server: its password."),
                      QStringLiteral("PASS")});
    // The four copy ends share one help text and value name.
    for (const char *end : {"from-tests", "from-results", "to-tests", "to-results"})
        parser.addOption({QString::fromLatin1(end), QStringLiteral("copy: a file or a postgresql:// URI."),
                          QStringLiteral("WHERE")});
    // The bank options go onto the same parser, so the single process() call below accepts every
    // command's options.
    addBankOptions(parser);
    // process() handles --help and unknown options itself and ends the program in those cases.
    parser.process(app);

    const QStringList positional = parser.positionalArguments();
    const QString command = positional.value(0);
    // Bank commands are dispatched first, and bankMain prints their own usage text and catches
    // their exceptions.
    if (isBankCommand(command))
        return bankMain(parser);
    // A backup without exactly one DIR falls through to the usage message below.
    if (command == QLatin1String("backup") && positional.size() == 2) {
        try {
            return backup(parser, positional.at(1));
        } catch (const std::exception &e) {
            std::fprintf(stderr, "%s\n", e.what());
            return 1;
        }
    }
    if (command == QLatin1String("copy")) {
        try {
            return copy(parser);
        } catch (const std::exception &e) {
            std::fprintf(stderr, "%s\nNothing was changed in the target databases.\n", e.what());
            return 1;
        }
    }
    // Anything left that is neither init nor lists with one DIR gets the usage text and exit code
    // 2; the catch below gives 1 when init or lists fails.
    if (command != QLatin1String("init") && !(command == QLatin1String("lists") && positional.size() == 2)) {
        std::fprintf(stderr, "usage: vorkast-admin init --tests FILE --results FILE [--admin LOGIN] "
                             "[--password PASS | --password-file FILE] [--demo]\n"
                             "       vorkast-admin init --server URI [--admin LOGIN] "
                             "[--password PASS | --password-file FILE] "
                             "[--pupil-role NAME] --pupil-password PASS [--demo]\n"
                             "       vorkast-admin copy --from-tests A --from-results B --to-tests C --to-results D\n"
                             "       vorkast-admin backup --tests FILE --results FILE DIR\n"
                             "       vorkast-admin lists DIR\n");
        return 2;
    }
    try {
        return command == QLatin1String("lists") ? writeLists(positional.at(1)) : init(parser);
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
}
