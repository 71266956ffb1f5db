// Start-up to the shown main window over the bench's tests database, against the same start-up over
// empty databases: the topics the window does not show must not cost time.
#include "Bench.h"
#include "BenchData.h"

#include "app/VorkastApp.h"
#include "data/DatabaseFile.h"
#include "platform/Dialogs.h"
#include "platform/UrlOpener.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace vorkast;
using namespace vorkast::bench;

namespace {

class SilentDialogs : public Dialogs {
public:
    void information(const QString &) override {}
    void error(const QString &) override {}
    bool confirmError(const QString &) override { return true; }
    int choose(const QString &, const QStringList &) override { return 0; }
    QString askPassword(const QString &) override { return {}; }
    QString openFile(const QString &, const QString &) override { return {}; }
    QString saveFile(const QString &, const QString &) override { return {}; }
    bool print(QPrinter &, const std::function<void(QPrinter &)> &) override { return false; }
    FirstStartAnswer firstStart(const QString &, bool) override { return {}; }
    std::unique_ptr<Progress> progress(const QString &, int) override { return nullptr; }
};

class NoUrls : public UrlOpener {
public:
    bool open(const QUrl &) override { return true; }
};

// A program folder whose config.ini names the two databases.
void writeConfig(const QString &folder, const QString &results, const QString &tests)
{
    QFile ini(QDir(folder).filePath(QStringLiteral("config.ini")));
    if (!ini.open(QIODevice::WriteOnly))
        throw std::runtime_error("cannot write config.ini");
    ini.write("[ConnectionString]\r\nPath1=" + results.toUtf8() + "\r\nPath2=" + tests.toUtf8() + "\r\n");
}

int startOnce(const QString &folder)
{
    SilentDialogs dialogs;
    NoUrls opener;
    VorkastApp app(AppPaths{folder, folder}, dialogs, opener);
    app.start();
    QApplication::processEvents();
    return app.context().topicCount;
}

Register startupWindow("startup_window", [](const QString &dir) {
    QTemporaryDir full, empty;
    writeConfig(full.path(), resultsPath(dir), testsPath(dir));
    const QString emptyResults = QDir(empty.path()).filePath(QStringLiteral("resultaty.tsb"));
    const QString emptyTests = QDir(empty.path()).filePath(QStringLiteral("testy.tsb"));
    createDatabaseFile(emptyResults, DatabaseKind::Results);
    createDatabaseFile(emptyTests, DatabaseKind::Tests);
    writeConfig(empty.path(), emptyResults, emptyTests);
    Result r;
    r.ours = timed(5, [&] {
        if (startOnce(full.path()) != static_cast<quint16>(sizes(dir).topics))
            throw std::runtime_error("wrong topic count");
    });
    r.peakMb = peakMegabytes();
    r.raw = timed(5, [&] { startOnce(empty.path()); });
    return r;
});

} // namespace
