#include "support/AppFixture.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QSet>
#include <QtTest>

#include <memory>
#include <vector>

using namespace vorkast;
using namespace vorkast::test;

// A whole lab at once: thirty processes finish a test at the same moment against one database
// (a SQLite file on local disk, or the server when the tests run against one).
class TstLab : public QObject {
    Q_OBJECT

private slots:
    void thirtyPupilsFinishAtOnce()
    {
        constexpr int kPupils = 30;
        AppFixture fx;
        const QString go = fx.root() + QStringLiteral("/go");
        std::vector<std::unique_ptr<QProcess>> pupils;
        for (int i = 0; i < kPupils; ++i) {
            auto p = std::make_unique<QProcess>();
            p->setProcessChannelMode(QProcess::MergedChannels);
            p->start(QCoreApplication::applicationDirPath() + QStringLiteral("/lab-pupil"),
                     {fx.resultsPath, QStringLiteral("Ученик %1").arg(i, 2, 10, QLatin1Char('0')), go});
            QVERIFY(p->waitForStarted());
            pupils.push_back(std::move(p));
        }
        QFile signal(go);
        QVERIFY(signal.open(QIODevice::WriteOnly));
        signal.close();

        QSet<qint64> keys;
        for (auto &p : pupils) {
            QVERIFY(p->waitForFinished(120000));
            const QString out = QString::fromUtf8(p->readAll()).trimmed();
            QVERIFY2(p->exitCode() == 0 && out.startsWith(QLatin1String("OK ")), qPrintable(out));
            keys.insert(out.mid(3).toLongLong());
        }
        QCOMPARE(keys.size(), kPupils);  // every result stored once, each under its own key
        QCOMPARE(fx.column(DatabaseKind::Results, QStringLiteral("SELECT count(*) FROM result")).value(0).toInt(),
                 kPupils);
        QCOMPARE(fx.column(DatabaseKind::Results, QStringLiteral("SELECT count(DISTINCT FI) FROM result")).value(0).toInt(),
                 kPupils);
    }
};

QTEST_MAIN(TstLab)
#include "tst_lab.moc"
