#pragma once

#include <QString>

namespace vorkast {

// The first administrator's password for init when none is on the command line: the first line
// of `passwordFile` when one is named, else asked twice on the terminal without echo (the two
// must match), else the first line of standard input (a pipe or a file). Throws
// std::runtime_error when there is none, it is empty, or the two entries differ.
QString readAdminPassword(const QString &passwordFile);

} // namespace vorkast
