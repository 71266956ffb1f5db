/*
 * Handles the first-start offer shown when no config.ini is found. Depending on the user's choice,
 * it creates new sample databases, lets the user pick existing files, or hands over to the server
 * settings. createNew validates the login and folder, refuses to overwrite either database, and
 * creates both. It then records their paths under ConnectionString, adds any missing subject and
 * class list files, and reports what was written. Failures raised inside context.guard end as
 * Declined.
 */
#include "FirstStart.h"

#include "DatabaseSettings.h"
#include "DemoDatabase.h"

#include "context/AppContext.h"
#include "platform/ConfigLookup.h"
#include "platform/DefaultLists.h"
#include "platform/TextFile.h"

#include <QDir>
#include <QFileInfo>

namespace vorkast {

namespace {

const QString kSection = QStringLiteral("ConnectionString");

void createNew(AppContext &context, const FirstStartAnswer &answer)
{
    // The login must have text after trimming and is stored trimmed; the password is taken exactly
    // as typed.
    if (answer.login.trimmed().isEmpty() || answer.password.isEmpty())
        throw UserError(QStringLiteral("Для новых баз данных нужны логин и пароль администратора."));
    const QString folder = context.paths.userDataDir;
    // mkpath also succeeds when the folder already exists.
    if (folder.isEmpty() || !QDir().mkpath(folder))
        throw UserError(QStringLiteral("Не удалось создать папку %1 для баз данных.").arg(folder));
    const QString tests = QDir(folder).filePath(QStringLiteral("testy.tsb"));
    const QString results = QDir(folder).filePath(QStringLiteral("resultaty.tsb"));
    // Both files are checked before either is created, so an existing one stops the whole
    // creation.
    for (const QString &path : {tests, results}) {
        if (QFileInfo::exists(path))
            throw UserError(QStringLiteral("Файл %1 уже есть: новые базы данных не созданы.\rВыберите "
                                           "существующие файлы: \"Настройки\" → \"Найти базу данных …\".")
                                .arg(QDir::toNativeSeparators(path)));
    }
    createDatabases(tests, results, answer.login.trimmed(), answer.password, true);

    const ConfigLookup lookup = context.paths.configLookup();
    // Path1 names the results database and Path2 the tests database; the message reports the file
    // that the second write returns.
    lookup.writeValue(kSection, QStringLiteral("Path1"), results);
    const QString config = lookup.writeValue(kSection, QStringLiteral("Path2"), tests);

    // The lists of subjects and classes that testing and editing choose from, where missing.
    QStringList lists;
    const QList<QPair<QString, QStringList>> files = {{context.paths.subjectListFile(), defaultSubjectList()},
                                                      {context.paths.classListFile(), defaultClassList()}};
    // Only missing list files are written; existing ones are left as they are and are not named in
    // the message.
    for (const auto &[path, lines] : files) {
        if (!QFileInfo::exists(path)) {
            writeLinesFile(path, lines);
            lists << QDir::toNativeSeparators(path);
        }
    }

    QString text = QStringLiteral("Созданы базы данных с примерами тестов:\r%1\r%2\rЛогин администратора: %3\r"
                                  "Настройки записаны в файл %4")
                       .arg(QDir::toNativeSeparators(results), QDir::toNativeSeparators(tests), answer.login.trimmed(),
                            QDir::toNativeSeparators(config));
    if (!lists.isEmpty())
        text += QStringLiteral("\rСписки предметов и классов: ") + lists.join(QStringLiteral(", "));
    context.dialogs.information(text);
}

} // namespace

FirstStartOutcome offerFirstStart(AppContext &context)
{
    const AppPaths &paths = context.paths;
    // The offer is skipped without a user configuration folder, or when the lookup already finds a
    // config.ini.
    if (paths.userConfigDir.isEmpty() || paths.configLookup().source() != ConfigLookup::Source::None)
        return FirstStartOutcome::NotOffered;

    const FirstStartAnswer answer = context.dialogs.firstStart(QDir::toNativeSeparators(paths.userDataDir), true);
    switch (answer.choice) {
    case FirstStartAnswer::Choice::Decline: return FirstStartOutcome::Declined;
    case FirstStartAnswer::Choice::Server: return FirstStartOutcome::Server;
    case FirstStartAnswer::Choice::CreateNew:
        // guard's result decides between Configured and Declined.
        return context.guard([&] { createNew(context, answer); }) ? FirstStartOutcome::Configured
                                                                  : FirstStartOutcome::Declined;
    case FirstStartAnswer::Choice::ChooseFiles: {
        QString last;
        context.guard([&] {
            chooseDatabaseFile(context, context.ADOConnection1, QStringLiteral("Path1"), last);
            // The tests file is asked for only when the results connection is open; the same
            // remembered choice seeds both dialogs.
            if (context.ADOConnection1.isOpen())
                chooseDatabaseFile(context, context.ADOConnection2, QStringLiteral("Path2"), last);
        });
        // The outcome depends only on whether a config.ini is now found. Saving just the first
        // path is therefore enough for Configured, even if the second dialog was cancelled.
        return paths.configLookup().source() == ConfigLookup::Source::None ? FirstStartOutcome::Declined
                                                                           : FirstStartOutcome::Configured;
    }
    }
    // Reached only for a choice value outside the four cases handled above.
    return FirstStartOutcome::Declined;
}

} // namespace vorkast
