/*
 * Reads and writes the per-test options kept in the test_settings table, one row per class,
 * subject and title. Reads fall back to the TestSettings defaults when the table is absent or has
 * no matching row. Writing deletes the row first and inserts a new one only for non-default
 * settings, so defaults leave no row at all. write wraps delete and insert in one transaction,
 * while put, remove and rename open none of their own and run on the caller's connection as it
 * stands.
 */
#include "TestSettings.h"

#include "Connection.h"
#include "DataError.h"

#include <QSqlQuery>

namespace vorkast {

namespace {

// The five values from time_limit on, starting at column `first`.
TestSettings fromRow(const QSqlQuery &q, int first)
{
    TestSettings s;
    // Negative limits and counts read back as zero, and each flag is true for any nonzero value.
    s.timeLimitMinutes = std::max(0, q.value(first).toInt());
    s.drawCount = std::max(0, q.value(first + 1).toInt());
    s.shuffle = q.value(first + 2).toInt() != 0;
    s.locked = q.value(first + 3).toInt() != 0;
    s.allowBack = q.value(first + 4).toInt() != 0;
    return s;
}

} // namespace

TestSettings TestSettingsStore::read(const QString &klass, const QString &subject, const QString &title) const
{
    TestSettings s;
    // When the connection reports no columns for test_settings, no query runs and the defaults are
    // returned.
    if (m_c.tableColumns(QStringLiteral("test_settings")).isEmpty())
        return s;
    QSqlQuery q = m_c.run(QStringLiteral("SELECT time_limit, draw_count, shuffle, locked, allow_back FROM test_settings "
                                         "WHERE klass = ? AND predmet = ? AND tema = ?"),
                          {klass, subject, title});
    // Without a matching row the default-constructed settings come back.
    return q.next() ? fromRow(q, 0) : s;
}

QHash<QString, TestSettings> TestSettingsStore::readAll() const
{
    QHash<QString, TestSettings> all;
    if (m_c.tableColumns(QStringLiteral("test_settings")).isEmpty())
        return all;
    QSqlQuery q = m_c.run(QStringLiteral("SELECT klass, predmet, tema, time_limit, draw_count, shuffle, locked, "
                                         "allow_back FROM test_settings"),
                          {});
    while (q.next())
        all.insert(key(q.value(0).toString(), q.value(1).toString(), q.value(2).toString()), fromRow(q, 3));
    return all;
}

QString TestSettingsStore::key(const QString &klass, const QString &subject, const QString &title)
{
    // The U+001F separator keeps differently split texts apart, such as ('5', 'A B') and ('5 A',
    // 'B'), as long as no text itself holds that character.
    return klass + QChar(0x1F) + subject + QChar(0x1F) + title;
}

void TestSettingsStore::write(const QString &klass, const QString &subject, const QString &title,
                              const TestSettings &s)
{
    Transaction t(m_c);
    // The delete and the insert take effect together, since the commit comes only after put
    // returns.
    put(klass, subject, title, s);
    t.commit();
}

void TestSettingsStore::put(const QString &klass, const QString &subject, const QString &title, const TestSettings &s)
{
    // Removing first serves both a new test and an already stored one without an update statement,
    // and settings back at their defaults simply leave no row.
    remove(klass, subject, title);
    if (!s.isDefault()) {
        // Flags are stored as 1 or 0, the integers fromRow reads back.
        m_c.run(QStringLiteral("INSERT INTO test_settings (klass, predmet, tema, time_limit, draw_count, shuffle, "
                               "locked, allow_back) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
                {klass, subject, title, s.timeLimitMinutes, s.drawCount, s.shuffle ? 1 : 0, s.locked ? 1 : 0,
                 s.allowBack ? 1 : 0});
    }
}

void TestSettingsStore::remove(const QString &klass, const QString &subject, const QString &title)
{
    m_c.run(QStringLiteral("DELETE FROM test_settings WHERE klass = ? AND predmet = ? AND tema = ?"),
            {klass, subject, title});
}

void TestSettingsStore::rename(const QString &klass, const QString &subject, const QString &title,
                               const QString &newKlass, const QString &newSubject, const QString &newTitle)
{
    // Moves the stored settings to the new class, subject and title; when no row matches the old
    // names, nothing changes.
    m_c.run(QStringLiteral("UPDATE test_settings SET klass = ?, predmet = ?, tema = ? WHERE klass = ? AND predmet = ? "
                           "AND tema = ?"),
            {newKlass, newSubject, newTitle, klass, subject, title});
}

} // namespace vorkast
