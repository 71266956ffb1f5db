// The results window on the generated results: showing, sorting, filtering and the export.
#include "Bench.h"
#include "BenchData.h"

#include "context/AppContext.h"
#include "platform/TextFile.h"
#include "results/ResultsWorkbook.h"
#include "results/TForm2.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

#include <sqlite3.h>
#include <xlsxwriter.h>

#include <algorithm>
#include <cstdio>
#include <numeric>
#include <stdexcept>
#include <string>
#include <vector>

using namespace vorkast;
using namespace vorkast::bench;

namespace {

// Reports nothing and never cancels, so any long step of the window runs to its end with no
// visible progress dialog.
class QuietProgress : public Progress {
public:
    void setValue(int) override {}
    bool wasCanceled() const override { return false; }
};

// Dialogs that fail the measure on any message.
class QuietDialogs : public Dialogs {
public:
    // The message text becomes the exception text, so a failed run shows what the window tried to
    // tell the user.
    void information(const QString &text) override { throw std::runtime_error(text.toStdString()); }
    void error(const QString &text) override { throw std::runtime_error(text.toStdString()); }
    // Answers yes to an error confirmation, picks the first choice, and gives an empty password
    // and an empty file to open; none of these shows a dialog.
    bool confirmError(const QString &) override { return true; }
    int choose(const QString &, const QStringList &) override { return 0; }
    QString askPassword(const QString &) override { return {}; }
    QString openFile(const QString &, const QString &) override { return {}; }
    QString saveFile(const QString &, const QString &startPath) override { return startPath; }  // the suggested file
    bool print(QPrinter &, const std::function<void(QPrinter &)> &) override { return false; }
    FirstStartAnswer firstStart(const QString &, bool) override { return {}; }
    // Each progress the window asks for is a QuietProgress, so no step can be cancelled through
    // it.
    std::unique_ptr<Progress> progress(const QString &, int) override { return std::make_unique<QuietProgress>(); }
};

// Records the URL instead of opening it; exportAll reads `opened` to find the workbook the export
// wrote.
class NoOpener : public UrlOpener {
public:
    bool open(const QUrl &url) override
    {
        opened = url;
        return true;
    }
    // The last URL passed to open(); it is empty until the first call.
    QUrl opened;
};

// The results window over the bench's results database, with the export going to `temp`.
struct ResultsWindow {
    // Members are built in declaration order, so temp must exist before context reads temp.path()
    // in the initializer list.
    QTemporaryDir temp;
    // dialogs and opener are declared before context, so they exist when context is built from
    // them and outlive it on destruction.
    QuietDialogs dialogs;
    NoOpener opener;
    AppContext context;
    // The form is built from context, so it must follow context here; it is also destroyed first.
    TForm2 form;

