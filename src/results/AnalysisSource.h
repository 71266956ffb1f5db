#pragma once

#include "ItemAnalysis.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <array>

namespace vorkast {

class Connection;
class Query;

// A topic among the listed results: its title, subject and class, and how many results it has.
struct ListedTopic {
    QString title;
    QString subject;
    QString klass;
    int results = 0;

    QString label() const;  // "Дроби (математика, 7 класс): 25 результатов"
};

// The topics of the rows the results query lists now, ordered by title, subject and class.
QList<ListedTopic> listedTopics(const Query &results);

// A topic's figures with what the view shows beside them.
struct TopicAnalysis {
    ListedTopic topic;
    QString table;                             // the class's question table; empty for a class without one
    QList<qint64> questionKeys;                // the topic's questions in the order a test shows them
    QStringList questions;                     // each question's first line
    QList<std::array<QString, 3>> wrongTexts;  // the first lines of otvet1..otvet3
    // The grades 2..5 of the listed results of this title and subject, per class, side by side.
    QStringList classes;
    QList<std::array<int, 4>> classGrades;
    analysis::Analysis figures;
};

// Reads what the analysis needs for the listed results of `topic` (their answers with one
// streaming SELECT, the reports of those stored before answers were kept, the topic's
// questions) and computes the figures. Throws DataError.
TopicAnalysis analyseTopic(const Query &results, const Connection &resultsDb, const Connection &testsDb,
                           const ListedTopic &topic);

// The input of the analysis alone, for measuring and checking the reading.
analysis::AnalysisInput readAnalysisInput(const Query &results, const Connection &resultsDb,
                                          const QList<qint64> &questionKeys, const ListedTopic &topic);

// The first line of a question's or answer's RTF as plain text.
QString firstLine(const QByteArray &rtf);

}  // namespace vorkast
