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

// An .xlsx sheet with the captions row and one row per question, as plain text; conditions other
// than the defaults go on a second sheet "Условия".
void writeXlsx(const QString &path, const QVector<BankQuestion> &questions, QStringList *notes,
               const TestSettings &settings = TestSettings());

// Writes the file in `format` (GIFT, Aiken, Moodle XML or xlsx), with the test's conditions where the
// format holds them (xlsx); returns the notes on what was dropped. Throws BankError when the file
// cannot be written (nothing is left then).
QStringList writeBankFile(const QString &path, BankFormat format, const QVector<BankQuestion> &questions,
                          const TestSettings &settings = TestSettings());

}  // namespace vorkast::banks
