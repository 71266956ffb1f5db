#include "TestSettings.h"

#include "Connection.h"
#include "DataError.h"

#include <QSqlQuery>

namespace vorkast {

TestSettings TestSettingsStore::read(const QString &klass, const QString &subject, const QString &title) const
{
    TestSettings s;
    if (m_c.tableColumns(QStringLiteral("test_settings")).isEmpty())
        return s;
    QSqlQuery q = m_c.run(QStringLiteral("SELECT time_limit, draw_count, shuffle, locked, allow_back FROM test_settings "
                                         "WHERE klass = ? AND predmet = ? AND tema = ?"),
                          {klass, subject, title});
    if (q.next()) {
        s.timeLimitMinutes = std::max(0, q.value(0).toInt());
        s.drawCount = std::max(0, q.value(1).toInt());
        s.shuffle = q.value(2).toInt() != 0;
        s.locked = q.value(3).toInt() != 0;
        s.allowBack = q.value(4).toInt() != 0;
    }
    return s;
}

void TestSettingsStore::write(const QString &klass, const QString &subject, const QString &title,
                              const TestSettings &s)
{
    Transaction t(m_c);
    m_c.run(QStringLiteral("DELETE FROM test_settings WHERE klass = ? AND predmet = ? AND tema = ?"),
            {klass, subject, title});
    if (!s.isDefault()) {
        m_c.run(QStringLiteral("INSERT INTO test_settings (klass, predmet, tema, time_limit, draw_count, shuffle, "
                               "locked, allow_back) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
                {klass, subject, title, s.timeLimitMinutes, s.drawCount, s.shuffle ? 1 : 0, s.locked ? 1 : 0,
                 s.allowBack ? 1 : 0});
    }
    t.commit();
}

void TestSettingsStore::rename(const QString &klass, const QString &subject, const QString &title,
                               const QString &newKlass, const QString &newSubject, const QString &newTitle)
{
    m_c.run(QStringLiteral("UPDATE test_settings SET klass = ?, predmet = ?, tema = ? WHERE klass = ? AND predmet = ? "
                           "AND tema = ?"),
            {newKlass, newSubject, newTitle, klass, subject, title});
}

} // namespace vorkast
