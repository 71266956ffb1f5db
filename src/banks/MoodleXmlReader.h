#pragma once

#include "BankQuestion.h"

#include <QByteArray>

namespace vorkast::banks {

// Reads a Moodle XML quiz. Multiple-choice questions with one answer of fraction 100 and
// three of 0 are taken; their HTML is kept and pictures referenced as @@PLUGINFILE@@/name
// from base64 <file> elements become embedded pictures. Other question types are refused.
// Throws BankError naming the line and column when the XML is not well formed.
BankFile readMoodleXml(const QByteArray &xml);

}  // namespace vorkast::banks
