/*
 * Checks that a pupil's unfinished test survives program restarts, crashes and database failures,
 * and that each finished test is stored exactly once. Most cases drive the program in-process
 * through AppFixture and the Window helper, then check the results database by counting rows in
 * result, answers and attempts. The crash cases use runPupil to start the attempt-pupil child,
 * kill it at a chosen or random point, and compare its printed "A i p" lines with the "R i p"
 * lines of the next run. The outbox cases break the results file by filling its disk, locking it
 * or deleting it, then undo the fault and wait for the program to retry on its own.
 */
#include "support/AppFixture.h"
#include "support/DiskTraps.h"
#include "support/TestingWindow.h"

#include "data/AttemptStore.h"
#include "results/TForm2.h"
#include "testing/Grading.h"

#include <QProcess>
#include <QPushButton>
#include <QTableWidget>
#include <QRandomGenerator>
#include <QtTest>

using namespace vorkast;
using namespace vorkast::test;

namespace {

// Most cases use six questions; killedAnywhereLosesNothing also uses this count as the plan length
// and expects trials * kQuestions answer rows.
constexpr int kQuestions = 6;

int count(AppFixture &fx, const QString &statement, const QVariantList &values = {})
{
    // An empty result gives an invalid QVariant from value(0), and toInt turns it into 0.
    return fx.column(DatabaseKind::Results, statement, values).value(0).toInt();
}

int resultRows(AppFixture &fx, const QString &pupil)
{
    return count(fx, QStringLiteral("SELECT COUNT(*) FROM result WHERE FI = ?"), {pupil});
}

// The grade of a plan's answers given in one go.
QString gradeOf(const QString &plan)
{
    // The 'r' letters are counted as right answers out of the plan's length, so "r11111" is 1 of
    // 6. The expected grade then goes through the program's own scorePercent and gradeFor instead
    // of being a fixed string.
    const int right = static_cast<int>(plan.count(QLatin1Char('r')));
    return QString::number(gradeFor(scorePercent(right, static_cast<int>(plan.size()))));
}

// A pupil's PC in a child process running the real program.
struct PupilRun {
    // Every line the child printed, trimmed, in the order it arrived.
    QStringList lines;
    // True only when runPupil killed the child itself, not when the child ended on its own.
    bool killed = false;
};

// Runs the child; killAfterLines < 0: to its end, 0: killed after a random moment, n: killed
// just after its n-th line.
PupilRun runPupil(AppFixture &fx, const QString &name, const QString &plan, int killAfterLines,
                  const QString &mode = QString())
{
    PupilRun out;
    QProcess p;
    QStringList args{fx.binDir, fx.workDir, name, plan};
    if (!mode.isEmpty())
        args << mode;
    p.start(QCoreApplication::applicationDirPath() + QStringLiteral("/attempt-pupil"), args);
    // If the child never starts, the run comes back with no lines and killed false.
    if (!p.waitForStarted(10000))
        return out;
    // With 0, the wait is the random kill point. waitForFinished returns after 50 to 599 ms, or
    // earlier if the child ends first, and then the child is killed whether it is still running or
    // not.
    if (killAfterLines == 0) {
        p.waitForFinished(QRandomGenerator::global()->bounded(50, 600));
        p.kill();
        out.killed = true;
    }
    // The output is read in 100 ms slices until the child stops. The inner loop takes every
    // complete line that has already arrived.
    while (p.state() != QProcess::NotRunning) {
        p.waitForReadyRead(100);
        while (p.canReadLine()) {
            out.lines << QString::fromUtf8(p.readLine()).trimmed();
            // The !out.killed test limits this to one kill. Lines already buffered after the n-th
            // are still collected.
            if (killAfterLines > 0 && out.lines.size() >= killAfterLines && !out.killed) {
                // A moment later, so that the kill falls in the middle of what follows.
                QThread::usleep(QRandomGenerator::global()->bounded(3000));
                p.kill();
                out.killed = true;
            }
        }
    }
    p.waitForFinished(10000);
    // Output still pending when the loop ends, such as a last line without a newline, is split
    // here and appended.
    out.lines << QString::fromUtf8(p.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    return out;
}

} // namespace

class TstAttempts : public QObject {
    Q_OBJECT

private slots:
    void resumeRestoresTheTest()
    {
        AppFixture fx;
        fx.addTest(kTopic, QStringLiteral("9"), kSubject, kQuestions);
        fx.start();
        {
            Window w(fx);
            w.open();
            w.start(QStringLiteral("Петрова"));
            w.clickAnswer(w.positionOfCorrect(1));
            w.click("suda");
            // Moving one place on, with 4 wrapping to 1, can never land on the correct position:
            // correct at 2 gives 3, correct at 4 gives 1.
            w.clickAnswer(w.positionOfCorrect(2) % 4 + 1);  // a wrong one
            w.click("suda");
        }
        // auto drops the reference, so this is a copy of the state that outlives the reset.
        const auto before = fx.app->form4()->state();
        fx.app.reset();  // the PC goes down mid-test

        fx.start();
        Window w(fx);
        w.open();
        w.start(QStringLiteral("Петрова"));
        // Exactly one choice dialog offers the earlier attempt, and it reports two of six
        // questions answered.
        QCOMPARE(fx.dialogs.texts(FakeDialogs::Kind::Choose).size(), 1);
        QVERIFY(fx.dialogs.texts(FakeDialogs::Kind::Choose).first().contains(QStringLiteral("отвечено вопросов: 2 из 6")));
        // The resumed test opens at the question after the last one answered.
        QCOMPARE(w.number(), QStringLiteral("3"));
        QCOMPARE(fx.app->form4()->state().answerLayout, before.answerLayout);
        w.click("tuda");
        QVERIFY(w.checkedAnswer() != w.positionOfCorrect(2) && w.checkedAnswer() != 0);
        w.click("tuda");
        QCOMPARE(w.checkedAnswer(), w.positionOfCorrect(1));
        w.click("rzbutton2");

        // Exactly one row, graded as the same answers given in one go (1 of 6 right), with its answers.
        QCOMPARE(resultRows(fx, QStringLiteral("Петрова")), 1);
        // Questions 3 to 6 are still unanswered when finishing, so the grade must equal 1 right of
        // 6.
        QCOMPARE(fx.column(DatabaseKind::Results, QStringLiteral("SELECT Ocenka FROM result")).value(0).toString(),
                 gradeOf(QStringLiteral("r11111")));
        // Finishing removes the attempt's row from attempts.
        QCOMPARE(count(fx, QStringLiteral("SELECT COUNT(*) FROM attempts")), 0);
        // Question 1, answered right, must read 4. Question 2's value is taken from the table
        // itself, so only its place in the order is checked. Question 3 was never answered and
        // reads 0.
        QCOMPARE(fx.column(DatabaseKind::Results,
                           QStringLiteral("SELECT chosen FROM answers ORDER BY number")).mid(0, 3),
                 (QVariantList{4, fx.column(DatabaseKind::Results, QStringLiteral("SELECT chosen FROM answers WHERE number = 2")).value(0), 0}));
        QCOMPARE(fx.column(DatabaseKind::Results, QStringLiteral("SELECT SUM(correct) FROM answers")).value(0).toInt(), 1);
    }

