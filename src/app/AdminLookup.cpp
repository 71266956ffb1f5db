/*
 * Looks up administrator rows of table pass and checks passwords against their stored hashes.
 * selectAdminRows opens the shared query on the rows whose name matches without regard to case.
 * findAdminRow then walks those rows, keeps only exact-case names, and leaves the query on the
 * first row that matches. upgradeAdminPassword rewrites the hash of that current row, so it must
 * come after a Match. isSomeTeachersPassword ignores names and tries the password against every
 * row's hash.
 */
#include "AdminLookup.h"

#include "data/Connection.h"
#include "data/Query.h"
#include "data/SqlText.h"

#include <QSqlQuery>

namespace vorkast {

void selectAdminRows(Query &apass, const QString &login)
{
    // noCase() makes this selection ignore letter case, so it can return rows that findAdminRow
    // then skips for differing only in case.
    apass.replaceStatement({QStringLiteral("select * from pass where name = :name") + noCase()},
                           {{QStringLiteral("name"), login}});
}

PasswordHash::Check findAdminRow(Query &apass, const QString &login, const QString &password)
{
    bool named = false;
    bool refused = false;
    // The walk stops on the first Match and leaves that row current. Otherwise Refused wins over
    // Mismatch: two rows of the login, one Refused and one Mismatch, give Refused.
    for (apass.first(); !apass.eof(); apass.next()) {
        if (apass.text(QStringLiteral("name")) != login)
            continue;
        named = true;
        const PasswordHash::Check check = PasswordHash::check(password, apass.text(QStringLiteral("parol")));
        if (check == PasswordHash::Check::Match)
            return check;
        refused = refused || check == PasswordHash::Check::Refused;
    }
    if (!named)
        PasswordHash::check(password, PasswordHash::dummy());
    return refused ? PasswordHash::Check::Refused : PasswordHash::Check::Mismatch;
}

bool isSomeTeachersPassword(Connection &results, const QString &password)
{
    // An empty password is never a match, and no query is run for it.
    if (password.isEmpty())
        return false;
    QSqlQuery rows = results.run(QStringLiteral("SELECT parol FROM pass"));
    while (rows.next()) {
        if (PasswordHash::check(password, rows.value(0).toString()) == PasswordHash::Check::Match)
            return true;
    }
    return false;
}

QString refusedHashMessage()
{
    return QStringLiteral("Пароль этого логина хранится с недопустимо большими параметрами хеширования и не "
                          "проверяется. Обратитесь к администратору: пароль нужно задать заново.");
}

void upgradeAdminPassword(Query &apass, const QString &password)
{
    if (!PasswordHash::needsUpgrade(apass.text(QStringLiteral("parol"))))
        return;
    apass.edit();
    apass.setValue(QStringLiteral("parol"), PasswordHash::make(password));
    try {
        apass.post();
    } catch (...) {
        apass.cancel();
        throw;
    }
}

} // namespace vorkast
