/*
 * Writes question banks into the tests database and reads them back. storeBank converts each
 * question's HTML to RTF first. Then, inside one Transaction, it finds or creates the temy row,
 * inserts the question rows into the class's table, recounts the test's questions into vopr and,
 * for a new test only, saves the given settings. loadBank finds the same temy row and converts
 * each stored RTF back to HTML. Both match a test by exact title and class in SQL and by subject
 * case-insensitively in C++.
 */
#include "BankStore.h"

#include "data/ClassTables.h"
#include "data/Connection.h"
#include "richtext/RtfReader.h"
#include "richtext/RtfWriter.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QTextDocument>
#include <QVariant>

#include <optional>

namespace vorkast::banks {

namespace {

void run(QSqlQuery &q)
{
    // Each failed statement becomes a BankError with the driver's text, so storeBank leaves before
    // reaching commit.
    if (!q.exec())
        throw BankError(QStringLiteral("Ошибка базы данных: %1").arg(q.lastError().text()));
}

// key is the temy row's index; subject is the spelling stored there, which is used for new
// question rows instead of the typed spelling.
struct Topic {
    qint64 key = 0;
    QString subject;
};

QString tableOf(const BankTarget &target)
{
    const QString table = classTableName(target.klass);
    // classTableName gives an empty name for a class it does not know, and that class is refused
    // here.
    if (table.isEmpty())
        throw BankError(QStringLiteral("Класса %1 нет: выберите класс от 1 до 11.").arg(target.klass));
    // Checked before any query, so both storeBank and loadBank fail before touching the database.
    if (target.title.trimmed().isEmpty() || target.subject.trimmed().isEmpty())
        throw BankError(QStringLiteral("Укажите предмет и название теста."));
    return table;
}

// The test's row: the exact title, the class, the subject without regard to letter case.
std::optional<Topic> findTopic(Connection &tests, const BankTarget &target)
{
    QSqlQuery q(tests.database());
    // Ordering by index makes the lowest matching row win when several rows differ only in the
    // letter case of their subject.
    q.prepare(QStringLiteral("SELECT \"index\", predmet FROM temy WHERE tema = ? AND klass = ? ORDER BY \"index\""));
    q.addBindValue(target.title);
    // The class is bound as text.
    q.addBindValue(QString::number(target.klass));
    run(q);
    while (q.next()) {
        const QString subject = q.value(1).toString();
        if (subject.compare(target.subject, Qt::CaseInsensitive) == 0)
            return Topic{q.value(0).toLongLong(), subject};
    }
    return std::nullopt;
}

// Keys of the test's questions in stored order.
QVector<qint64> questionKeys(Connection &tests, const QString &table, const QString &title, const QString &subject)
{
    QSqlQuery q(tests.database());
    // The table name is spliced into the SQL rather than bound; it comes from classTableName
    // through tableOf.
    q.prepare(QStringLiteral("SELECT \"index\", predmet FROM %1 WHERE tema = ? ORDER BY \"index\"").arg(table));
    q.addBindValue(title);
    run(q);
    QVector<qint64> keys;
    while (q.next()) {
        if (q.value(1).toString().compare(subject, Qt::CaseInsensitive) == 0)
            keys << q.value(0).toLongLong();
    }
    return keys;
}

}  // namespace

QByteArray rtfOfHtml(const QString &html)
{
    QTextDocument doc;
    doc.setHtml(html);
    return rtf::write(doc);
}

QString htmlOfRtf(const QByteArray &rtf)
{
    QTextDocument doc;
    rtf::read(rtf, doc);
    return doc.toHtml();
}

StoreResult storeBank(Connection &tests, const BankTarget &target, const QVector<BankQuestion> &questions,
                      const std::optional<TestSettings> &settings)
{
    const QString table = tableOf(target);
    if (questions.isEmpty())
        throw BankError(QStringLiteral("В файле нет ни одного вопроса, который можно записать."));
    // The RTF is made before the transaction, so it stays short.
    QVector<std::array<QByteArray, 5>> rows;
    rows.reserve(questions.size());
    // Each row holds question, wrong 1 to 3, then correct, the same order as the insert's columns.
    for (const BankQuestion &q : questions)
        rows.append({rtfOfHtml(q.question), rtfOfHtml(q.wrong[0]), rtfOfHtml(q.wrong[1]), rtfOfHtml(q.wrong[2]),
                     rtfOfHtml(q.correct)});

    StoreResult result;
    Transaction transaction(tests);
    std::optional<Topic> topic = findTopic(tests, target);
    if (!topic) {
        QSqlQuery insert(tests.database());
        insert.prepare(QStringLiteral("INSERT INTO temy (tema, klass, predmet, vopr) VALUES (?, ?, ?, ?)"));
        insert.addBindValue(target.title);
        insert.addBindValue(QString::number(target.klass));
        insert.addBindValue(target.subject);
        // The count starts at "0" and is set once the questions are inserted.
        insert.addBindValue(QStringLiteral("0"));
        run(insert);
        // Read again to get the new row's key and its stored subject.
        topic = findTopic(tests, target);
        if (!topic)
            throw BankError(QStringLiteral("Не удалось создать тест «%1».").arg(target.title));
        result.created = true;
    }
    QSqlQuery question(tests.database());
    // The correct answer is otvet4, the three wrong ones otvet1..otvet3.
    question.prepare(QStringLiteral("INSERT INTO %1 (vopros, otvet1, otvet2, otvet3, otvet4, tema, predmet) "
                                    "VALUES (?, ?, ?, ?, ?, ?, ?)")
                         .arg(table));
    // The same prepared query is reused: seven values are bound by position for each execution.
    for (const auto &row : rows) {
        for (const QByteArray &rtf : row)
            question.addBindValue(rtf);
        question.addBindValue(target.title);
        question.addBindValue(topic->subject);
        run(question);
        ++result.added;
    }
    // The total counts every row of the test, including earlier ones: 5 stored plus 3 added writes
    // 8.
    result.total = static_cast<int>(questionKeys(tests, table, target.title, topic->subject).size());
    QSqlQuery count(tests.database());
    count.prepare(QStringLiteral("UPDATE temy SET vopr = ? WHERE \"index\" = ?"));
    count.addBindValue(QString::number(result.total));
    count.addBindValue(topic->key);
    run(count);
    // An existing test keeps its own conditions.
    if (result.created && settings) {
        TestSettings s = *settings;
        // A draw count above the total is reset to 0; for example, drawing 20 from 8 questions
        // stores 0.
        if (s.drawCount > result.total)
            s.drawCount = 0;
        TestSettingsStore(tests).put(QString::number(target.klass), topic->subject, target.title, s);
    }
    // Reached only when every statement has succeeded.
    transaction.commit();
    return result;
}

QVector<BankQuestion> loadBank(Connection &tests, const BankTarget &target)
{
    const QString table = tableOf(target);
    const std::optional<Topic> topic = findTopic(tests, target);
    if (!topic)
        throw BankError(QStringLiteral("Теста «%1» для %2 класса по предмету «%3» нет.")
                            .arg(target.title)
                            .arg(target.klass)
                            .arg(target.subject));
    QVector<BankQuestion> out;
    QSqlQuery q(tests.database());
    // One prepared query is run per key; finish releases its result before the next binding.
    q.prepare(QStringLiteral("SELECT vopros, otvet1, otvet2, otvet3, otvet4 FROM %1 WHERE \"index\" = ?").arg(table));
    for (const qint64 key : questionKeys(tests, table, target.title, topic->subject)) {
        q.addBindValue(key);
        run(q);
        // A key with no row is skipped.
        if (!q.next())
            continue;
        BankQuestion b;
        b.question = htmlOfRtf(q.value(0).toByteArray());
        for (int w = 0; w < 3; ++w)
            b.wrong[static_cast<size_t>(w)] = htmlOfRtf(q.value(1 + w).toByteArray());
        b.correct = htmlOfRtf(q.value(4).toByteArray());
        out << b;
        q.finish();
    }
    return out;
}

}  // namespace vorkast::banks
