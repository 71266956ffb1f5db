/*
 * Declares the Qt-widget implementation of the Dialogs interface. Every method overrides one from
 * Dialogs, and the class holds no data members, so each call builds and shows its dialog afresh.
 */
#pragma once

#include "Dialogs.h"

class QWidget;

namespace vorkast {

// The dialogs of the running program, as Qt message boxes titled "Vorkast".
class QtDialogs : public Dialogs {
public:
    void information(const QString &text) override;
    void error(const QString &text) override;
    bool confirmError(const QString &text) override;
    int choose(const QString &text, const QStringList &buttons) override;
    QString askPassword(const QString &text) override;
    QString openFile(const QString &filter, const QString &startPath) override;
    QString saveFile(const QString &filter, const QString &startPath) override;
    bool print(QPrinter &printer, const std::function<void(QPrinter &)> &paint) override;
    FirstStartAnswer firstStart(const QString &dataFolder, bool serverOffered) override;
    std::unique_ptr<Progress> progress(const QString &label, int maximum) override;
};

} // namespace vorkast
