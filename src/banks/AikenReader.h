#pragma once

#include "BankQuestion.h"

namespace vorkast::banks {

// Reads the questions of an Aiken text: the question, options "A." or "A)" on their own
// lines, then "ANSWER: X". A question without its ANSWER line or without exactly four
// options is refused; reading goes on with the next question.
BankFile readAiken(const QString &text);

// True when the text looks like Aiken: some line is "ANSWER: X".
bool looksLikeAiken(const QString &text);

}  // namespace vorkast::banks
