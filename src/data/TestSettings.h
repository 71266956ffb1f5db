#pragma once

#include <QHash>
#include <QString>

#include <optional>

namespace vorkast {

class Connection;

// The exam conditions of one test; the defaults are a test as it always was.
struct TestSettings {
    int timeLimitMinutes = 0;  // 0: no limit
    int drawCount = 0;         // questions drawn for each pupil; 0: all of them
    bool shuffle = false;      // each pupil gets the questions in an order of their own
    bool locked = false;       // the testing window takes the whole screen and cannot be left
    bool allowBack = true;     // the pupil may go back to earlier questions

    bool isDefault() const { return *this == TestSettings(); }
    bool operator==(const TestSettings &) const = default;
};

// The settings of the tests in the tests database (table test_settings, keyed by class, subject
// and title). Throws DataError.
class TestSettingsStore {
public:
    explicit TestSettingsStore(Connection &tests) : m_c(tests) {}

    // The test's settings; the defaults when none are stored (or the table is not there).
    TestSettings read(const QString &klass, const QString &subject, const QString &title) const;
    // The settings of every test that has any, by key(); one query.
    QHash<QString, TestSettings> readAll() const;
    static QString key(const QString &klass, const QString &subject, const QString &title);
    // Stores the settings; default settings remove the row.
    void write(const QString &klass, const QString &subject, const QString &title, const TestSettings &settings);
    // As write(), inside the caller's transaction (the topic row is stored in the same one).
    void put(const QString &klass, const QString &subject, const QString &title, const TestSettings &settings);
    // Forgets the settings of a deleted test, inside the caller's transaction.
    void remove(const QString &klass, const QString &subject, const QString &title);
    // The settings follow a test that was renamed or moved.
    void rename(const QString &klass, const QString &subject, const QString &title, const QString &newKlass,
                const QString &newSubject, const QString &newTitle);

private:
    Connection &m_c;
};

} // namespace vorkast
