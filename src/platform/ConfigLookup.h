#pragma once

#include <QString>
#include <QStringList>

#include <functional>

namespace vorkast {

// The folders where config.ini may be, in the order they are tried.
struct ConfigFolders {
    QString program;     // beside the program (a portable copy); always tried first
    QString user;        // the user's, e.g. ~/.config/Vorkast; empty: none
    QStringList system;  // system-wide, e.g. /etc/xdg/Vorkast, the first one holding the file wins
};

// Where config.ini is read and written. Reading takes the first of: the file beside the
// program, the user's file, a system-wide file. Writing goes to the file read; when that is a
// system-wide file that cannot be written, to the user's folder instead (starting as a copy of
// the file read, so its other keys are kept). With no file anywhere, writing goes to the
// user's folder, or beside the program when there is no user folder.
class ConfigLookup {
public:
    enum class Source { Program, User, System, None };
    // Whether a file (existing or not yet) could be written; tests give their own answer.
    using Writable = std::function<bool(const QString &path)>;

    explicit ConfigLookup(ConfigFolders folders, Writable writable = {});

    // The standard folders: XDG_CONFIG_HOME (or HOME/.config) and each of XDG_CONFIG_DIRS (or
    // /etc/xdg), each with the folder "Vorkast"; the environment's values are parameters.
    static ConfigFolders standardFolders(const QString &programDir, const QString &xdgConfigHome, const QString &home,
                                         const QString &xdgConfigDirs);
    // The same with this process's environment.
    static ConfigFolders standardFolders(const QString &programDir);
    // The user's data folder: XDG_DATA_HOME (or HOME/.local/share) with "Vorkast".
    static QString standardDataFolder(const QString &xdgDataHome, const QString &home);
    static QString standardDataFolder();
    // A real check: an existing file that may be written, or a missing one whose folder
    // exists and may be written or could be created.
    static bool isWritable(const QString &path);

    static QString fileIn(const QString &folder);

    const ConfigFolders &folders() const { return m_folders; }
    // The config.ini that is read now, or empty when there is none anywhere.
    QString found() const;
    Source source() const;
    // The file a setting is written to.
    QString writeTarget() const;

    QString readValue(const QString &section, const QString &key) const;
    // Writes one key to writeTarget() and returns that file's path; throws UserError naming
    // the file when it cannot be written.
    QString writeValue(const QString &section, const QString &key, const QString &value) const;

private:
    ConfigFolders m_folders;
    Writable m_writable;
};

} // namespace vorkast
