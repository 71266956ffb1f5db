#pragma once

#include <QString>

namespace vorkast {

// True when `path` lies on a file system shared over the network (NFS, SMB/CIFS, AFS, 9P,
// Ceph, or a FUSE mount such as sshfs), where SQLite's WAL mode must not be used.
bool isOnNetworkFileSystem(const QString &path);

// The same test for a file system type as statfs() reports it.
bool isNetworkFileSystemType(unsigned long type);

} // namespace vorkast
