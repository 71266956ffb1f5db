// The spreadsheet export of the results list.
#include "TForm2.h"

#include "ResultsWorkbook.h"

#include "context/AppContext.h"
#include "data/ResetWatch.h"

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QUrl>

namespace vorkast {

namespace {

// Progress, cancel and change checks run at rows 0, 256, 512 and so on, not on every row.
constexpr int kProgressStep = 256;

// Where the last export went, in config.ini.
const QString kSection = QStringLiteral("Export");
const QString kFolderKey = QStringLiteral("Folder");

} // namespace

void TForm2::sBitBtn1Click()
{
    Query &results = m_context.adores;
    results.first();
    const int n = results.recordCount();

    std::array<bool, ResultsWorkbook::kColumns> ticked{};
    for (size_t i = 0; i < ticked.size(); ++i)
        ticked[i] = m_columnChoice[i]->isChecked();
    std::array<int, ResultsWorkbook::kColumns - 1> columns{};
    // The query's column index of each field, in fields() order, so values[i] goes to sheet column
    // i + 1.
    for (size_t i = 0; i < columns.size(); ++i)
        columns[i] = results.columnIndex(ResultsWorkbook::fields()[i]);

    const ConfigLookup config = m_context.paths.configLookup();
    QString folder = config.readValue(kSection, kFolderKey);
    // A saved folder is used only while it still is a directory; otherwise the work folder is
    // used.
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        folder = m_context.paths.workDir;
    const QString name = QStringLiteral("Результаты тестирования ")
        + m_context.clock().toString(QStringLiteral("yyyy-MM-dd HH-mm-ss")) + QStringLiteral(".xlsx");
    QString path = m_context.dialogs.saveFile(QStringLiteral("Электронная таблица (*.xlsx)"),
                                              QDir(folder).filePath(name));
    if (path.isEmpty())
        return;
    // The comparison ignores case: "a.XLSX" is kept as it is, and "a" becomes "a.xlsx".
    if (QFileInfo(path).suffix().compare(QStringLiteral("xlsx"), Qt::CaseInsensitive) != 0) {
        path += QStringLiteral(".xlsx");
        // The dialog asked about the name without the extension, not about this file.
        if (QFileInfo::exists(path)
            && !m_context.dialogs.confirmError(QStringLiteral("Файл «%1» уже есть. Заменить его?")
                                                   .arg(QDir::toNativeSeparators(path))))
            return;
    }

    // The workbook is created before any progress dialog, so a failing path throws before one
    // appears.
    ResultsWorkbook workbook(path, ticked);
    std::unique_ptr<Progress> progress;
    // The extra step stands for close(). With no rows, no dialog is shown.
    if (n > 0)
        progress = m_context.dialogs.progress(QStringLiteral("Сохранение результатов в файл…"), n + 1);
    const ResetWatch watch(results);

    ResultsWorkbook::Values values;
    std::array<QString, ResultsWorkbook::kColumns - 1> scratch;
    for (int row = 0; row < n; ++row) {
        if (row % kProgressStep == 0 && progress) {
            progress->setValue(row);
            // A cancel returns before close(), and nothing is written through close().
            if (progress->wasCanceled())
                return;
            if (watch.changed())
                throw UserError(QStringLiteral("Список результатов изменился, сохранение в файл остановлено."));
        }
        for (size_t i = 0; i < columns.size(); ++i)
            values[i] = results.textView(row, columns[i], scratch[i]);
        workbook.addRow(values);
    }
    if (progress) {
        progress->setValue(n);
        if (progress->wasCanceled())
            return;
    }
    workbook.close();
    if (progress)
        progress->setValue(n + 1);
    results.last();
    // Only into a config.ini that exists: a new one would stop the first-start offer.
    if (!config.found().isEmpty()) {
        try {
            config.writeValue(kSection, kFolderKey, QFileInfo(path).absolutePath());
        } catch (const UserError &) {
            // The file is saved; a read-only config.ini only costs the next dialog its start folder.
        }
    }

    if (!m_context.urlOpener.open(QUrl::fromLocalFile(path)))
        m_context.dialogs.information(
            QStringLiteral("Не удалось открыть файл программой для электронных таблиц.\rФайл сохранён: ")
            + QDir::toNativeSeparators(path));
}

} // namespace vorkast
