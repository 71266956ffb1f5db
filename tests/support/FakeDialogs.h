#pragma once

#include "platform/Dialogs.h"

#include <QList>
#include <QQueue>
#include <QString>
#include <QStringList>

namespace vorkast::test {

// Records every message and answers questions from scripted queues.
class FakeDialogs : public Dialogs {
public:
    enum class Kind { Information, Error, Confirm, OpenFile, Progress, SaveFile, Print, FirstStart, Choose, Password };
    struct Call {
        Kind kind;
        QString text;
    };

    void information(const QString &text) override;
    void error(const QString &text) override;
    bool confirmError(const QString &text) override;
    // Records "text [button | button]"; answers from chooseAnswers (empty: the first button).
    int choose(const QString &text, const QStringList &buttons) override;
    // Records the text; answers from passwordAnswers (empty: cancelled).
    QString askPassword(const QString &text) override;
    QString openFile(const QString &filter, const QString &startPath) override;
    QString saveFile(const QString &filter, const QString &startPath) override;
    // Records the printer's document name; with printToPdf set, the pages go to that PDF file
    // (on the printer as the program set it up) and the answer is "printed", else "cancelled".
    bool print(QPrinter &printer, const std::function<void(QPrinter &)> &paint) override;
    // Records the data folder; answers from firstStartAnswers (empty: declined).
    FirstStartAnswer firstStart(const QString &dataFolder, bool serverOffered) override;
    std::unique_ptr<Progress> progress(const QString &label, int maximum) override;

    QList<Call> calls;
    QQueue<bool> confirmAnswers;  // empty: OK
    QQueue<int> chooseAnswers;
    QQueue<QString> passwordAnswers;
    QQueue<QString> openFileAnswers;  // empty: cancelled
    QQueue<QString> saveFileAnswers;  // empty: cancelled
    QStringList saveFileStarts;       // the start path of each save dialog
    QString printToPdf;               // empty: printing is cancelled
    QQueue<FirstStartAnswer> firstStartAnswers;
    int printOrientation = -1;        // the printer's QPageLayout::Orientation when last printed
    int cancelProgressAt = -1;  // a progress reports cancelled once it reaches this value
    QList<int> progressValues;

    QStringList texts(Kind kind) const;
    QStringList informations() const { return texts(Kind::Information); }
    QStringList errors() const { return texts(Kind::Error); }
    void clear() { calls.clear(); progressValues.clear(); }
};

} // namespace vorkast::test
