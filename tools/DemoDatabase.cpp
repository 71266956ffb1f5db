/*
 * Fills newly created databases: the results database gets a first administrator, and the tests
 * database gets the sample tests on request, with their questions stored as RTF. createDatabases
 * creates both files, opens a connection to each and calls addAdministrator and then addDemoTests.
 * If any of these steps throws, it deletes both files.
 */
#include "DemoDatabase.h"

#include "DemoContent.h"

#include "data/ClassTables.h"
#include "data/Connection.h"
#include "data/DataError.h"
#include "data/DatabaseFile.h"
#include "platform/PasswordHash.h"
#include "richtext/RtfWriter.h"

#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QTextDocument>

namespace vorkast {

namespace {

void exec(QSqlQuery &q)
{
    // Every failed statement becomes a DataError carrying the driver's message, so callers deal
    // with one exception type.
    if (!q.exec())
        throw DataError(q.lastError().text());
}

// The sample questions are written as HTML and turned into RTF bytes through a QTextDocument.
QByteArray rtfOf(const QString &html)
{
    QTextDocument doc;
    doc.setHtml(html);
    return rtf::write(doc);
}

} // namespace

void addAdministrator(Connection &results, const QString &login, const QString &password)
{
    QSqlQuery q(results.database());
    q.prepare(QStringLiteral("INSERT INTO pass (name, parol) VALUES (?, ?)"));
    q.addBindValue(login);
    q.addBindValue(PasswordHash::make(password));
    exec(q);
}

void addDemoTests(Connection &tests)
{
    // Every topic and question is inserted before the single commit at the end.
    Transaction transaction(tests);
    for (const DemoTest &t : demoTests()) {
        QSqlQuery topic(tests.database());
        topic.prepare(QStringLiteral("INSERT INTO temy (tema, klass, predmet, vopr) VALUES (?, ?, ?, ?)"));
        topic.addBindValue(t.title);
        topic.addBindValue(t.klass);
        topic.addBindValue(t.subject);
        // The question count is stored in vopr as text.
        topic.addBindValue(QString::number(t.questions.size()));
        exec(topic);
        // Questions go into the table for the test's class, named from its numeric klass.
        const QString table = classTableName(t.klass.toInt());
        for (const DemoQuestion &dq : t.questions) {
            QSqlQuery question(tests.database());
            question.prepare(QStringLiteral("INSERT INTO %1 (vopros, otvet1, otvet2, otvet3, otvet4, tema, predmet) "
                                            "VALUES (?, ?, ?, ?, ?, ?, ?)")
                                 .arg(table));
            // This binding order puts the three wrong answers in otvet1 to otvet3 and the correct
            // one in otvet4.
            for (const QString &html : {dq.question, dq.wrong1, dq.wrong2, dq.wrong3, dq.correct})
                question.addBindValue(rtfOf(html));
            question.addBindValue(t.title);
            question.addBindValue(t.subject);
            exec(question);
        }
    }
    transaction.commit();
}

void createDatabases(const QString &testsPath, const QString &resultsPath, const QString &login,
                     const QString &password, bool demo)
{
    for (const QString &path : {testsPath, resultsPath}) {
        if (QFile::exists(path))
            throw DataError(QStringLiteral("Файл %1 уже есть: он не будет заменён.").arg(path));
    }
    // Creating the tests file before the try means a failure here throws straight out; from this
    // point on, any failure removes both paths.
    createDatabaseFile(testsPath, DatabaseKind::Tests);
    try {
        createDatabaseFile(resultsPath, DatabaseKind::Results);
        // The connections live inside the try block, so they are closed before the catch removes
        // the files.
        Connection tests(DatabaseKind::Tests);
        tests.open(testsPath);
        Connection results(DatabaseKind::Results);
        results.open(resultsPath);
        addAdministrator(results, login, password);
        if (demo)
            addDemoTests(tests);
    } catch (...) {
        QFile::remove(testsPath);
        QFile::remove(resultsPath);
        throw;
    }
}

} // namespace vorkast