    void startingAgainDiscardsTheEarlierTest()
    {
        AppFixture fx;
        fx.addTest(kTopic, QStringLiteral("9"), kSubject, kQuestions);
        fx.start();
        Window first(fx);
        first.open();
        first.start(QStringLiteral("Орлова"));
        first.clickAnswer(1);
        const QString earlierId = fx.app->form4()->state().attempt.id;
        fx.app.reset();

        fx.start();
        fx.dialogs.chooseAnswers.enqueue(1);  // "Начать заново"
        Window w(fx);
        w.open();
        w.start(QStringLiteral("Орлова"));
        QCOMPARE(fx.dialogs.informations(), QStringList{QStringLiteral("Начатая попытка удалена. Тест начинается заново.")});
        QCOMPARE(w.number(), QStringLiteral("1"));
        QCOMPARE(w.checkedAnswer(), 0);
        // A single attempts row with a different id shows that the earlier attempt was deleted
        // rather than reused.
        const QVariantList ids = fx.column(DatabaseKind::Results, QStringLiteral("SELECT attempt_id FROM attempts"));
        QCOMPARE(ids.size(), 1);
        QVERIFY(ids.first().toString() != earlierId);
    }

    void teacherSeesAndDiscardsUnfinishedTests()
    {
        AppFixture fx;
        fx.addTest(kTopic, QStringLiteral("9"), kSubject, kQuestions);
        fx.start();
        Window w(fx);
        w.open();
        w.start(QStringLiteral("Лебедевой"));
        w.clickAnswer(1);
        fx.app.reset();
        fx.start();

        TForm2 *results = fx.app->form2();
        results->show();
        QTest::mouseClick(child<QPushButton>(results, QStringLiteral("unfinishedButton")), Qt::LeftButton);
        auto *list = child<QTableWidget>(results, QStringLiteral("unfinishedList"));
        QCOMPARE(list->rowCount(), 1);
        QCOMPARE(list->item(0, 0)->text(), QStringLiteral("Лебедевой"));
        // Column 4 shows answered questions out of the total.
        QCOMPARE(list->item(0, 4)->text(), QStringLiteral("1 из 6"));
        list->selectRow(0);
        QTest::mouseClick(child<QPushButton>(results, QStringLiteral("discardUnfinished")), Qt::LeftButton);
        QCOMPARE(list->rowCount(), 0);
        QCOMPARE(count(fx, QStringLiteral("SELECT COUNT(*) FROM attempts")), 0);
    }

