#pragma once

#include <QString>

namespace vorkast {

class AppContext;

// "Экспорт теста в файл…": asks where to save, takes the format from the name's extension
// (.xml Moodle XML, .gift, .txt Aiken, .xlsx), writes the test's questions and tells how many,
// with what the plain formats could not keep.
void exportTestToFile(AppContext &context, const QString &klass, const QString &subject, const QString &title);

}  // namespace vorkast
