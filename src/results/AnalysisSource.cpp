/*
 * Groups the rows of the results query into topics and builds the item-analysis input for one
 * topic, along with the per-class grade counts shown beside it. listedTopics groups rows by title,
 * subject and class. analyseTopic loads the topic's questions from the tests database, builds the
 * answer matrix with readAnalysisInput and passes it to analysis::analyse. The matrix is filled in
 * two forward passes over key-ordered streams: first the stored answers, then the text reports of
 * results without answers, read for their '+' marks.
 */
#include "AnalysisSource.h"

#include "data/AnswerRows.h"
#include "data/ClassTables.h"
#include "data/Query.h"
#include "platform/TextFile.h"
#include "richtext/RtfReader.h"

#include <QCollator>
#include <QHash>
#include <QMap>
#include <QRegularExpression>
#include <QTextDocument>

#include <algorithm>
#include <limits>
#include <tuple>

namespace vorkast {

namespace {

// The columns of the listed results the analysis reads.
struct ListColumns {
    int key, test, subject, klass, grade, percent;
    explicit ListColumns(const Query &q)
        : key(q.columnIndex(QStringLiteral("index")))
        , test(q.columnIndex(QStringLiteral("Test")))
        , subject(q.columnIndex(QStringLiteral("predmet")))
        , klass(q.columnIndex(QStringLiteral("Klass")))
        , grade(q.columnIndex(QStringLiteral("Ocenka")))
        , percent(q.columnIndex(QStringLiteral("proc")))
    { }
};

// Russian agreement by the last two digits: 11–14 take `many`; otherwise a final 1 takes `one` and
// 2–4 take `few`. So 21 gives "21 результат", 12 gives "12 результатов" and 23 gives "23
// результата".
QString plural(int n, const char *one, const char *few, const char *many)
{
    const int tens = n % 100, units = n % 10;
    const char *word = (tens >= 11 && tens <= 14) ? many : units == 1 ? one : (units >= 2 && units <= 4) ? few : many;
    return QString::number(n) + QLatin1Char(' ') + QString::fromUtf8(word);
}

// A report's "+" marks by question number: the lines "N. x) +" right, "N. x)  " and "N.  -" wrong.
QHash<int, bool> reportMarks(const QByteArray &report)
{
    static const QRegularExpression line(QStringLiteral(R"(^(\d+)\.\s)"));
    QHash<int, bool> marks;
    for (const QString &text : splitLines(decodeText(report))) {
        const QRegularExpressionMatch m = line.match(text);
        if (m.hasMatch())
            marks.insert(m.captured(1).toInt(), text.trimmed().endsWith(QLatin1Char('+')));
    }
    return marks;
}

// The listed results of one topic, ordered by key, with the row each came from.
struct Listed {
    qint64 key;
    int row;
};

// A row belongs to the topic only when title, subject and class all match exactly.
std::vector<Listed> listedOf(const Query &results, const ListedTopic &topic)
{
    const ListColumns c(results);
    std::vector<Listed> out;
    QString s1, s2, s3;
    for (int r = 0; r < results.recordCount(); ++r) {
        if (results.textView(r, c.test, s1) == topic.title && results.textView(r, c.subject, s2) == topic.subject
            && results.textView(r, c.klass, s3) == topic.klass)
            out.push_back({results.cell(r, c.key).toLongLong(), r});
    }
    // Ascending keys let readAnalysisInput merge the key-ordered answer and report streams with
    // one forward cursor each.
    std::sort(out.begin(), out.end(), [](const Listed &a, const Listed &b) { return a.key < b.key; });
    return out;
}

}  // namespace

QString ListedTopic::label() const
{
    return QStringLiteral("%1 (%2, %3 класс): %4")
        .arg(title, subject, klass, plural(results, "результат", "результата", "результатов"));
}

QList<ListedTopic> listedTopics(const Query &results)
{
    QList<ListedTopic> out;
    if (!results.isActive())
        return out;
    const ListColumns c(results);
    // Counts rows per exact (title, subject, class) triple; the map's raw string order is replaced
    // by the sort below.
    QMap<std::tuple<QString, QString, QString>, int> counts;
    for (int r = 0; r < results.recordCount(); ++r) {
        ++counts[{results.cell(r, c.test).toString(), results.cell(r, c.subject).toString(),
                  results.cell(r, c.klass).toString()}];
    }
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        out << ListedTopic{std::get<0>(it.key()), std::get<1>(it.key()), std::get<2>(it.key()), it.value()};
    // Numeric, case-insensitive Russian collation puts class "9" before "10". stable_sort keeps
    // map order between triples the collator calls equal.
    QCollator collator(QLocale(QLocale::Russian, QLocale::Russia));
    collator.setNumericMode(true);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::stable_sort(out.begin(), out.end(), [&](const ListedTopic &a, const ListedTopic &b) {
        if (const int t = collator.compare(a.title, b.title))
            return t < 0;
        if (const int s = collator.compare(a.subject, b.subject))
            return s < 0;
        return collator.compare(a.klass, b.klass) < 0;
    });
    return out;
}

QString firstLine(const QByteArray &rtf)
{
    QTextDocument doc;
    rtf::read(rtf, doc);
    // Splits on LF and on the Unicode line and paragraph separators; blank lines are skipped, and
    // no text at all gives an empty string.
    const QStringList lines = doc.toPlainText().split(QRegularExpression(QStringLiteral("[\\n\\x{2028}\\x{2029}]")));
    for (const QString &l : lines) {
        const QString t = l.trimmed();
        if (!t.isEmpty())
            return t;
    }
    return {};
}

analysis::AnalysisInput readAnalysisInput(const Query &results, const Connection &resultsDb,
                                          const QList<qint64> &questionKeys, const ListedTopic &topic)
{
    using namespace analysis;
    const std::vector<Listed> listed = listedOf(results, topic);
    const ListColumns c(results);
    AnalysisInput in;
    in.itemCount = static_cast<int>(questionKeys.size());
    in.pupils.resize(listed.size());
    for (size_t p = 0; p < listed.size(); ++p) {
        Pupil &pupil = in.pupils[p];
        const int r = listed[p].row;
        pupil.klass = topic.klass;
        bool ok = false;
        const int grade = results.cell(r, c.grade).toString().trimmed().toInt(&ok);
        // Only 2 to 5 count as grades; anything else, including unparsable text, becomes 0.
        pupil.grade = ok && grade >= 2 && grade <= 5 ? grade : 0;
        pupil.percent = results.cell(r, c.percent).toDouble();
        pupil.detailed = false;
    }
    const auto k = static_cast<size_t>(in.itemCount);
    // Row-major with one row per pupil in key order: pupil p's cell for item i is at p * k + i,
    // and every cell starts as not taken.
    in.cells.assign(listed.size() * k, kNotTaken);
    // The front() and back() calls below need at least one pupil.
    if (listed.empty() || k == 0)
        return in;

    // Question keys to question numbers: a table over the keys' range (a topic's rows are
    // usually close together), a hash when they are far apart.
    const auto [low, high] = std::minmax_element(questionKeys.cbegin(), questionKeys.cend());
    const qint64 lowest = *low;
    // Keys spanning less than 2^20 get a lookup vector. For example, keys 500, 503 and 520 give 21
    // entries, with -1 in the gaps, while keys a million apart use the hash.
    const bool dense = *high - lowest < 1 << 20;
    std::vector<int> itemAt(dense ? static_cast<size_t>(*high - lowest + 1) : 0, -1);
    QHash<qint64, int> itemOf;
    for (int i = 0; i < questionKeys.size(); ++i) {
        if (dense)
            itemAt[static_cast<size_t>(questionKeys[i] - lowest)] = i;
        else
            itemOf.insert(questionKeys[i], i);
    }
    auto itemFor = [&](qint64 key) {
        if (dense)
            return key >= lowest && key - lowest < static_cast<qint64>(itemAt.size())
                ? itemAt[static_cast<size_t>(key - lowest)]
                : -1;
        return itemOf.value(key, -1);
    };
    // Both streams come ordered by result key: each is merged with the listed keys in one pass.
    size_t p = 0;
    // Answers are asked for across the listed key range. Rows of other topics inside it find no
    // matching key and are dropped; the forward-only cursor needs them in ascending resultIndex
    // order.
    readAnswers(resultsDb, listed.front().key, listed.back().key, [&](const AnswerRow &a) {
        while (p < listed.size() && listed[p].key < a.resultIndex)
            ++p;
        if (p == listed.size() || listed[p].key != a.resultIndex)
            return;
        // Any answer row marks the pupil detailed, even one whose question has left the topic and
        // so fills no cell.
        in.pupils[p].detailed = true;
        if (const int item = itemFor(a.questionKey); item >= 0)
            in.cells[p * k + static_cast<size_t>(item)] = answerCell(a.chosen, a.correct);
    });
    // The first and last keys still lacking answers bound the report query, and 0 means none are
    // left.
    qint64 firstOld = 0, lastOld = 0;
    for (size_t i = 0; i < listed.size(); ++i) {
        if (!in.pupils[i].detailed) {
            if (firstOld == 0)
                firstOld = listed[i].key;
            lastOld = listed[i].key;
        }
    }
    if (firstOld == 0)
        return in;
    p = 0;
    readReportsWithoutAnswers(resultsDb, firstOld, lastOld, [&](qint64 key, const QByteArray &report) {
        while (p < listed.size() && listed[p].key < key)
            ++p;
        // Pupils filled from stored answers keep them; their reports are not read.
        if (p == listed.size() || listed[p].key != key || in.pupils[p].detailed)
            return;
        const QHash<int, bool> marks = reportMarks(report);
        for (auto m = marks.cbegin(); m != marks.cend(); ++m) {
            // Report numbers are 1-based positions in the topic's question order; numbers outside
            // 1..k are ignored.
            if (m.key() >= 1 && static_cast<size_t>(m.key()) <= k)
                in.cells[p * k + static_cast<size_t>(m.key() - 1)] = markedCell(m.value());
        }
    });
    return in;
}

TopicAnalysis analyseTopic(const Query &results, const Connection &resultsDb, const Connection &testsDb,
                           const ListedTopic &topic)
{
    TopicAnalysis out;
    out.topic = topic;
    // A class without a question table gets no questions, and the figures are then computed over
    // zero items.
    out.table = classTableForText(topic.klass);
    if (!out.table.isEmpty()) {
        for (const TopicQuestion &q : readTopicQuestions(testsDb, out.table, topic.subject, topic.title)) {
            out.questionKeys << q.key;
            out.questions << firstLine(q.question);
            out.wrongTexts << std::array<QString, 3>{firstLine(q.wrong[0]), firstLine(q.wrong[1]),
                                                     firstLine(q.wrong[2])};
        }
    }
    out.figures = analysis::analyse(readAnalysisInput(results, resultsDb, out.questionKeys, topic));

    // The grades of every class that took a topic of this title and subject, in class order.
    const ListColumns c(results);
    // Numbered classes in their order, then any others by their text.
    QMap<std::pair<int, QString>, std::array<int, 4>> byClass;
    QString s1, s2;
    for (int r = 0; r < results.recordCount(); ++r) {
        if (results.textView(r, c.test, s1) != topic.title || results.textView(r, c.subject, s2) != topic.subject)
            continue;
        const QString klass = results.cell(r, c.klass).toString();
        bool numeric = false;
        const int number = klass.trimmed().toInt(&numeric);
        // Classes "10", "7" and "7а" get the keys (10,"10"), (7,"7") and (max,"7а"), which gives
        // the order 7, 10, 7а. A class appears even if none of its grades fall within 2..5.
        std::array<int, 4> &grades = byClass[{numeric ? number : std::numeric_limits<int>::max(), klass}];
        const int grade = results.cell(r, c.grade).toString().trimmed().toInt();
        // Index 0 counts grade 2 and index 3 counts grade 5. Text that does not parse reads as 0
        // and is skipped.
        if (grade >= 2 && grade <= 5)
            ++grades[static_cast<size_t>(grade - 2)];
    }
    for (auto it = byClass.cbegin(); it != byClass.cend(); ++it) {
        out.classes << it.key().second;
        out.classGrades << it.value();
    }
    return out;
}

}  // namespace vorkast
