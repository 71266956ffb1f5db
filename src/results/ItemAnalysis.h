#pragma once

#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <limits>
#include <vector>

namespace vorkast::analysis {

// Figures from fewer pupils than this are shown as "мало данных", never as remarks.
inline constexpr int kMinPupils = 10;
// The share of pupils in each of the top and bottom groups of the discrimination index.
inline constexpr double kGroupShare = 0.27;
inline constexpr double kNone = std::numeric_limits<double>::quiet_NaN();

// One pupil's answer to one question in a byte: the original answer chosen (0..4) with kRight,
// or, for a result stored before answers were kept, kMarked with kRight for a "+" in its report.
inline constexpr std::uint8_t kRight = 0x08;
inline constexpr std::uint8_t kMarked = 0x10;
inline constexpr std::uint8_t kNotTaken = 0xFF;  // the question was not in this pupil's test

inline std::uint8_t answerCell(int chosen, bool right)
{
    return static_cast<std::uint8_t>((chosen >= 0 && chosen <= 4 ? chosen : 0) | (right ? kRight : 0));
}
inline std::uint8_t markedCell(bool right)
{
    return static_cast<std::uint8_t>(kMarked | (right ? kRight : 0));
}

// One result of the analysed topic.
struct Pupil {
    QString klass;
    int grade = 0;         // 2..5; 0 when the stored grade is not one of them
    double percent = 0;    // the stored percentage
    bool detailed = true;  // its answers are stored (else only its report's marks)
};

// The results and their answers: `cells` holds pupils × itemCount bytes, a pupil's row at a time.
struct AnalysisInput {
    int itemCount = 0;
    std::vector<Pupil> pupils;
    std::vector<std::uint8_t> cells;

    std::uint8_t cell(size_t pupil, int item) const
    {
        return cells[pupil * static_cast<size_t>(itemCount) + static_cast<size_t>(item)];
    }
};

// The figures of one question.
struct ItemStats {
    int taken = 0;  // pupils who had the question
    int right = 0;
    int detailed = 0;               // of them, those whose chosen answer is stored
    std::array<int, 5> chosen{};    // among those: [0] unanswered, [1..4] otvet1..otvet4
    double difficulty = kNone;      // share right
    double discrimination = kNone;  // share right in the top 27 % minus that in the bottom 27 %
    double pointBiserial = kNone;   // correlation of right/wrong with the pupil's share right in the test
};

// The figures of the whole test.
struct TestStats {
    int results = 0;
    int marksOnly = 0;  // results stored before answers were kept
    double meanPercent = kNone;
    std::array<int, 4> grades{};  // how many 2, 3, 4, 5
    double kr20 = kNone;          // reliability over the pupils who had every question
    int kr20Pupils = 0;
};

struct Analysis {
    TestStats test;
    std::vector<ItemStats> items;
};

Analysis analyse(const AnalysisInput &input);

// The remarks the figures of one question call for, in plain words; {"мало данных"} when fewer
// than kMinPupils had it. `wrongTexts` are the first lines of otvet1..otvet3.
QStringList itemRemarks(const ItemStats &item, const std::array<QString, 3> &wrongTexts);

// One line saying what a KR-20 value means for the teacher.
QString reliabilityMeaning(double kr20, int pupils);

}  // namespace vorkast::analysis
