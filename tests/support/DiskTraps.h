#pragma once

#include <QString>

namespace vorkast::test {

// Ways a database file becomes unwritable that hold even for root, each undone when the object
// goes. `ok` is false when the system refused to set it up (the test then fails).

// chattr +i: the file cannot be written, or nothing can be created in the folder.
class Immutable {
public:
    explicit Immutable(const QString &path);
    ~Immutable();
    Immutable(const Immutable &) = delete;
    Immutable &operator=(const Immutable &) = delete;
    void release();  // chattr -i now
    bool ok = false;

private:
    QString m_path;
};

// The folder mounted onto itself read-only.
class ReadOnlyMount {
public:
    explicit ReadOnlyMount(const QString &folder);
    ~ReadOnlyMount();
    ReadOnlyMount(const ReadOnlyMount &) = delete;
    ReadOnlyMount &operator=(const ReadOnlyMount &) = delete;
    bool ok = false;

private:
    QString m_folder;
};

// A tmpfs of `kib` KiB mounted at an empty folder; fill() takes all its free room.
class SmallDisk {
public:
    SmallDisk(const QString &folder, int kib);
    ~SmallDisk();
    SmallDisk(const SmallDisk &) = delete;
    SmallDisk &operator=(const SmallDisk &) = delete;
    bool fill();
    bool ok = false;

private:
    QString m_folder;
};

} // namespace vorkast::test
