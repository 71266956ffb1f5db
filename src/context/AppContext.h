#pragma once

#include "AppPaths.h"
#include "AttemptKeeper.h"
#include "EditorState.h"
#include "LoginThrottle.h"

#include "data/Connection.h"
#include "data/Query.h"
#include "platform/Dialogs.h"
#include "platform/ErrorGuard.h"
#include "platform/RandomGenerator.h"
#include "platform/UrlOpener.h"

#include <QDateTime>
#include <QStringList>

#include <functional>

namespace vorkast {

// The two database paths read from config.ini at start-up.
struct AppConfig {
    QString path1;  // results database
    QString path2;  // tests database
};

// Everything the windows share for the whole run: the connections, the four shared
// query objects, the lists, the login flag, the random generator and the dialog layer.
class AppContext {
public:
    AppContext(AppPaths paths, Dialogs &dialogs, UrlOpener &urlOpener);
    AppContext(const AppContext &) = delete;
    AppContext &operator=(const AppContext &) = delete;

    // Runs a handler inside the error guard: a failure shows its text in an error box.
    template <typename F>
    bool guard(F &&handler)
    {
        return guarded(dialogs, std::forward<F>(handler));
    }

    const AppPaths paths;
    Dialogs &dialogs;
    UrlOpener &urlOpener;
    QString siteUrl;  // the product web site; tests point it at a loopback server
    int siteTimeoutMs = 10000;

    Connection ADOConnection1{DatabaseKind::Results};  // results database
    Connection ADOConnection2{DatabaseKind::Tests};    // tests database

    Query adores;     // results (table result) of the results database
    Query ADOtemy;    // topics (table temy) of the tests database
    Query ADOklassy;  // questions of one class's table
    Query apass;      // administrator logins (table pass)

    // Tests in progress and finished tests on their way to the results database.
    AttemptKeeper attempts{ADOConnection1, paths.localStateDir()};

    QStringList subjectList;  // SubjectList
    QStringList classList;    // ClassList
    AppConfig config;
    bool loggedIn = false;
    LoginThrottle loginThrottle;  // failed logins in a row, shared by the login and credentials panels
    quint16 topicCount = 0;
    RandomGenerator random;
    // The one clock of the program: every window reads the time here (tests set their own).
    std::function<QDateTime()> clock = [] { return QDateTime::currentDateTime(); };
    EditorState editor;
    // Whether a password is some teacher's (table pass); throws when it cannot be checked here.
    std::function<bool(const QString &password)> isTeacherPassword = [](const QString &) { return false; };
};

} // namespace vorkast
