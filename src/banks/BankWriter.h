#pragma once

#include "BankQuestion.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVector>

namespace vorkast::banks {

// GIFT and Aiken texts (UTF-8, CR LF) of the questions as plain text; what could not be kept
// (pictures, formatting) is told in `notes`, one line per question.
QByteArray writeGift(const QVector<BankQuestion> &questions, QStringList *notes);
QByteArray writeAiken(const QVector<BankQuestion> &questions, QStringList *notes);

// A Moodle XML quiz of multiple-choice questions: HTML texts, pictures as base64 <file>
// elements referenced as @@PLUGINFILE@@/name.
QByteArray writeMoodleXml(const QVector<BankQuestion> &questions);

// An .xlsx sheet with the captions row and one row per question, as plain text.
void writeXlsx(const QString &path, const QVector<BankQuestion> &questions, QStringList *notes);

// Writes the file in `format` (GIFT, Aiken, Moodle XML or xlsx); returns the notes on what
// was dropped. Throws BankError when the file cannot be written (nothing is left then).
QStringList writeBankFile(const QString &path, BankFormat format, const QVector<BankQuestion> &questions);

}  // namespace vorkast::banks
