#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QPrinter;

namespace vorkast {

// A progress indication for long work that the user may cancel.
class Progress {
public:
    virtual ~Progress() = default;
    virtual void setValue(int value) = 0;
    virtual bool wasCanceled() const = 0;
};

// The answer to the first-start offer (Dialogs::firstStart).
struct FirstStartAnswer {
    enum class Choice { Decline, CreateNew, ChooseFiles, Server };
    Choice choice = Choice::Decline;
    QString login;  // CreateNew: the administrator's login and password
    QString password;
};

// Every message and dialog of the program goes through this interface, so tests can
// read the texts and answer in place of the user.
class Dialogs {
public:
    virtual ~Dialogs() = default;

    // A simple message box with an OK button.
    virtual void information(const QString &text) = 0;
    // An error box showing a failure's text.
    virtual void error(const QString &text) = 0;
    // An OK/Cancel question of the error kind; true for OK.
    virtual bool confirmError(const QString &text) = 0;
    // A question with its own buttons (the first is the default); the index of the button
    // pressed, or -1 when the box was closed without one.
    virtual int choose(const QString &text, const QStringList &buttons) = 0;
    // A password asked with `text` (not shown as typed); empty when cancelled.
    virtual QString askPassword(const QString &text) = 0;
    // A file-open dialog; empty when cancelled.
    virtual QString openFile(const QString &filter, const QString &startPath) = 0;
    // A file-save dialog (asking before an existing file is replaced); empty when cancelled.
    virtual QString saveFile(const QString &filter, const QString &startPath) = 0;
    // Printing with a preview: `paint` draws the pages on `printer` (again whenever the preview
    // changes, e.g. its orientation); the user may change the printer and print. True when printed.
    virtual bool print(QPrinter &printer, const std::function<void(QPrinter &)> &paint) = 0;
    // The offer when no config.ini is found anywhere: new databases with the sample tests in
    // `dataFolder` (with the administrator's login and password), existing database files,
    // a server (when `serverOffered`), or none of these (Decline, also when closed).
    virtual FirstStartAnswer firstStart(const QString &dataFolder, bool serverOffered) = 0;
    // A progress dialog for `maximum` steps with a cancel button.
    virtual std::unique_ptr<Progress> progress(const QString &label, int maximum) = 0;
};

} // namespace vorkast
