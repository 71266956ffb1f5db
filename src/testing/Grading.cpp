/*
 * Scores one test. scoreAnswers counts the right answers and builds one report line per question
 * through answerLine. scorePercent turns the count into an unrounded percentage, gradeFor maps
 * that percentage to a grade from 2 to 5, and roundHalfEven rounds values. The functions share no
 * state.
 */
#include "Grading.h"

#include "ResultReport.h"

#include <cmath>

namespace vorkast {

double scorePercent(int correct, int count)
{
    return count > 0 ? correct * 100.0 / count : 0.0;
}

int gradeFor(double p)
{
    // The four school bands, each later match overriding an earlier one.
    int grade = 2;
    // The bands overlap between 19 and 20, between 62 and 63 and between 88 and 89, and the later
    // test wins there: 19.5 gives 3, 62.5 gives 4 and 88.5 gives 5.
    if (p < 20)
        grade = 2;
    if (p > 19 && p < 63)
        grade = 3;
    if (p > 62 && p < 89)
        grade = 4;
    if (p > 88)
        grade = 5;
    return grade;
}

int roundHalfEven(double value)
{
    const double whole = std::floor(value);
    const double fraction = value - whole;
    double rounded = whole;
    // A half rounds up only from an odd whole part: 37.5 has whole part 37 and gives 38, while
    // 12.5 stays 12.
    if (fraction > 0.5 || (fraction == 0.5 && std::fmod(whole, 2.0) != 0.0))
        rounded = whole + 1.0;
    return static_cast<int>(rounded);
}

ScoredAnswers scoreAnswers(const std::vector<int> &chosen, const std::vector<int> &correct, const QList<int> &numbers)
{
    ScoredAnswers out;
    // Index 0 is unused, so n is the last question; an empty vector gives no questions.
    const size_t n = chosen.empty() ? 0 : chosen.size() - 1;
    for (size_t i = 1; i <= n; ++i) {
        const int c = chosen[i];
        // A missing correct entry counts as 0, and a choice of 0 (no answer) is never right.
        const int k = i < correct.size() ? correct[i] : 0;
        const bool right = c != 0 && c == k;
        if (right)
            ++out.correctCount;
        // QList::value returns 0 for an index past the end of the numbers list.
        const int number = numbers.isEmpty() ? static_cast<int>(i) : numbers.value(static_cast<qsizetype>(i) - 1);
        out.lines << answerLine(number, c, right);
    }
    return out;
}

} // namespace vorkast
