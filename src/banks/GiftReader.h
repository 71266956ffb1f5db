#pragma once

#include "BankQuestion.h"

namespace vorkast::banks {

// Reads the questions of a GIFT text. Multiple-choice questions with one '=' answer and three
// '~' answers are taken; every other kind is refused with its reason. Comments, titles,
// categories and feedback are read (categories and feedback are dropped with a note).
// Throws BankError for a brace that is not closed or closed without being opened.
BankFile readGift(const QString &text);

}  // namespace vorkast::banks
