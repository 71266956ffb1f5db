/*
 * Implements the scripted dialogs. Every call first appends a Call with its kind and text to
 * `calls`, then takes its answer from the matching queue in first-in order, or uses a fixed
 * default when that queue is empty. Progress objects write each value into the owner's
 * `progressValues` and cancel themselves once the owner's `cancelProgressAt` is reached. texts()
 * filters the shared log by kind.
 */
#include "FakeDialogs.h"

#include <QPrinter>

namespace vorkast::test {

namespace {

// Keeps a reference to its FakeDialogs, so it must not outlive the fixture's dialogs. Once
// cancelled it stays cancelled, even if a later value is lower.
class FakeProgress : public Progress {
public:
    explicit FakeProgress(FakeDialogs &owner) : m_owner(owner) {}
    void setValue(int value) override
    {
        m_owner.progressValues << value;
        // With cancelProgressAt at 3, the values 1 and 2 pass, while 3 or anything above sets the
        // flag; the default of -1 never cancels.
        if (m_owner.cancelProgressAt >= 0 && value >= m_owner.cancelProgressAt)
            m_canceled = true;
    }
    bool wasCanceled() const override { return m_canceled; }

private:
    FakeDialogs &m_owner;
    bool m_canceled = false;
};

} // namespace

void FakeDialogs::information(const QString &text)
{
    calls.append({Kind::Information, text});
}

void FakeDialogs::error(const QString &text)
{
    calls.append({Kind::Error, text});
}

bool FakeDialogs::confirmError(const QString &text)
{
    calls.append({Kind::Confirm, text});
    // An empty queue answers true, so error confirmations go through unless a test queues false.
    return confirmAnswers.isEmpty() ? true : confirmAnswers.dequeue();
}

int FakeDialogs::choose(const QString &text, const QStringList &buttons)
{
    // Recorded as, for example, "Save? [Yes | No]", so a test can check the offered buttons and
    // the question in one string.
    calls.append({Kind::Choose, text + QStringLiteral(" [") + buttons.join(QStringLiteral(" | ")) + QLatin1Char(']')});
    return chooseAnswers.isEmpty() ? 0 : chooseAnswers.dequeue();
}

QString FakeDialogs::askPassword(const QString &text)
{
    calls.append({Kind::Password, text});
    return passwordAnswers.isEmpty() ? QString() : passwordAnswers.dequeue();
}

QString FakeDialogs::openFile(const QString &filter, const QString &)
{
    calls.append({Kind::OpenFile, filter});
    return openFileAnswers.isEmpty() ? QString() : openFileAnswers.dequeue();
}

QString FakeDialogs::saveFile(const QString &filter, const QString &startPath)
{
    calls.append({Kind::SaveFile, filter});
    saveFileStarts << startPath;
    return saveFileAnswers.isEmpty() ? QString() : saveFileAnswers.dequeue();
}

bool FakeDialogs::print(QPrinter &printer, const std::function<void(QPrinter &)> &paint)
{
    calls.append({Kind::Print, printer.docName()});
    // With no PDF path, nothing is painted and the program sees the print as cancelled.
    if (printToPdf.isEmpty())
        return false;
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(printToPdf);
    // Read before paint() runs, so it captures the orientation the program chose when it set up
    // the printer.
    printOrientation = int(printer.pageLayout().orientation());
    paint(printer);
    return true;
}

FirstStartAnswer FakeDialogs::firstStart(const QString &dataFolder, bool)
{
    calls.append({Kind::FirstStart, dataFolder});
    return firstStartAnswers.isEmpty() ? FirstStartAnswer() : firstStartAnswers.dequeue();
}

std::unique_ptr<Progress> FakeDialogs::progress(const QString &label, int)
{
    calls.append({Kind::Progress, label});
    return std::make_unique<FakeProgress>(*this);
}

QStringList FakeDialogs::texts(Kind kind) const
{
    QStringList out;
    for (const Call &c : calls) {
        if (c.kind == kind)
            out << c.text;
    }
    return out;
}

} // namespace vorkast::test
