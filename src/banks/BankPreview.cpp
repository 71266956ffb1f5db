/*
 * Builds the preview of a read BankFile as text lines: one summary line with the format and
 * counts, one indented line per entry with its place and status, then the file's notes.
 */
#include "BankPreview.h"

namespace vorkast::banks {

namespace {

QString placeOf(const BankEntry &e)
{
    // The place is the line number, followed by the entry's name in quotes when the file gives
    // one.
    QString place = QStringLiteral("строка %1").arg(e.line);
    if (!e.name.isEmpty())
        place += QStringLiteral(" «%1»").arg(e.name);
    return place;
}

}  // namespace

QStringList previewLines(const BankFile &file)
{
    QStringList lines;
    // The accepted count is derived as entries minus refused ones: 10 entries with 3 refused shows
    // 7 accepted.
    const int refusedCount = file.refusedCount();
    lines << QStringLiteral("Формат: %1. Вопросов в файле: %2, принято: %3, не принято: %4.")
                 .arg(formatName(file.format))
                 .arg(file.entries.size())
                 .arg(file.entries.size() - refusedCount)
                 .arg(refusedCount);
    for (const BankEntry &e : file.entries) {
        QString line = QStringLiteral("  %1: ").arg(placeOf(e));
        if (e.accepted()) {
            line += QStringLiteral("принят");
            // Notes are shown only for accepted entries; a refused entry shows its refusal reason
            // instead.
            if (!e.notes.isEmpty())
                line += QStringLiteral(" (%1)").arg(e.notes.join(QStringLiteral("; ")));
        } else {
            line += QStringLiteral("не принят — ") + e.refusal;
        }
        lines << line;
    }
    for (const QString &note : file.notes)
        lines << QStringLiteral("Примечание: ") + note;
    return lines;
}

}  // namespace vorkast::banks