    // A results file from before tests were kept gets the attempts, the answers and the attempt column.
    void anOlderFileIsBroughtUpToDate()
    {
        // An early return skips this case when a test server is configured.
        if (!testServer().isEmpty())
            return;  // a server database is made whole by its administrator's tool
        AppFixture fx;
        // The index goes first because SQLite refuses to drop a column that is still indexed. This
        // leaves the file shaped like one from before attempts were kept.
        for (const char *sql : {"DROP INDEX result_attempt", "ALTER TABLE result DROP COLUMN attempt_id",
                                "DROP TABLE attempts", "DROP TABLE answers"})
            fx.sql(DatabaseKind::Results, QString::fromLatin1(sql));
        // A row written before the upgrade must survive it, and must stay first in "index" order.
        fx.insert(DatabaseKind::Results, QStringLiteral("INSERT INTO result (FI) VALUES (?)"), {QStringLiteral("Старый")});
        fx.start();
        FinishedAttempt f;
        f.attemptId = newAttemptId();
        f.row.FI = QStringLiteral("Новый");
        f.answers << AnswerRecord{7, 1, 1, 4, true};
        // finish must succeed on the old file, which shows that the missing tables and column were
        // added.
        QVERIFY(AttemptStore(fx.context().ADOConnection1).finish(f) > 0);
        QCOMPARE(fx.column(DatabaseKind::Results, QStringLiteral("SELECT FI FROM result ORDER BY \"index\"")),
                 (QVariantList{QStringLiteral("Старый"), QStringLiteral("Новый")}));
        QCOMPARE(count(fx, QStringLiteral("SELECT COUNT(*) FROM answers")), 1);
    }

