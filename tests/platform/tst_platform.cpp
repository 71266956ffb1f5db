/*
 * Checks the platform helpers: splitting and decoding text, line-list files, INI values, the
 * seeded random generator, the error guard that turns exceptions into dialogs, and the Russian Qt
 * translations. Data-driven slots pair a _data table with a body that fetches each row. Files are
 * made inside a QTemporaryDir, so each test starts from an empty directory. Qt Test runs slots in
 * declaration order, and the translation test comes last because what it installs stays in the
 * application.
 */
#include "platform/ErrorGuard.h"
#include "platform/IniFile.h"
#include "platform/QtTranslations.h"
#include "platform/RandomGenerator.h"
#include "platform/TextFile.h"
#include "support/FakeDialogs.h"

#include <QDialogButtonBox>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

using namespace vorkast;

class TstPlatform : public QObject {
    Q_OBJECT

private slots:
    // CRLF, a lone LF and a lone CR each end a line. A break at the very end adds no empty line,
    // but an empty line between two breaks is kept. An empty text gives no lines at all.
    void splitLines_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("crlf") << "5\r\n6\r\n7\r\n" << QStringList{"5", "6", "7"};
        QTest::newRow("lone lf and cr") << "a\nb\rc" << QStringList{"a", "b", "c"};
        QTest::newRow("last line without break") << "a\r\nb" << QStringList{"a", "b"};
        QTest::newRow("empty middle line kept") << "a\r\n\r\nb\r\n" << QStringList{"a", "", "b"};
        QTest::newRow("no trimming") << " a \r\n\tb\r\n" << QStringList{" a ", "\tb"};
        QTest::newRow("empty") << "" << QStringList{};
    }
    void splitLines()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, lines);
        QCOMPARE(vorkast::splitLines(text), lines);
    }

    // Valid UTF-8 is taken as it is, bytes that are not valid UTF-8 are read as CP1251, and a
    // leading byte-order mark is dropped from the text.
    void decodesUtf8AndLegacyCp1251()
    {
        QCOMPARE(decodeText(QStringLiteral("физика").toUtf8()), QStringLiteral("физика"));
        QCOMPARE(decodeText(QByteArray("\xF4\xE8\xE7\xE8\xEA\xE0 \xA8\xB8")), QStringLiteral("физика Ёё"));
        QCOMPARE(decodeText(QByteArray("\xEF\xBB\xBFok")), QStringLiteral("ok"));
    }

    void listFilesRoundTripWithCrLf()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("list.rfg"));
        // Every line, the empty one and the last one included, is followed by CRLF in UTF-8, and
        // reading back gives the same list. A missing file or directory raises UserError rather
        // than giving an empty result.
        writeLinesFile(path, {QStringLiteral("алгебра"), QString(), QStringLiteral("НВП")});
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QStringLiteral("алгебра\r\n\r\nНВП\r\n").toUtf8());
        QCOMPARE(readLinesFile(path), (QStringList{"алгебра", "", "НВП"}));
        QVERIFY_THROWS_EXCEPTION(UserError, readLinesFile(dir.filePath(QStringLiteral("nothing.rfg"))));
        QVERIFY_THROWS_EXCEPTION(UserError, writeLinesFile(dir.filePath(QStringLiteral("no/such/dir.rfg")), {}));
    }

    void iniReadAndWrite()
    {
        QTemporaryDir dir;
        const QString ini = dir.filePath(QStringLiteral("config.ini"));
        const QString section = QStringLiteral("ConnectionString");
        QCOMPARE(readIniValue(ini, section, QStringLiteral("Path1")), QString());  // no file

        writeIniValue(ini, section, QStringLiteral("Path2"), QStringLiteral("/базы/testy.tsb"));
        QFile f(ini);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QStringLiteral("[ConnectionString]\r\nPath2=/базы/testy.tsb\r\n").toUtf8());
        f.close();

        // Legacy Windows file: other sections and keys are kept, names match in any case.
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("[Other]\r\nx=1\r\n[connectionstring]\r\npath1 = C:\\Base\\resultaty.tsb\r\nPath2=\"C:\\t.tsb\"\r\n");
        f.close();
        // Section and key names match regardless of case, spaces around '=' are trimmed, and
        // surrounding double quotes are stripped from the value.
        QCOMPARE(readIniValue(ini, section, QStringLiteral("Path1")), QStringLiteral("C:\\Base\\resultaty.tsb"));
        QCOMPARE(readIniValue(ini, section, QStringLiteral("Path2")), QStringLiteral("C:\\t.tsb"));
        QCOMPARE(readIniValue(ini, QStringLiteral("Other"), QStringLiteral("Path1")), QString());
        // Rewriting one key leaves the other section, its key and the quoted Path2 as they were,
        // as the three reads after it show.
        writeIniValue(ini, section, QStringLiteral("Path1"), QStringLiteral("/r.tsb"));
        QCOMPARE(readIniValue(ini, section, QStringLiteral("Path1")), QStringLiteral("/r.tsb"));
        QCOMPARE(readIniValue(ini, QStringLiteral("Other"), QStringLiteral("x")), QStringLiteral("1"));
        QCOMPARE(readIniValue(ini, section, QStringLiteral("Path2")), QStringLiteral("C:\\t.tsb"));

        QVERIFY_THROWS_EXCEPTION(UserError, writeIniValue(dir.filePath(QStringLiteral("none/config.ini")), section,
                                                          QStringLiteral("Path1"), QStringLiteral("x")));
    }

    void generatorSequenceFromZero()
    {
        RandomGenerator g;
        QList<uint> layouts;
        for (int i = 0; i < 12; ++i)
            layouts << g.draw(4);
        // An unseeded generator starts from a fixed state, so its first twelve draws below 4 are
        // pinned exactly. Seeding twice with 12345 repeats the first draw, and that draw stays
        // below its bound.
        QCOMPARE(layouts, (QList<uint>{0, 0, 3, 0, 1, 2, 1, 0, 1, 1, 0, 1}));
        g.seed(12345);
        const uint a = g.draw(256);
        g.seed(12345);
        QCOMPARE(g.draw(256), a);
        QVERIFY(a < 256);
    }

    void guardShowsErrorsAndGoesOn()
    {
        test::FakeDialogs dialogs;
        QVERIFY(guarded(dialogs, [] {}));
        QVERIFY(!guarded(dialogs, [] { throw UserError(QStringLiteral("Файл не найден")); }));
        // Any thrown value is caught. Both failing calls return false and each shows one error, so
        // there are two errors in all, with the UserError's own text first.
        QVERIFY(!guarded(dialogs, [] { throw 42; }));
        QCOMPARE(dialogs.errors().size(), 2);
        QCOMPARE(dialogs.errors().first(), QStringLiteral("Файл не найден"));
    }

    // Last: the translations stay installed for the rest of the program.
    void qtStandardButtonsInRussian()
    {
        QVERIFY2(installQtTranslations(*QCoreApplication::instance()), "qtbase_ru.qm is not installed");
        // Once the translations are installed, the standard buttons that QDialogButtonBox makes
        // carry Russian labels.
        QDialogButtonBox box(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Open);
        QCOMPARE(box.button(QDialogButtonBox::Cancel)->text(), QStringLiteral("Отмена"));
        QCOMPARE(box.button(QDialogButtonBox::Open)->text(), QStringLiteral("Открыть"));
    }
};

QTEST_MAIN(TstPlatform)
#include "tst_platform.moc"