    explicit ResultsWindow(const QString &dir)
        : context(AppPaths{temp.path(), temp.path()}, dialogs, opener)
        , form(context)
    {
        // Points TMPDIR at the window's own temporary directory, so temporary files made through
        // it are removed with that directory.
        qputenv("TMPDIR", QFile::encodeName(temp.path()));
        writeLinesFile(context.paths.workFile(QStringLiteral("klass.rfg")), {"1", "2", "3", "4", "5", "6", "7", "8",
                                                                             "9", "10", "11"});
        // The window works on the generated results database itself, not on a copy; only the
        // export output and TMPDIR go to temp.
        context.ADOConnection1.open(resultsPath(dir));
    }
    void show()
    {
        // Hiding first makes each call go through showing again, even when the window is already
        // visible.
        form.hide();
        form.show();
        // Lets queued work from showing finish before a timing stops.
        QApplication::processEvents();
    }
    void check(int expected) const
    {
        // Compares the window's query with the expected count and names the actual count in the
        // error.
        if (context.adores.recordCount() != expected)
            throw std::runtime_error("wrong row count: " + std::to_string(context.adores.recordCount()));
    }
};

// The eleven list columns counted from 0: index 0, FI 1, Klass 2, Test 3, Ocenka 4, Data 5. The
// rawColumn arguments below refer to these positions.
const QString kListColumns = QStringLiteral("\"index\", FI, Klass, Test, Ocenka, Data, predmet, prav, galka, vremya, proc");

int count(const QString &dir, const QString &where)
{
    // `where` follows "FROM result ", for example "WHERE Klass = '5' COLLATE NOCASE"; an empty
    // `where` counts every row.
    return rawRows(resultsPath(dir), QStringLiteral("SELECT 1 FROM result ") + where);
}

// The window opened on every result, listed by name; against reading the same columns
// into plain arrays with SQLite's C API and ordering them by name the same way.
Register show("results_window_show", [](const QString &dir) {
    ResultsWindow w(dir);
    const int results = sizes(dir).results;
    Result r;
    r.ours = timed(3, [&] {
        w.show();
        w.check(results);
    });
    // Taken after the window's runs and before the raw reading, which builds its own arrays.
    r.peakMb = peakMegabytes();
    r.raw = timed(3, [&] {
        const RawRows raw = readRaw(resultsPath(dir), QStringLiteral("SELECT ") + kListColumns + QStringLiteral(" FROM result"));
        // rawOrder over FI, column 1, must give one position per row.
        if (raw.rows != static_cast<size_t>(results) || rawOrder(raw.columns[1], raw.rows).size() != raw.rows)
            throw std::runtime_error("wrong result count");
    });
    return r;
});

// Title clicks on the shown list, the first included; against a stable sort of the same
// texts held in plain arrays, in the same order.
Result titleClicks(const QString &dir, const QString &field, int rawColumn)
{
    ResultsWindow w(dir);
    w.show();
    Result r;
    r.ours = timed(5, [&] {
        // No click precedes the timing, so the first sample includes the first click on the shown
        // list.
        w.form.DBGridEh1TitleClick(field);
        QApplication::processEvents();
    });
    r.peakMb = peakMegabytes();
    // The raw rows are read once, outside the timing, so the raw side times only the ordering.
    const RawRows raw = readRaw(resultsPath(dir), QStringLiteral("SELECT ") + kListColumns + QStringLiteral(" FROM result"));
    r.raw = timed(5, [&] {
        if (rawOrder(raw.columns[static_cast<size_t>(rawColumn)], raw.rows).size() != raw.rows)
            throw std::runtime_error("wrong row count");
    });
    return r;
}

// Data is column 5 of kListColumns, FI is 1 and Test is 3.
Register sort("results_window_sort", [](const QString &dir) { return titleClicks(dir, QStringLiteral("Data"), 5); });
Register sortName("results_window_sort_name", [](const QString &dir) { return titleClicks(dir, QStringLiteral("FI"), 1); });
Register sortTopic("results_window_sort_topic", [](const QString &dir) { return titleClicks(dir, QStringLiteral("Test"), 3); });

// One filter of the window against the same selection read with plain SQLite.
Result filter(const QString &dir, const std::function<void(ResultsWindow &)> &apply, const QString &rawWhere,
              const std::function<void(ResultsWindow &)> &prepare = {})
{
    ResultsWindow w(dir);
    w.show();
    // A filter that selects nothing throws here, so every measured filter must select at least one
    // row.
    const int expected = count(dir, rawWhere);
    if (expected == 0)
        throw std::runtime_error("the filter finds nothing");
    // Each run starts from the whole list, as a user does; only the filter is timed.
    Result r;
    std::vector<double> samples;
    for (int i = 0; i < 10; ++i) {
        w.form.sBitBtn2Click();
        // prepare runs untimed after the reset; byTopic uses it to enter the text minus its last
        // key.
        if (prepare)
            prepare(w);
        // Queued work from the reset and from prepare finishes before the timer starts.
        QApplication::processEvents();
        QElapsedTimer t;
        t.start();
        apply(w);
        // Inside the timing, so the window's reaction to the signals is counted.
        QApplication::processEvents();
        samples.push_back(t.nsecsElapsed() / 1e6);
        // Checked after the timer is read, so the check itself is not timed.
        w.check(expected);
    }
    r.ours = fromSamples(samples);
    r.peakMb = peakMegabytes();
    r.raw = timed(5, [&] {
        rawRows(resultsPath(dir), QStringLiteral("SELECT ") + kListColumns + QStringLiteral(" FROM result ") + rawWhere);
    });
    return r;
}

Register byDate("results_filter_date", [](const QString &dir) {
    return filter(
        dir, [](ResultsWindow &w) {
            // A click on the day, selected or not.
            auto *calendar = w.form.findChild<QCalendarWidget *>(QStringLiteral("sMonthCalendar1"));
            calendar->setSelectedDate(QDate(2014, 3, 5));
            // setSelectedDate does not emit clicked, so the click is emitted by hand with the same
            // day.
            emit calendar->clicked(QDate(2014, 3, 5));
        },
        QStringLiteral("WHERE Data = '05.03.2014'"));
});

Register byClass("results_filter_class", [](const QString &dir) {
    return filter(
        dir, [](ResultsWindow &w) {
            auto *combo = w.form.findChild<QComboBox *>(QStringLiteral("rzComboBox1"));
            // findText gives the row of "5"; if it were missing it would return -1 and clear the
            // selection.
            combo->setCurrentIndex(combo->findText(QStringLiteral("5")));
            // setCurrentIndex does not emit activated, so it is emitted as a user's choice would
            // emit it.
            emit combo->activated(combo->currentIndex());
        },
        QStringLiteral("WHERE Klass = '5' COLLATE NOCASE"));
});

Register byTopic("results_filter_topic", [](const QString &dir) {
    return filter(
        dir, [](ResultsWindow &w) {
            // The last key of the typed text: the window has seen the text before it.
            w.form.findChild<QLineEdit *>(QStringLiteral("rzEdit1"))->setText(QStringLiteral("Тема номер 123"));
        },
        QStringLiteral("WHERE Test LIKE 'Тема номер 123%' ORDER BY FI COLLATE NOCASE"),
        [](ResultsWindow &w) {
            // With this text already entered, the timed step adds only the final "3".
            w.form.findChild<QLineEdit *>(QStringLiteral("rzEdit1"))->setText(QStringLiteral("Тема номер 12"));
        });
});

// Every key of a topic typed into the filter over the whole list and erased again, each key
// timed (the list shown after each); against reading the final selection with plain SQLite.
Register topicKeys("results_filter_topic_keys", [](const QString &dir) {
    ResultsWindow w(dir);
    w.show();
    auto *topic = w.form.findChild<QLineEdit *>(QStringLiteral("rzEdit1"));
    // Typing starts from an empty field over the whole list.
    topic->clear();
    QApplication::processEvents();
    const QString typed = QStringLiteral("Тема номер 123");
    std::vector<double> samples;
    auto key = [&](const QString &text) {
        QElapsedTimer t;
        t.start();
        topic->setText(text);
        QApplication::processEvents();
        samples.push_back(t.nsecsElapsed() / 1e6);
    };
    // The text has 14 characters, so this makes 14 typing samples; the erase loop from 13 down to
    // 0 adds 14 more, 28 in all.
    for (int n = 1; n <= typed.size(); ++n)
        key(typed.left(n));
    // Once the full text is typed, the list must hold exactly the rows whose topic starts with it.
    w.check(count(dir, QStringLiteral("WHERE Test LIKE 'Тема номер 123%'")));
    for (int n = static_cast<int>(typed.size()) - 1; n >= 0; --n)
        key(typed.left(n));
    // Erased to empty, the list must be whole again.
    w.check(sizes(dir).results);
    // The slowest key is printed because fromSamples summarises all 28 samples, and a median can
    // hide one slow key.
    std::fprintf(stderr, "results_filter_topic_keys: slowest key %.1fms\n", *std::max_element(samples.begin(), samples.end()));
    Result r;
    r.ours = fromSamples(samples);
    r.peakMb = peakMegabytes();
    r.raw = timed(5, [&] {
        rawRows(resultsPath(dir), QStringLiteral("SELECT ") + kListColumns
                    + QStringLiteral(" FROM result WHERE Test LIKE 'Тема номер 123%'"));
    });
    return r;
});

Register byClassAndDate("results_filter_class_date", [](const QString &dir) {
    return filter(
        dir, [](ResultsWindow &w) {
            auto *combo = w.form.findChild<QComboBox *>(QStringLiteral("rzComboBox1"));
            combo->setCurrentIndex(combo->findText(QStringLiteral("5")));
            // Neither activated nor clicked is emitted here; applying both choices together is
            // left to sBitBtn5Click.
            w.form.findChild<QCalendarWidget *>(QStringLiteral("sMonthCalendar1"))->setSelectedDate(QDate(2014, 3, 5));
            w.form.sBitBtn5Click();
        },
        QStringLiteral("WHERE Klass = '5' COLLATE NOCASE AND Data = '05.03.2014'"));
});

// The export of the whole list with all eight columns, against writing the same cells
// straight with libxlsxwriter from texts already in UTF-8.
Register exportAll("results_export", [](const QString &dir) {
    ResultsWindow w(dir);
    w.show();
    Result r;
    r.ours = timed(3, [&] {
        w.form.sBitBtn1Click();
        // The workbook's path is known only from the URL the window asks to open after exporting.
        if (!QFile::exists(w.opener.opened.toLocalFile()))
            throw std::runtime_error("no workbook written");
        // Removed inside the timing, so each run writes a new file.
        QFile::remove(w.opener.opened.toLocalFile());
    });
    r.peakMb = peakMegabytes();

    Query &q = w.context.adores;
    std::vector<std::array<std::string, 8>> rows;  // the cells as UTF-8, outside the timing
    rows.reserve(static_cast<size_t>(q.recordCount()));
    // Seven fields come from ResultsWorkbook::fields(); cell 0 holds a row number starting at 1,
    // which makes eight cells per row.
    std::array<int, 7> columns{};
    for (size_t i = 0; i < columns.size(); ++i)
        columns[i] = q.columnIndex(ResultsWorkbook::fields()[i]);
    for (int row = 0; row < q.recordCount(); ++row) {
        std::array<std::string, 8> cells;
        cells[0] = std::to_string(row + 1);
        for (size_t i = 0; i < columns.size(); ++i)
            cells[i + 1] = q.cell(row, columns[i]).toString().toStdString();
        rows.push_back(std::move(cells));
    }
    const QByteArray path = QFile::encodeName(QDir(w.temp.path()).filePath(QStringLiteral("raw.xlsx")));
    const QByteArray tmpdir = QFile::encodeName(w.temp.path());
    r.raw = timed(3, [&] {
        lxw_workbook_options options{};
        // In constant-memory mode, libxlsxwriter writes rows as they come and goes through tmpdir,
        // so rows must be written in ascending order, as they are here.
        options.constant_memory = LXW_TRUE;
        options.tmpdir = const_cast<char *>(tmpdir.constData());
        lxw_workbook *book = workbook_new_opt(path.constData(), &options);
        lxw_worksheet *sheet = workbook_add_worksheet(book, "Отчёт");
        lxw_format *bold = workbook_add_format(book);
        format_set_bold(bold);
        const double widths[8] = {3, 20, 5, 29, 7, 10, 8, 15};
        for (lxw_col_t c = 0; c < 8; ++c)
            worksheet_set_column(sheet, c, c, widths[c], nullptr);
        worksheet_set_row(sheet, 0, LXW_DEF_ROW_HEIGHT, bold);
        // The title goes in row 0, column 2, the headers in row 2, and the data from row 3.
        worksheet_write_string(sheet, 0, 2, "Результаты тестирования", bold);
        worksheet_set_row(sheet, 2, LXW_DEF_ROW_HEIGHT, bold);
        for (lxw_col_t c = 0; c < 8; ++c)
            worksheet_write_string(sheet, 2, c, ResultsWorkbook::headers()[c].toUtf8().constData(), bold);
        lxw_row_t r = 3;
        for (const auto &cells : rows) {
            for (lxw_col_t c = 0; c < 8; ++c)
                worksheet_write_string(sheet, r, c, cells[c].c_str(), nullptr);
            ++r;
        }
        // The file is written on close; a failure ends the measure.
        if (workbook_close(book) != LXW_NO_ERROR)
            throw std::runtime_error("raw workbook failed");
    });
    return r;
});

} // namespace