    // The shared results query holds the results window's filtered list when a pupil finishes.
    void finishWhileTheResultsQueryHoldsAnotherStatement()
    {
        AppFixture fx;
        fx.addTest(kTopic, QStringLiteral("9"), kSubject, 2);
        fx.insert(DatabaseKind::Results, QStringLiteral("INSERT INTO result (FI, Klass) VALUES (?, ?)"),
                  {QStringLiteral("Другой"), QStringLiteral("5")});
        fx.start();
        // The shared query now holds a filtered statement with one row of another pupil from class
        // 5. The pupil's finish must still insert its own row and show its report.
        fx.context().adores.replaceStatement({QStringLiteral("select * from result"), QStringLiteral("where Klass = :k")},
                                             {{QStringLiteral(":k"), QStringLiteral("5")}});
        QCOMPARE(fx.context().adores.recordCount(), 1);
        Window w(fx);
        w.open();
        w.start(QStringLiteral("Фёдоровой"));
        w.clickAnswer(w.positionOfCorrect(1));
        w.click("rzbutton2");
        QCOMPARE(resultRows(fx, QStringLiteral("Фёдоровой")), 1);
        // The message's two lines are joined by '\r'.
        QCOMPARE(fx.dialogs.informations().value(0), QStringLiteral("Ваша оценка за тест 3\r1 правильных ответов из 2"));
        const QString shown = w.get<QTextEdit>("RxRichEdit6")->toPlainText();
        QVERIFY2(shown.contains(QStringLiteral("Фёдоровой")) && shown.endsWith(QStringLiteral("Оценка: 3")), qPrintable(shown));
    }

    void aFinishStoredTwiceAddsOneRow()
    {
        AppFixture fx;
        fx.start();
        FinishedAttempt f;
        f.attemptId = newAttemptId();
        f.row.FI = QStringLiteral("Иванова");
        f.row.results = QByteArray("отчёт");
        f.answers << AnswerRecord{7, 1, 1, 4, true} << AnswerRecord{8, 2, 2, 0, false};
        AttemptStore store(fx.context().ADOConnection1);
        QVERIFY(store.finish(f) > 0);
        // A second finish with the same attemptId returns 0 and adds neither a result row nor
        // answers, so a repeated delivery counts once.
        QCOMPARE(store.finish(f), 0);
        QCOMPARE(resultRows(fx, QStringLiteral("Иванова")), 1);
        QCOMPARE(count(fx, QStringLiteral("SELECT COUNT(*) FROM answers")), 2);
    }

