#include "DemoDatabase.h"

#include "DemoContent.h"

#include "data/ClassTables.h"
#include "data/Connection.h"
#include "data/DataError.h"
#include "platform/PasswordHash.h"
#include "richtext/RtfWriter.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QTextDocument>

namespace vorkast {

namespace {

void exec(QSqlQuery &q)
{
    if (!q.exec())
        throw DataError(q.lastError().text());
}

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
    Transaction transaction(tests);
    for (const DemoTest &t : demoTests()) {
        QSqlQuery topic(tests.database());
        topic.prepare(QStringLiteral("INSERT INTO temy (tema, klass, predmet, vopr) VALUES (?, ?, ?, ?)"));
        topic.addBindValue(t.title);
        topic.addBindValue(t.klass);
        topic.addBindValue(t.subject);
        topic.addBindValue(QString::number(t.questions.size()));
        exec(topic);
        const QString table = classTableName(t.klass.toInt());
        for (const DemoQuestion &dq : t.questions) {
            QSqlQuery question(tests.database());
            question.prepare(QStringLiteral("INSERT INTO %1 (vopros, otvet1, otvet2, otvet3, otvet4, tema, predmet) "
                                            "VALUES (?, ?, ?, ?, ?, ?, ?)")
                                 .arg(table));
            for (const QString &html : {dq.question, dq.wrong1, dq.wrong2, dq.wrong3, dq.correct})
                question.addBindValue(rtfOf(html));
            question.addBindValue(t.title);
            question.addBindValue(t.subject);
            exec(question);
        }
    }
    transaction.commit();
}

} // namespace vorkast
