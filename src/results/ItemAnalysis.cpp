/*
 * Computes the figures of a test from a grid of one byte per pupil and question. analyse counts
 * results, marks-only results, the mean percent and grades from the Pupil records; when there are
 * questions it then derives each pupil's share right, uses it to split pupils into top and bottom
 * groups and to correlate with each question, and computes KR-20 over the pupils who had every
 * question. itemRemarks and reliabilityMeaning turn finished figures into text for the teacher. A
 * figure that cannot be computed stays NaN.
 */
#include "ItemAnalysis.h"

#include <algorithm>
#include <cmath>

namespace vorkast::analysis {

namespace {

bool isRight(std::uint8_t cell)
{
    // The kRight bit is set both in answer cells and in marked cells.
    return (cell & kRight) != 0;
}

// Each pupil's share right over the questions they had; NaN for a pupil who had none.
std::vector<double> shareRight(const AnalysisInput &in)
{
    // A pupil with no question taken keeps NaN and is left out of the groups.
    std::vector<double> share(in.pupils.size(), kNone);
    for (size_t p = 0; p < in.pupils.size(); ++p) {
        int taken = 0, right = 0;
        for (int i = 0; i < in.itemCount; ++i) {
            const std::uint8_t c = in.cell(p, i);
            if (c == kNotTaken)
                continue;
            ++taken;
            right += isRight(c) ? 1 : 0;
        }
        // For example 5 right of 7 taken gives 0.714.
        if (taken > 0)
            share[p] = static_cast<double>(right) / taken;
    }
    return share;
}

// Top and bottom kGroupShare of the pupils by share right (ties keep the pupils' order):
// +1 top, -1 bottom, 0 neither.
std::vector<signed char> groups(const std::vector<double> &share)
{
    std::vector<size_t> order;
    for (size_t p = 0; p < share.size(); ++p) {
        if (!std::isnan(share[p]))
            order.push_back(p);
    }
    std::vector<signed char> group(share.size(), 0);
    // With fewer than two pupils there are no groups, so discrimination stays NaN.
    if (order.size() < 2)
        return group;
    // Sorts by share right, highest first; stable_sort keeps tied pupils in index order, so the
    // same input always gives the same groups.
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return share[a] > share[b]; });
    // Example: 30 pupils give round(8.1) = 8 in each group; 3 pupils give round(0.81), raised to
    // 1.
    const size_t g
        = std::max<size_t>(1, static_cast<size_t>(std::lround(kGroupShare * static_cast<double>(order.size()))));
    for (size_t i = 0; i < g; ++i) {
        group[order[i]] = 1;
        group[order[order.size() - 1 - i]] = -1;
    }
    return group;
}

void itemFigures(const AnalysisInput &in, const std::vector<double> &share, std::vector<ItemStats> &items)
{
    const auto n = static_cast<size_t>(in.itemCount);
    const std::vector<signed char> group = groups(share);
    std::vector<double> sumX(n, 0), sumX2(n, 0), sumXRight(n, 0);
    std::vector<int> top(n, 0), topRight(n, 0), bottom(n, 0), bottomRight(n, 0);
    for (size_t p = 0; p < in.pupils.size(); ++p) {
        // Only a pupil with no question taken has a NaN share, and every one of their cells is
        // skipped below.
        const double x = share[p];
        for (size_t i = 0; i < n; ++i) {
            const std::uint8_t c = in.cells[p * n + i];
            if (c == kNotTaken)
                continue;
            ItemStats &item = items[i];
            const bool right = isRight(c);
            ++item.taken;
            item.right += right ? 1 : 0;
            // Only cells with a stored answer count here; the low three bits hold the chosen
            // answer, which answerCell keeps within 0..4.
            if ((c & kMarked) == 0) {
                ++item.detailed;
                ++item.chosen[static_cast<size_t>(c & 0x07)];
            }
            // These sums run only over the pupils who had question i, giving the mean and variance
            // of their shares.
            sumX[i] += x;
            sumX2[i] += x * x;
            sumXRight[i] += right ? x : 0;
            if (group[p] > 0) {
                ++top[i];
                topRight[i] += right ? 1 : 0;
            } else if (group[p] < 0) {
                ++bottom[i];
                bottomRight[i] += right ? 1 : 0;
            }
        }
    }
    for (size_t i = 0; i < n; ++i) {
        ItemStats &item = items[i];
        if (item.taken == 0)
            continue;
        const double taken = item.taken;
        const double p = item.right / taken;
        item.difficulty = p;
        // Needs someone in both groups who had the question. Example: 7 right of 8 in the top
        // group and 3 of 8 in the bottom give 0.875 − 0.375 = 0.5.
        if (top[i] > 0 && bottom[i] > 0)
            item.discrimination
                = static_cast<double>(topRight[i]) / top[i] - static_cast<double>(bottomRight[i]) / bottom[i];
        const double mean = sumX[i] / taken;
        // Population variance: mean of squares minus the square of the mean.
        const double variance = sumX2[i] / taken - mean * mean;
        // If everyone or no one was right, p / (1 − p) is undefined, and with no spread in shares
        // there is nothing to correlate, so the value stays NaN.
        if (item.right > 0 && item.right < item.taken && variance > 1e-12) {
            const double meanRight = sumXRight[i] / item.right;
            item.pointBiserial = (meanRight - mean) / std::sqrt(variance) * std::sqrt(p / (1 - p));
        }
    }
}

