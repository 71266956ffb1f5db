// The report view, saving the shown report and saving the reports of the ticked rows.
#include "TForm2.h"

#include "ReportDocument.h"
#include "ReportPanel.h"

#include "context/AppContext.h"
#include "data/ResetWatch.h"
#include "platform/TextFile.h"


namespace vorkast {

namespace {

// The file name of one saved report, built from the current record's class, subject, date and name
// plus the number n.
QString documentName(const Query &results, unsigned n)
{
    return ReportDocument::fileName(results.text(QStringLiteral("Klass")), results.text(QStringLiteral("predmet")),
                                    results.text(QStringLiteral("Data")), results.text(QStringLiteral("FI")), n);
}

} // namespace

void TForm2::seedRandom()
{
    // Seeds the random source from the clock's milliseconds, cut to 32 bits, before numbers are
    // drawn for file names.
    m_context.random.seed(static_cast<quint32>(m_context.clock().toMSecsSinceEpoch()));
}

void TForm2::loadCurrentReport()
{
    // The results blob of the current record holds the report; it is decoded to text and shown in
    // the panel.
    m_rzPanel1->setReport(decodeText(m_context.adores.blob(QStringLiteral("results"))));
}

void TForm2::sBitBtn4Click()
{
    // Places and shows the report panel, then fills it from the current record together with its
    // percentage.
    placeReportPanel();
    m_rzPanel1->show();
    loadCurrentReport();
    m_rzPanel1->setPercent(m_context.adores.integer(QStringLiteral("proc")));
}

void TForm2::sBitBtn9Click()
{
    // Moves the query one record back and shows that record's report; sBitBtn10Click moves forward
    // in the same way.
    m_context.adores.prior();
    loadCurrentReport();
    m_rzPanel1->setPercent(m_context.adores.integer(QStringLiteral("proc")));
}

void TForm2::sBitBtn10Click()
{
    m_context.adores.next();
    loadCurrentReport();
    m_rzPanel1->setPercent(m_context.adores.integer(QStringLiteral("proc")));
}

void TForm2::sBitBtn11Click()
{
    m_rzPanel1->hide();
}

void TForm2::sBitBtn8Click()
{
    seedRandom();
    // A random number goes into the file name.
    const unsigned n = m_context.random.draw(256);
    const ReportDocument documents(m_context.paths.workFile(QStringLiteral("result")));
    documents.save(documentName(m_context.adores, n), m_rzPanel1->report());
}

void TForm2::sBitBtn6Click()
{
    Query &results = m_context.adores;
    seedRandom();
    results.first();

    // The ticked rows are collected first, by their place in the list, because saving clears each
    // tick while the loop runs.
    const int galka = results.columnIndex(QStringLiteral("galka"));
    QVector<int> ticked;
    for (int row = 0; row < results.recordCount(); ++row) {
        if (results.cell(row, galka).toBool())
            ticked << row;
    }
    if (!ticked.isEmpty()) {
        const ReportDocument documents(m_context.paths.workFile(QStringLiteral("result")));
        std::unique_ptr<Progress> progress;
        // A progress window appears only when more than one document is saved.
        if (ticked.size() > 1)
            progress = m_context.dialogs.progress(QStringLiteral("Сохранение документов в папку result…"),
                                                  static_cast<int>(ticked.size()));
        // Rows are found by their place in the list, so the list must not change meanwhile.
        const ResetWatch watch(results);
        for (qsizetype i = 0; i < ticked.size(); ++i) {
            if (progress) {
                progress->setValue(static_cast<int>(i));
                // Cancelling ends the method at once, and the rows not yet reached stay ticked.
                if (progress->wasCanceled())
                    return;
            }
            if (watch.changed())
                throw UserError(QStringLiteral("Список результатов изменился, сохранение документов остановлено."));
            results.setCurrentRow(ticked[i]);
            loadCurrentReport();
            const unsigned n = m_context.random.draw(256);
            documents.save(documentName(results, n), m_rzPanel1->report());
            // The tick is cleared and stored right after its document is saved, so a row saved
            // once is not saved again.
            results.edit();
            results.setValue(QStringLiteral("galka"), 0);
            results.post();
        }
        if (progress)
            progress->setValue(static_cast<int>(ticked.size()));
        // The cleared marks reach the database file itself, not only its -wal file.
        m_context.ADOConnection1.checkpoint();
    }
    // After the loop, or when nothing was ticked, the query moves to its last record.
    results.last();
}

} // namespace vorkast
