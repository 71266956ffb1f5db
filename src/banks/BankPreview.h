#pragma once

#include "BankQuestion.h"

#include <QStringList>

namespace vorkast::banks {

// The preview of a read file as lines of text: a summary, one line per question with its
// place and status (the reason for a refused one), then the notes on the file.
QStringList previewLines(const BankFile &file);

}  // namespace vorkast::banks
