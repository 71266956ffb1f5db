// A login that does not exist against a wrong password for an existing one: the two should take the
// same time (ratio about 1.00), so that the time of a refusal does not tell which logins exist.
#include "Bench.h"

#include "app/AdminLookup.h"
#include "data/Connection.h"
#include "data/DatabaseFile.h"
#include "data/Query.h"
#include "platform/PasswordHash.h"

#include <QSqlQuery>
#include <QTemporaryDir>

#include <algorithm>
#include <stdexcept>

using namespace vorkast;
using namespace vorkast::bench;

namespace {

// ours: an unknown login; raw: the right login with a wrong password.
Register unknownLogin("login_unknown_vs_wrong_password", [](const QString &) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("resultaty.tsb"));
    createDatabaseFile(path, DatabaseKind::Results);
    Connection results(DatabaseKind::Results);
    results.open(path);
    results.run(QStringLiteral("INSERT INTO pass (name, parol) VALUES (?, ?)"),
                {QStringLiteral("Учитель"), PasswordHash::make(QStringLiteral("Пароль"))});
    Query apass(results, QStringLiteral("apass"), QStringLiteral("select * from pass"),
                {QStringLiteral("name"), QStringLiteral("parol"), QStringLiteral("index")});
    PasswordHash::dummy();  // made once per run, as when the login panel is first shown
    auto attempt = [&](const QString &login) {
        selectAdminRows(apass, login);
        if (findAdminRow(apass, login, QStringLiteral("неверный")) != PasswordHash::Check::Mismatch)
            throw std::runtime_error("a wrong pair was not refused");
        apass.setActive(false);
    };
    std::vector<double> ours, raw;
    for (int round = 0; round < 5; ++round) {  // alternated, so that a busy moment of the machine hits both
        ours.push_back(timed(1, [&] { attempt(QStringLiteral("Незнакомец")); }).medianMs);
        raw.push_back(timed(1, [&] { attempt(QStringLiteral("Учитель")); }).medianMs);
    }
    Result r;
    r.ours = fromSamples(ours);
    r.raw = fromSamples(raw);
    return r;
});

} // namespace
