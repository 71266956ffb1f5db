#include "NetworkFileSystem.h"

#include <QFile>

#include <sys/vfs.h>

namespace vorkast {

bool isNetworkFileSystemType(unsigned long type)
{
    switch (type) {
    case 0x6969UL:      // NFS
    case 0x517BUL:      // SMB
    case 0xFF534D42UL:  // CIFS
    case 0xFE534D42UL:  // SMB2
    case 0x5346414FUL:  // AFS
    case 0x01021997UL:  // 9P
    case 0x00C36400UL:  // Ceph
    case 0x73757245UL:  // Coda
    case 0x65735546UL:  // FUSE: sshfs and other user-space mounts, often remote
        return true;
    default:
        return false;
    }
}

bool isOnNetworkFileSystem(const QString &path)
{
    struct statfs info {};
    if (statfs(QFile::encodeName(path).constData(), &info) != 0)
        return false;
    return isNetworkFileSystemType(static_cast<unsigned long>(info.f_type));
}

} // namespace vorkast