    // The database refuses the finished test; the result waits on this PC and arrives once.
    void outboxKeepsTheResult_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::newRow("disk full") << "full";
        QTest::newRow("file locked past the busy time-out") << "locked";
        QTest::newRow("file deleted, then restored from a copy") << "deleted";
    }
    void outboxKeepsTheResult()
    {
        QFETCH(QString, fault);
        if (!testServer().isEmpty())
            return;  // faults of a file; the server's own case is in the server tests
        AppFixture fx;
        fx.addTest(kTopic, QStringLiteral("9"), kSubject, 2);
        // A small file system of its own for the results file, so that it can be filled.
        QTemporaryDir mountPoint;
        // The results file is copied onto this small file system, and the config is pointed at the
        // copy.
        SmallDisk disk(mountPoint.path(), 3072);
        QVERIFY(disk.ok);
        const QDir diskDir(mountPoint.path());
        const QString moved = diskDir.filePath(QStringLiteral("resultaty.tsb"));
        QVERIFY(QFile::copy(fx.resultsPath, moved));
        fx.writeConfig(moved, fx.testsPath);
        fx.resultsPath = moved;
        fx.start();
        Window w(fx);
        w.open();
        w.start(QStringLiteral("Зайцевой"));
        w.clickAnswer(w.positionOfCorrect(1));

        // Declared outside the branches so that the exclusive lock is still held while the pupil
        // finishes.
        QSqlDatabase locker;
        const QString copy = diskDir.filePath(QStringLiteral("copy.tsb"));
        if (fault == QLatin1String("deleted")) {
            {
                // A copy of the file as a teacher would keep one (complete: the log written in).
                QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("copier"));
                db.setDatabaseName(moved);
                QVERIFY(db.open());
                // The TRUNCATE checkpoint moves the write-ahead log into the main file, so a plain
                // file copy holds every row.
                QSqlQuery(db).exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
                db.close();
            }
            // Called only after the scope has ended, so no QSqlDatabase handle to "copier" is
            // still alive.
            QSqlDatabase::removeDatabase(QStringLiteral("copier"));
            QVERIFY(QFile::copy(moved, copy));
            QVERIFY(QFile::remove(moved));
        } else if (fault == QLatin1String("full")) {
            QVERIFY(disk.fill());
        } else {
            locker = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("locker"));
            locker.setDatabaseName(moved);
            QVERIFY(locker.open());
            // The exclusive transaction keeps the program from writing until its busy time-out
            // runs out.
            QVERIFY(QSqlQuery(locker).exec(QStringLiteral("BEGIN EXCLUSIVE")));
        }
        w.click("rzbutton2");
        // Only one message, the one about sending later. The result panel stays up, one result
        // waits, and the main window shows the waiting label.
        QCOMPARE(fx.dialogs.informations().size(), 1);
        QVERIFY(fx.dialogs.informations().first().contains(QStringLiteral("будет отправлен в базу")));
        QVERIFY(w.get<QWidget>("rzPanel1")->isVisible());
        QCOMPARE(fx.context().attempts.waiting(), 1);
        QVERIFY(child<QLabel>(fx.app->form1(), QStringLiteral("outboxWaiting"))->isVisibleTo(fx.app->form1()));

        if (fault == QLatin1String("deleted")) {
            QVERIFY(QFile::rename(copy, moved));
        } else if (fault == QLatin1String("full")) {
            QVERIFY(QFile::remove(diskDir.filePath(QStringLiteral("filler"))));
        } else {
            QSqlQuery(locker).exec(QStringLiteral("ROLLBACK"));
            locker.close();
            // The handle is released before removeDatabase so that the connection is no longer in
            // use.
            locker = QSqlDatabase();
            QSqlDatabase::removeDatabase(QStringLiteral("locker"));
        }
        // The program retries by itself while results wait.
        QTRY_COMPARE_WITH_TIMEOUT(fx.context().attempts.waiting(), 0, 15000);
        // With the outbox empty, a manual send finds nothing to deliver.
        QCOMPARE(fx.context().attempts.sendWaiting(), 0);
        QCOMPARE(resultRows(fx, QStringLiteral("Зайцевой")), 1);
        QCOMPARE(count(fx, QStringLiteral("SELECT COUNT(*) FROM answers")), 2);
        QVERIFY(!child<QLabel>(fx.app->form1(), QStringLiteral("outboxWaiting"))->isVisibleTo(fx.app->form1()));
        fx.app.reset();
        // Resetting the app closes its connection first, and then the file must pass SQLite's
        // integrity check.
        QCOMPARE(fx.column(DatabaseKind::Results, QStringLiteral("PRAGMA integrity_check")).value(0).toString(),
                 QStringLiteral("ok"));
    }

    // The real program in a child process, killed at random points while answering, finishing
    // and sending its outbox, then started again until the test is finished.
    void killedAnywhereLosesNothing()
    {
        AppFixture fx;
        fx.addTest(kTopic, QStringLiteral("9"), kSubject, kQuestions);
        // A fixed seed makes the plans and kill points the same on every run.
        QRandomGenerator random(20261212);
        const int trials = 12;
        for (int t = 0; t < trials; ++t) {
            const QString name = QStringLiteral("Ученик %1").arg(t);
            QString plan;
            for (int i = 0; i < kQuestions; ++i)
                plan += QStringLiteral("r123rr").at(random.bounded(6));
            // Every third trial (t = 2, 5, 8, 11), 4 of the 12, goes through the outbox instead of
            // a random kill.
            const bool viaOutbox = t % 3 == 2;
            // Lines: "W", then up to kQuestions "A" lines, "FINISHING", "F".
            const int killAt = 1 + random.bounded(kQuestions + 2);
            QStringList given;
            if (viaOutbox) {
                // "break" closes the database before finishing, so the result can only go to the
                // outbox, and no row may exist yet.
                const PupilRun queued = runPupil(fx, name, plan, -1, QStringLiteral("break"));
                QVERIFY2(queued.lines.last().contains(QStringLiteral("будет отправлен")), qPrintable(queued.lines.join('\n')));
                QCOMPARE(resultRows(fx, name), 0);
                // Killed while sending at the next start, then started once more.
                runPupil(fx, name, plan, 0, QStringLiteral("send"));
                // The run killed while sending, followed by this one, must leave nothing waiting,
                // so its first line is "W 0".
                QCOMPARE(runPupil(fx, name, plan, -1, QStringLiteral("send")).lines.value(0), QStringLiteral("W 0"));
            } else {
                const PupilRun first = runPupil(fx, name, plan, killAt);
                QVERIFY(first.killed || first.lines.last().startsWith(QStringLiteral("F ")));
                // These are the answers the killed run reported as kept.
                given = first.lines.filter(QRegularExpression(QStringLiteral("^A ")));
            }
            // Started again until finished: every answer given before is back, or the result is stored.
            for (int again = 0; again < 3 && resultRows(fx, name) == 0; ++again) {
                const PupilRun next = runPupil(fx, name, plan, -1);
                QVERIFY2(next.lines.last().startsWith(QStringLiteral("F ")), qPrintable(next.lines.join('\n')));
                const QStringList restored = next.lines.filter(QRegularExpression(QStringLiteral("^R ")));
                // Only the first restart follows the killed run, so only it is checked for
                // restored answers. Outbox trials have no such answers.
                if (again == 0 && !viaOutbox) {
                    for (const QString &a : given)
                        QVERIFY2(restored.contains(QStringLiteral("R") + a.mid(1)), qPrintable(name + ": " + a));
                }
            }
            // However the runs were killed, each pupil ends with exactly one row, graded as the
            // whole plan answered in one go.
            QCOMPARE(resultRows(fx, name), 1);
            QCOMPARE(fx.column(DatabaseKind::Results, QStringLiteral("SELECT Ocenka FROM result WHERE FI = ?"), {name})
                         .value(0)
                         .toString(),
                     gradeOf(plan));
        }
        QCOMPARE(count(fx, QStringLiteral("SELECT COUNT(*) FROM result")), trials);
        QCOMPARE(count(fx, QStringLiteral("SELECT COUNT(*) FROM answers")), trials * kQuestions);
        QCOMPARE(count(fx, QStringLiteral("SELECT COUNT(*) FROM attempts")), 0);
        // The integrity check applies only to a file database.
        if (testServer().isEmpty()) {
            QCOMPARE(fx.column(DatabaseKind::Results, QStringLiteral("PRAGMA integrity_check")).value(0).toString(),
                     QStringLiteral("ok"));
        }
    }

    // A test begun on one PC goes on on another, with its own working folder and journal.
    void resumedOnAnotherPc()
    {
        AppFixture fx;
        fx.addTest(kTopic, QStringLiteral("9"), kSubject, kQuestions);
        // The second fixture has its own working folder but is configured to use the first one's
        // results and tests files.
        AppFixture otherPc;
        otherPc.writeConfig(fx.resultsPath, fx.testsPath);
        const QString plan = QStringLiteral("rr1r2r");
        // Killed after the fourth line, which is "W" followed by three "A" lines.
        const PupilRun first = runPupil(fx, QStringLiteral("Соколова"), plan, 4);  // "W", three answers
        QVERIFY(first.killed);
        const PupilRun second = runPupil(otherPc, QStringLiteral("Соколова"), plan, -1);
        QVERIFY(second.lines.filter(QRegularExpression(QStringLiteral("^R "))).size() >= 3);
        QVERIFY(second.lines.last().startsWith(QStringLiteral("F ")));
        // Counted through fx, whose results file both PCs share.
        QCOMPARE(resultRows(fx, QStringLiteral("Соколова")), 1);
    }
};

QTEST_MAIN(TstAttempts)
#include "tst_attempts.moc"
