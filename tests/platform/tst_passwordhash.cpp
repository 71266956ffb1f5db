#include "platform/PasswordHash.h"

#include <QtTest>

#include <sodium.h>

using namespace vorkast;

namespace {
// Made by an independent PBKDF2-HMAC-SHA256 implementation for "Пароль" (UTF-8).
const QString kThousandRounds =
    QStringLiteral("pbkdf2-sha256$1000$MDEyMzQ1Njc4OWFiY2RlZg==$aSJ0SnBDpZ021ZIsMiimtyRvkbEth0BidFJeVTQuqJw=");

// An Argon2 hash of `password` made by libsodium directly with the given costs.
QString argon2(const char *password, unsigned long long ops, size_t memory)
{
    char out[crypto_pwhash_STRBYTES];
    if (sodium_init() < 0 || crypto_pwhash_str(out, password, qstrlen(password), ops, memory) != 0)
        qFatal("libsodium failed");
    return QString::fromLatin1(out);
}

// Well-formed salt and key parts for hand-made Argon2 rows.
const QString kSaltAndKey = QStringLiteral("$MDEyMzQ1Njc4OWFiY2RlZg$aSJ0SnBDpZ021ZIsMiimtyRvkbEth0BidFJeVTQuqJw");
} // namespace

class TstPasswordHash : public QObject {
    Q_OBJECT

private slots:
    void newHashes()
    {
        const QString a = PasswordHash::make(QStringLiteral("Пароль \"1\""));
        const QString b = PasswordHash::make(QStringLiteral("Пароль \"1\""));
        QVERIFY(a != b);  // salted
        QVERIFY2(a.startsWith(QStringLiteral("$argon2id$v=19$m=65536,t=2,p=1$")), qPrintable(a));
        QVERIFY(a.size() <= 255);
        QVERIFY(PasswordHash::isHash(a));
        QVERIFY(!PasswordHash::needsUpgrade(a));
        QVERIFY(PasswordHash::verify(QStringLiteral("Пароль \"1\""), a));
        QVERIFY(PasswordHash::verify(QStringLiteral("Пароль \"1\""), b));
        QVERIFY(!PasswordHash::verify(QStringLiteral("пароль \"1\""), a));
        QVERIFY(!PasswordHash::verify(QString(), a));
        QVERIFY(!PasswordHash::tooCostly(a));
        QCOMPARE(PasswordHash::check(QStringLiteral("x"), a), PasswordHash::Check::Mismatch);
    }

