#pragma once

#include "platform/ConfigLookup.h"

#include <QDir>
#include <QString>
#include <QStringList>

namespace vorkast {

// Where the program finds its files: config.ini beside the executable (configDir), else in
// the user's configuration folder, else in a system-wide one (see ConfigLookup); the list
// files and the folder of report documents in the working folder. Tests leave the user's and
// the system's folders empty, or point them at temporary folders.
struct AppPaths {
    QString configDir;
    QString workDir;
    QString userConfigDir = QString();             // e.g. ~/.config/Vorkast; empty: none
    QStringList systemConfigDirs = QStringList();  // e.g. /etc/xdg/Vorkast
    QString userDataDir = QString();               // e.g. ~/.local/share/Vorkast, for databases made at the first start
    ConfigLookup::Writable configWritable = {};    // tests: which config.ini may be written; empty: the real check

    // The program's standard places for a program in `programDir` started in `workDir`.
    static AppPaths standard(const QString &programDir, const QString &workDir)
    {
        const ConfigFolders folders = ConfigLookup::standardFolders(programDir);
        return {programDir, workDir, folders.user, folders.system, ConfigLookup::standardDataFolder(), {}};
    }

    ConfigLookup configLookup() const
    {
        return ConfigLookup({configDir, userConfigDir, systemConfigDirs}, configWritable);
    }
    QString workFile(const QString &name) const { return QDir(workDir).filePath(name); }
    // This PC's own files (tests in progress kept while the database is away, results waiting
    // to be sent): the user's data folder, or a folder in the working folder when there is none.
    QString localStateDir() const
    {
        return userDataDir.isEmpty() ? workFile(QStringLiteral("vorkast-local")) : userDataDir;
    }
    QString subjectListFile() const { return workFile(QStringLiteral("list.rfg")); }
    QString classListFile() const { return workFile(QStringLiteral("klass.rfg")); }
};

} // namespace vorkast
