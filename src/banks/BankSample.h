#pragma once

#include "BankQuestion.h"

#include <QVector>

namespace vorkast::banks {

// A few questions that show how a spreadsheet of questions is filled in (the sample file).
QVector<BankQuestion> sampleQuestions();

}  // namespace vorkast::banks
