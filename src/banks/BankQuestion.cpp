/*
 * Helpers for BankFile and BankEntry: collecting the accepted questions, counting the refused
 * ones, building entries and naming formats for display.
 */
#include "BankQuestion.h"

namespace vorkast::banks {

QVector<BankQuestion> BankFile::accepted() const
{
    QVector<BankQuestion> out;
    // Keeps file order and skips refused entries.
    for (const BankEntry &e : entries) {
        if (e.question)
            out << *e.question;
    }
    return out;
}

int BankFile::refusedCount() const
{
    int n = 0;
    for (const BankEntry &e : entries)
        n += e.accepted() ? 0 : 1;
    return n;
}

BankEntry refused(int line, const QString &name, const QString &reason)
{
    // question stays empty, so accepted() is false for this entry.
    BankEntry e;
    e.line = line;
    e.name = name;
    e.refusal = reason;
    return e;
}

BankEntry taken(int line, const QString &name, BankQuestion question, QStringList notes)
{
    BankEntry e;
    e.line = line;
    e.name = name;
    e.question = std::move(question);
    e.notes = std::move(notes);
    return e;
}

QString formatName(BankFormat format)
{
    switch (format) {
    case BankFormat::Gift: return QStringLiteral("GIFT");
    case BankFormat::Aiken: return QStringLiteral("Aiken");
    case BankFormat::MoodleXml: return QStringLiteral("Moodle XML");
    case BankFormat::Csv: return QStringLiteral("CSV");
    case BankFormat::Xlsx: return QStringLiteral("Excel (.xlsx)");
    case BankFormat::Ods: return QStringLiteral("OpenDocument (.ods)");
    }
    // Reached only for a value outside the enum, and gives an empty name.
    return {};
}

}  // namespace vorkast::banks
