/*
 * Finds config.ini in the folder beside the program, the user's folder or a system folder, and
 * reads or writes single keys in it. found() tries the folders in that order and returns the first
 * existing file, source() tells which kind it was, and writeTarget() derives from that and the
 * writability check where a write goes. writeValue() makes the target when it is missing, seeded
 * as a copy of the file read, before writing the key through the INI helpers. standardFolders and
 * standardDataFolder build the folders from the XDG variables, the overloads with parameters
 * taking those values as arguments.
 */
#include "ConfigLookup.h"

#include "ErrorGuard.h"
#include "IniFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace vorkast {

namespace {

const QString kFolder = QStringLiteral("Vorkast");

bool isFile(const QString &path)
{
    // An empty path stands for an absent folder; a directory named config.ini does not count.
    return !path.isEmpty() && QFileInfo(path).isFile();
}

} // namespace

// Without a given check, writeTarget() asks the file system through isWritable.
ConfigLookup::ConfigLookup(ConfigFolders folders, Writable writable)
    : m_folders(std::move(folders))
    , m_writable(writable ? std::move(writable) : Writable(&ConfigLookup::isWritable))
{ }

ConfigFolders ConfigLookup::standardFolders(const QString &programDir, const QString &xdgConfigHome,
                                            const QString &home, const QString &xdgConfigDirs)
{
    ConfigFolders folders;
    folders.program = programDir;
    // The XDG base directory rules: relative paths are ignored, empty means the default.
    QString userBase = QDir::isAbsolutePath(xdgConfigHome) ? xdgConfigHome : QString();
    // A relative XDG_CONFIG_HOME such as "cfg" with home "/home/a" gives /home/a/.config/Vorkast;
    // with no home either, there is no user folder.
    if (userBase.isEmpty() && !home.isEmpty())
        userBase = QDir(home).filePath(QStringLiteral(".config"));
    if (!userBase.isEmpty())
        folders.user = QDir(userBase).filePath(kFolder);
    QStringList systemBases;
    // "/etc/a::rel:/etc/b" yields /etc/a/Vorkast and /etc/b/Vorkast; empty and relative entries
    // are dropped.
    for (const QString &dir : xdgConfigDirs.split(QLatin1Char(':'), Qt::SkipEmptyParts)) {
        if (QDir::isAbsolutePath(dir))
            systemBases << dir;
    }
    // Also taken when every entry was relative.
    if (systemBases.isEmpty())
        systemBases << QStringLiteral("/etc/xdg");
    for (const QString &base : systemBases)
        folders.system << QDir(base).filePath(kFolder);
    return folders;
}

ConfigFolders ConfigLookup::standardFolders(const QString &programDir)
{
    return standardFolders(programDir, qEnvironmentVariable("XDG_CONFIG_HOME"), QDir::homePath(),
                           qEnvironmentVariable("XDG_CONFIG_DIRS"));
}

QString ConfigLookup::standardDataFolder(const QString &xdgDataHome, const QString &home)
{
    if (QDir::isAbsolutePath(xdgDataHome))
        return QDir(xdgDataHome).filePath(kFolder);
    // Empty when XDG_DATA_HOME is not absolute and there is no home.
    return home.isEmpty() ? QString() : QDir(home).filePath(QStringLiteral(".local/share/") + kFolder);
}

QString ConfigLookup::standardDataFolder()
{
    return standardDataFolder(qEnvironmentVariable("XDG_DATA_HOME"), QDir::homePath());
}

bool ConfigLookup::isWritable(const QString &path)
{
    const QFileInfo file(path);
    // An existing directory at the path is not a writable file.
    if (file.exists())
        return file.isFile() && file.isWritable();
    // The nearest existing folder on the way decides whether the file can be made.
    QFileInfo dir(file.absolutePath());
    // Walks up through missing folders; the root is its own parent, so a path whose root is
    // missing ends with false.
    while (!dir.exists()) {
        const QString parent = dir.absolutePath();
        if (parent == dir.absoluteFilePath())
            return false;
        dir = QFileInfo(parent);
    }
    return dir.isDir() && dir.isWritable();
}

QString ConfigLookup::fileIn(const QString &folder)
{
    // Empty for an empty folder, which isFile rejects, so an absent user folder is skipped.
    return folder.isEmpty() ? QString() : QDir(folder).filePath(QStringLiteral("config.ini"));
}

QString ConfigLookup::found() const
{
    for (const QString &folder : QStringList{m_folders.program, m_folders.user} + m_folders.system) {
        const QString file = fileIn(folder);
        if (isFile(file))
            return file;
    }
    return {};
}

ConfigLookup::Source ConfigLookup::source() const
{
    if (isFile(fileIn(m_folders.program)))
        return Source::Program;
    if (isFile(fileIn(m_folders.user)))
        return Source::User;
    // System is only reached when neither the program nor the user file exists, so found() came
    // from the system list.
    return found().isEmpty() ? Source::None : Source::System;
}

QString ConfigLookup::writeTarget() const
{
    const QString user = fileIn(m_folders.user);
    switch (source()) {
    case Source::Program:
    case Source::User:
        // A file the user cannot change beside the program or in the user's own folder
        // would hide a copy anywhere else, so the write is tried there and fails, naming it.
        return found();
    case Source::System: {
        const QString file = found();
        // A writable system file is changed in place; otherwise the user's folder gets its own
        // copy, unless there is no user folder.
        return m_writable(file) || user.isEmpty() ? file : user;
    }
    case Source::None: break;
    }
    // No file anywhere: the user's folder, else beside the program.
    return user.isEmpty() ? fileIn(m_folders.program) : user;
}

QString ConfigLookup::readValue(const QString &section, const QString &key) const
{
    const QString file = found();
    return file.isEmpty() ? QString() : readIniValue(file, section, key);
}

QString ConfigLookup::writeValue(const QString &section, const QString &key, const QString &value) const
{
    const QString read = found();
    const QString target = writeTarget();
    // Decided before anything is made, so the failure path can tell a new file from one that was
    // already there.
    const bool created = !QFileInfo::exists(target);
    if (created) {
        const QString folder = QFileInfo(target).absolutePath();
        if (!QDir().mkpath(folder))
            throw UserError(QStringLiteral("Не удалось создать папку %1 для файла настроек.").arg(folder));
        // The copy carries the read file's other keys into the new target; with no file read,
        // writeIniValue gets a path that does not exist yet.
        if (!read.isEmpty() && read != target) {
            if (!QFile::copy(read, target))
                throw UserError(QStringLiteral("Не удалось записать файл %1.").arg(target));
            // The copy has the read file's permissions; the user's own file is the user's to change.
            QFile::setPermissions(target, QFile::permissions(target) | QFile::ReadOwner | QFile::WriteOwner);
        }
    }
    try {
        writeIniValue(target, section, key, value);
    } catch (...) {
        // Only a file that began as a copy is removed, so found() again returns the file read; a
        // target that already existed is left as it is.
        if (created && !read.isEmpty())
            QFile::remove(target);  // no half-made copy that would hide the file read
        throw;
    }
    return target;
}

} // namespace vorkast