    // Argon2 hashes made elsewhere with other costs verify; weaker ones are replaced at the
    // next login, stronger ones (within the moderate limits) are kept.
    void otherArgon2Costs_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("upgrade");
        QTest::newRow("argon2id, weaker") << argon2("Пароль", 1, 8 * 1024 * 1024) << true;
        QTest::newRow("argon2id, more passes") << argon2("Пароль", 4, crypto_pwhash_MEMLIMIT_INTERACTIVE) << false;
        char out[crypto_pwhash_STRBYTES];
        QVERIFY(crypto_pwhash_argon2i_str(out, "Пароль", qstrlen("Пароль"), 3, 8 * 1024 * 1024) == 0);
        QTest::newRow("argon2i") << QString::fromLatin1(out) << true;
    }
    void otherArgon2Costs()
    {
        QFETCH(QString, stored);
        QFETCH(bool, upgrade);
        QVERIFY(PasswordHash::isHash(stored));
        QCOMPARE(PasswordHash::check(QStringLiteral("Пароль"), stored), PasswordHash::Check::Match);
        QCOMPARE(PasswordHash::check(QStringLiteral("пароль"), stored), PasswordHash::Check::Mismatch);
        QCOMPARE(PasswordHash::needsUpgrade(stored), upgrade);
    }

    // A hand-made hash that would take minutes or gigabytes is refused before any work: a
    // computed one would hang the test far past its time-out.
    void absurdCostsRefused_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::newRow("pbkdf2 five million rounds")
            << "pbkdf2-sha256$5000000$MDEyMzQ1Njc4OWFiY2RlZg==$aSJ0SnBDpZ021ZIsMiimtyRvkbEth0BidFJeVTQuqJw=";
        QTest::newRow("pbkdf2 rounds beyond 64 bits")
            << "pbkdf2-sha256$99999999999999999999999$MDEyMzQ1Njc4OWFiY2RlZg==$aSJ0SnBD";
        QTest::newRow("pbkdf2 absurd rounds") << "pbkdf2-sha256$99999999999$MDEyMzQ1Njc4OWFiY2RlZg==$aSJ0SnBD";
        QTest::newRow("argon2id 4 GiB") << "$argon2id$v=19$m=4194304,t=2,p=1" + kSaltAndKey;
        QTest::newRow("argon2id 1000 passes") << "$argon2id$v=19$m=65536,t=1000,p=1" + kSaltAndKey;
        QTest::newRow("argon2id 512 MiB, 1 pass") << "$argon2id$v=19$m=524288,t=1,p=1" + kSaltAndKey;
        QTest::newRow("argon2i memory beyond 64 bits")
            << "$argon2i$v=19$m=999999999999999999999999,t=1,p=1" + kSaltAndKey;
        QTest::newRow("argon2id many lanes") << "$argon2id$v=19$m=65536,t=2,p=100000" + kSaltAndKey;
    }
    void absurdCostsRefused()
    {
        QFETCH(QString, stored);
        QVERIFY(PasswordHash::isHash(stored));
        QVERIFY(PasswordHash::tooCostly(stored));
        QCOMPARE(PasswordHash::check(stored, stored), PasswordHash::Check::Refused);
        QCOMPARE(PasswordHash::check(QStringLiteral("x"), stored), PasswordHash::Check::Refused);
        QVERIFY(!PasswordHash::verify(stored, stored));
        QVERIFY(!PasswordHash::needsUpgrade(stored));  // never checked, so never replaced at a login
    }

    // The stand-in for a missing login's row is a real hash of our own costs, made once.
    void dummyHash()
    {
        const QString &dummy = PasswordHash::dummy();
        QCOMPARE(&PasswordHash::dummy(), &dummy);
        QVERIFY(dummy.startsWith(QStringLiteral("$argon2id$")));
        QVERIFY(!PasswordHash::needsUpgrade(dummy));
        QVERIFY(!PasswordHash::verify(QString(), dummy));
    }

    void storedByAnotherImplementation()
    {
        QVERIFY(PasswordHash::verify(QStringLiteral("Пароль"), kThousandRounds));
        QVERIFY(!PasswordHash::verify(QStringLiteral("Пароль "), kThousandRounds));
        QVERIFY(PasswordHash::needsUpgrade(kThousandRounds));  // fewer rounds than new hashes get
    }

    // Anything not in the hash form is an old plain-text password, compared exactly.
    void plainText_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::newRow("word") << "admin";
        QTest::newRow("empty") << "";
        QTest::newRow("dollar signs") << "a$b$c$d";
        QTest::newRow("unknown scheme") << "md5$1000$MDEy$aSJ0";
        QTest::newRow("rounds not a number") << "pbkdf2-sha256$many$MDEyMzQ1Njc4OWFiY2RlZg==$aSJ0";
        QTest::newRow("argon2 without costs") << "$argon2id$v=19$c29tZXNhbHQ$aGFzaA";
        QTest::newRow("argon2 with letters for costs") << "$argon2id$v=19$m=x,t=2,p=1$c29tZXNhbHQ$aGFzaA";
        QTest::newRow("bad base64") << "pbkdf2-sha256$1000$!!!$aSJ0SnBD";
    }
    void plainText()
    {
        QFETCH(QString, stored);
        QVERIFY(!PasswordHash::isHash(stored));
        QVERIFY(PasswordHash::needsUpgrade(stored));
        QVERIFY(PasswordHash::verify(stored, stored));
        QVERIFY(!PasswordHash::verify(stored.toUpper() + QLatin1Char('x'), stored));
    }
};

QTEST_GUILESS_MAIN(TstPasswordHash)
#include "tst_passwordhash.moc"
