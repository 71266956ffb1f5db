/*
 * Repoints a database connection at a file chosen in the open dialog. The file is opened first on
 * a throwaway connection of the same kind, then on the working connection, and only then is its
 * path written to config.ini.
 */
#include "DatabaseSettings.h"

#include "context/AppContext.h"
#include "platform/ConfigLookup.h"

#include <QDir>
#include <QFileInfo>

namespace vorkast {

void chooseDatabaseFile(AppContext &context, Connection &connection, const QString &key, QString &lastFile)
{
    // The dialog starts from the last choice, else the connection's current file, else the
    // configuration folder.
    QString start = lastFile.isEmpty() ? connection.path() : lastFile;
    if (start.isEmpty())
        start = context.paths.configDir;
    const QString chosen = context.dialogs.openFile(QStringLiteral("База данных  Vorkast (*.tsb)"), start);
    if (chosen.isEmpty())
        return;
    const QString path = QFileInfo(chosen).absoluteFilePath();
    lastFile = path;

    // Tried on a connection of its own first, so a wrong file leaves the working one open.
    {
        // If the probe's open throws, the working connection is never touched. The probe is
        // destroyed at the end of this block.
        Connection probe(connection.kind());
        probe.open(path);
    }
    connection.open(path);

    QString written;
    try {
        written = context.paths.configLookup().writeValue(QStringLiteral("ConnectionString"), key, path);
    } catch (const UserError &e) {
        // By this point the connection is already open on the new file; only the saved path is
        // missing, and the extended message says so.
        throw UserError(e.message()
                        + QStringLiteral("\rБаза данных открыта только до закрытия программы: путь к ней не сохранён."));
    }
    context.dialogs.information(QStringLiteral("Путь к базе данных сохранён в файле настроек:\r")
                                + QDir::toNativeSeparators(written));
}

} // namespace vorkast
