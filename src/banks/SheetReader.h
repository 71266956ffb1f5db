#pragma once

#include "BankQuestion.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVector>

#include <optional>

namespace vorkast::banks {

// One row of a sheet: its number (from 1) and its cells' texts from column A on.
struct SheetRow {
    int number = 0;
    QStringList cells;
};

// Rows of a CSV text; the separator (',', ';' or tab) is the one the first line uses most.
QVector<SheetRow> csvRows(const QString &text);
// Rows of the first sheet of an .xlsx or .ods workbook; throws BankError for a damaged file.
QVector<SheetRow> xlsxRows(const QByteArray &zip);
QVector<SheetRow> odsRows(const QByteArray &zip);
// The rows of the .xlsx sheet named `sheet`; none when the workbook has no such sheet.
std::optional<QVector<SheetRow>> xlsxSheetRows(const QByteArray &zip, const QString &sheet);

// The questions of sheet rows: question, correct answer, three wrong answers; a first row
// of captions is recognised and skipped; empty rows are left out.
BankFile bankOfRows(const QVector<SheetRow> &rows, BankFormat format);

// The captions of the five columns, as the sample file and the export write them.
QStringList sheetCaptions();

// The sheet "Условия" beside the questions: one row per condition, its caption and its value.
QString conditionsSheetName();
QVector<SheetRow> conditionsRows(const TestSettings &settings);
// The conditions of such rows; rows it does not know, and values it cannot read, are told in `notes`.
TestSettings settingsOfRows(const QVector<SheetRow> &rows, QStringList *notes);

}  // namespace vorkast::banks
