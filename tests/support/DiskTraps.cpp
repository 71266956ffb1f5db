/*
 * Sets up and tears down disk conditions that block a database file, by running the system tools
 * chattr, mount and umount as child processes. Each constructor records in `ok` whether every tool
 * it ran exited with status 0, and its destructor undoes only what was actually set up.
 */
#include "DiskTraps.h"

#include <QDir>
#include <QFile>
#include <QProcess>

namespace vorkast::test {

namespace {

bool run(const QString &program, const QStringList &args)
{
    // QProcess::execute blocks until the tool exits and returns -2 when it cannot start or -1 when
    // it crashes, so both count as failure along with any non-zero exit code.
    return QProcess::execute(program, args) == 0;
}

} // namespace

Immutable::Immutable(const QString &path) : m_path(path)
{
    ok = run(QStringLiteral("chattr"), {QStringLiteral("+i"), path});
}

Immutable::~Immutable()
{
    release();
}

void Immutable::release()
{
    if (ok)
        run(QStringLiteral("chattr"), {QStringLiteral("-i"), m_path});
    // Cleared so that a later call, or the destructor after an explicit release(), does not run
    // chattr -i a second time.
    ok = false;
}

ReadOnlyMount::ReadOnlyMount(const QString &folder) : m_folder(folder)
{
    ok = run(QStringLiteral("mount"), {QStringLiteral("--bind"), folder, folder});
    // A bind mount on its own is still writable, so a second step remounts it read-only; if that
    // step fails, the bind is undone so the folder is left as it was.
    if (ok && !run(QStringLiteral("mount"), {QStringLiteral("-o"), QStringLiteral("remount,bind,ro"), folder})) {
        run(QStringLiteral("umount"), {folder});
        ok = false;
    }
}

ReadOnlyMount::~ReadOnlyMount()
{
    if (ok)
        run(QStringLiteral("umount"), {m_folder});
}

SmallDisk::SmallDisk(const QString &folder, int kib) : m_folder(folder)
{
    QDir().mkpath(folder);
    ok = run(QStringLiteral("mount"), {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                                       QStringLiteral("size=%1k").arg(kib), QStringLiteral("tmpfs"), folder});
}

SmallDisk::~SmallDisk()
{
    // umount -l detaches lazily, so it succeeds even while a file on the tmpfs, such as the
    // filler, is still open.
    if (ok)
        run(QStringLiteral("umount"), {QStringLiteral("-l"), m_folder});
}

bool SmallDisk::fill()
{
    QFile filler(QDir(m_folder).filePath(QStringLiteral("filler")));
    if (!filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return false;
    const QByteArray block(4096, 'x');
    // Writes 4 KiB blocks until a short or failed write shows the tmpfs is full. The file is
    // unbuffered so that each write reaches the file system at once. The filler file is left in
    // place, so the room stays taken until the unmount.
    while (filler.write(block) == block.size()) {
    }
    return true;
}

} // namespace vorkast::test
