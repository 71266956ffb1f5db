#pragma once

#include "BankQuestion.h"

#include <QByteArray>
#include <QString>

namespace vorkast::banks {

// The largest file taken as a question bank; larger ones are refused before reading.
constexpr qint64 kMaxBankFileSize = 64LL * 1024 * 1024;

// The format of a file from its first bytes and its name's extension: zip workbooks by
// their parts, XML by its start, .csv by its name; other text is GIFT unless it has
// Aiken's "ANSWER:" lines and no GIFT answer block ("{=" or "{~").
BankFormat detectFormat(const QString &fileName, const QByteArray &bytes);

// Every question of the bytes of a file named `fileName`; throws BankError for a file that
// is no question bank or is damaged, with the place of the fault.
BankFile readBank(const QString &fileName, const QByteArray &bytes);

// Reads the file at `path`: refuses missing, unreadable and too large files first.
BankFile readBankFile(const QString &path);

}  // namespace vorkast::banks
