/*
 * Reads an .xlsx file back for tests by running a Python script with openpyxl under
 * /usr/bin/python3 and parsing the JSON it prints. canReadWorkbooks lets a test first check that
 * python3 can import openpyxl. cellText turns one entry of the parsed object into the text that
 * cell shows.
 */
#include "WorkbookReader.h"

#include <QJsonDocument>
#include <QProcess>

namespace vorkast::test {

namespace {

const char *kPython = "/usr/bin/python3";

// Only non-empty cells of the first sheet are kept. A datetime is cut to its date before
// isoformat, and rowBold looks at rows 1 to 4 only.
const char *kScript = R"py(
import datetime, json, sys, openpyxl
wb = openpyxl.load_workbook(sys.argv[1])
ws = wb.worksheets[0]
out = {"sheets": wb.sheetnames, "cells": {}, "types": {}, "formats": {}, "bold": {}, "widths": {}, "hidden": {},
       "rowBold": {}}
for row in ws.iter_rows():
    for c in row:
        if c.value is not None:
            value = c.value
            if isinstance(value, (datetime.datetime, datetime.date)):
                value = value.date().isoformat() if isinstance(value, datetime.datetime) else value.isoformat()
            out["cells"][c.coordinate] = value
            out["types"][c.coordinate] = c.data_type
            out["formats"][c.coordinate] = c.number_format
            out["bold"][c.coordinate] = bool(c.font and c.font.b)
for letter, dim in ws.column_dimensions.items():
    out["widths"][letter] = dim.width
    out["hidden"][letter] = bool(dim.hidden)
for r in (1, 2, 3, 4):
    dim = ws.row_dimensions.get(r) if hasattr(ws.row_dimensions, "get") else None
    out["rowBold"][str(r)] = bool(dim is not None and dim.s and dim.font and dim.font.b)
print(json.dumps(out))
)py";

} // namespace

QJsonObject readWorkbook(const QString &path, QString *error)
{
    QProcess python;
    python.start(QString::fromLatin1(kPython), {QStringLiteral("-c"), QString::fromUtf8(kScript), path});
    // A failed start, a run over 60 seconds or a non-zero exit all give an empty object, with
    // whatever the script wrote to stderr as the error text.
    if (!python.waitForFinished(60000) || python.exitCode() != 0) {
        if (error)
            *error = QString::fromUtf8(python.readAllStandardError());
        return {};
    }
    // Output that is not a JSON object parses to an empty object.
    return QJsonDocument::fromJson(python.readAllStandardOutput()).object();
}

QString cellText(const QJsonObject &book, const QString &cell)
{
    const QJsonValue value = book[QStringLiteral("cells")].toObject()[cell];
    // Numbers use 'g' with up to 15 significant digits, so 3.0 becomes "3" and 0.25 stays "0.25".
    // A missing cell is an undefined value and gives the empty text.
    return value.isDouble() ? QString::number(value.toDouble(), 'g', 15) : value.toString();
}

bool canReadWorkbooks()
{
    QProcess python;
    python.start(QString::fromLatin1(kPython), {QStringLiteral("-c"), QStringLiteral("import openpyxl")});
    return python.waitForFinished(30000) && python.exitStatus() == QProcess::NormalExit && python.exitCode() == 0;
}

} // namespace vorkast::test
