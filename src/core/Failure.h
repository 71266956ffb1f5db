#pragma once

#include <QString>

#include <stdexcept>

namespace vorkast {

// A failure whose text is meant for the user (kept as UTF-8); every layer's errors derive
// from it, so the error guard and callers can catch them all in one place.
class Failure : public std::runtime_error {
public:
    explicit Failure(const QString &message) : std::runtime_error(message.toStdString()) {}
    QString message() const { return QString::fromUtf8(what()); }
};

} // namespace vorkast
