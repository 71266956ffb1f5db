#pragma once

#include <QString>

namespace vorkast {

class Connection;

// The sample tests, each with its questions, in one transaction.
void addDemoTests(Connection &tests);

// A first administrator; only a salted hash of the password is stored.
void addAdministrator(Connection &results, const QString &login, const QString &password);

} // namespace vorkast