// KR-20 over the pupils who had every question: k/(k-1) * (1 - sum(p*q) / variance of the right count).
void reliability(const AnalysisInput &in, TestStats &test)
{
    const auto n = static_cast<size_t>(in.itemCount);
    std::vector<int> right(n, 0);
    double sum = 0, sum2 = 0;
    int pupils = 0;
    for (size_t p = 0; p < in.pupils.size(); ++p) {
        const std::uint8_t *row = in.cells.data() + p * n;
        // A pupil missing any question is left out of KR-20 entirely.
        if (std::find(row, row + n, kNotTaken) != row + n)
            continue;
        int total = 0;
        for (size_t i = 0; i < n; ++i) {
            if (isRight(row[i])) {
                ++right[i];
                ++total;
            }
        }
        ++pupils;
        sum += total;
        sum2 += static_cast<double>(total) * total;
    }
    test.kr20Pupils = pupils;
    // k / (k − 1) needs at least two questions, the variance at least two pupils; kr20 then stays
    // NaN.
    if (n < 2 || pupils < 2)
        return;
    const double mean = sum / pupils;
    const double variance = sum2 / pupils - mean * mean;
    if (variance <= 1e-12)
        return;
    double pq = 0;
    for (size_t i = 0; i < n; ++i) {
        const double p = static_cast<double>(right[i]) / pupils;
        pq += p * (1 - p);
    }
    const double k = static_cast<double>(n);
    // Example: 10 questions, sum of p·q 2.0 and variance 5 give 10/9 × (1 − 0.4) ≈ 0.67.
    test.kr20 = k / (k - 1) * (1 - pq / variance);
}

QString percent(double share)
{
    // Example: 0.15 becomes "15 %".
    return QString::number(std::lround(share * 100)) + QStringLiteral(" %");
}

}  // namespace

Analysis analyse(const AnalysisInput &input)
{
    Analysis out;
    TestStats &test = out.test;
    test.results = static_cast<int>(input.pupils.size());
    double sum = 0;
    for (const Pupil &p : input.pupils) {
        // The mean percent covers marks-only results too.
        test.marksOnly += p.detailed ? 0 : 1;
        sum += p.percent;
        // A grade outside 2..5 is counted in results but in no grade.
        if (p.grade >= 2 && p.grade <= 5)
            ++test.grades[static_cast<size_t>(p.grade - 2)];
    }
    if (test.results > 0)
        test.meanPercent = sum / test.results;
    // A negative itemCount is treated as no questions.
    out.items.resize(static_cast<size_t>(std::max(0, input.itemCount)));
    if (input.itemCount > 0) {
        itemFigures(input, shareRight(input), out.items);
        reliability(input, test);
    }
    return out;
}

QStringList itemRemarks(const ItemStats &item, const std::array<QString, 3> &wrongTexts)
{
    if (item.taken < kMinPupils)
        return {QStringLiteral("мало данных")};
    QStringList out;
    const double p = item.difficulty;
    // Example: 19 right of 20 gives 0.95, too easy; 4 of 20 gives 0.2, too hard.
    if (p >= 0.9)
        out << QStringLiteral("Почти все отвечают верно — вопрос слишком лёгкий");
    else if (p <= 0.2)
        out << QStringLiteral("Почти никто не отвечает верно — вопрос слишком трудный");
    const bool reversed = item.discrimination < 0 || item.pointBiserial < 0;  // false for NaN
    if (reversed)
        out << QStringLiteral("Сильные ученики ошибаются чаще слабых — проверьте правильный ответ");
    else if (p > 0.2 && p < 0.9 && item.discrimination < 0.2)
        out << QStringLiteral("Вопрос плохо отличает сильных учеников от слабых (разница %1)")
                   .arg(percent(item.discrimination));
    // Each of chosen[1..3] is compared with chosen[4]; a wrong answer is reported when it is
    // chosen more often or never chosen.
    if (item.detailed >= kMinPupils) {
        for (size_t w = 0; w < 3; ++w) {
            const int count = item.chosen[w + 1];
            if (count > item.chosen[4])
                out << QStringLiteral("Неверный ответ «%1» выбирают чаще верного").arg(wrongTexts[w]);
            else if (count == 0)
                out << QStringLiteral("Неверный ответ «%1» никто не выбирает").arg(wrongTexts[w]);
        }
    }
    return out;
}

QString reliabilityMeaning(double kr20, int pupils)
{
    // Bands: 0.8 and above high, 0.7 acceptable, 0.5 low, below that very low.
    if (pupils < kMinPupils || std::isnan(kr20))
        return QStringLiteral(
                   "мало данных: нужно не меньше %1 учеников, ответивших на все вопросы, и разные результаты")
            .arg(kMinPupils);
    if (kr20 >= 0.8)
        return QStringLiteral("высокая: тест уверенно отличает сильных учеников от слабых");
    if (kr20 >= 0.7)
        return QStringLiteral("приемлемая: для школьной проверки достаточно");
    if (kr20 >= 0.5)
        return QStringLiteral("низкая: оценка ученика во многом зависит от случая");
    return QStringLiteral("очень низкая: вопросы проверяют разное или на них отвечают наугад");
}

}  // namespace vorkast::analysis
