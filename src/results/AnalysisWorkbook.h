#pragma once

#include <QString>

namespace vorkast {

struct TopicAnalysis;

// Writes a topic's analysis to an .xlsx file: sheet "Тест" (the whole test), "Вопросы" (one row
// per question) and "Оценки" (grades per class), figures as numbers. Throws UserError naming the file.
void writeAnalysisWorkbook(const QString &path, const TopicAnalysis &analysis);

}  // namespace vorkast
