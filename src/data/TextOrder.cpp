#include "TextOrder.h"

#include <QCollatorSortKey>
#include <QHash>
#include <QLocale>
#include <QString>

#include <algorithm>
#include <numeric>

namespace vorkast {

namespace {

bool isDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// A date dd.mm.yyyy becomes yyyy.mm.dd, which the numeric collation then orders by date;
// every other text is collated as it is.
QString collated(QStringView text)
{
    if (text.size() == 10 && text[2] == QLatin1Char('.') && text[5] == QLatin1Char('.')
        && std::all_of(text.begin(), text.end(), [](QChar c) { return isDigit(c) || c == QLatin1Char('.'); })) {
        QString date;
        date.reserve(10);
        date.append(text.mid(6, 4)).append(QLatin1Char('.')).append(text.mid(3, 2)).append(QLatin1Char('.'));
        return date.append(text.mid(0, 2));
    }
    return text.toString();
}

} // namespace

TextOrder::TextOrder()
    : m_collator(QLocale(QLocale::Russian, QLocale::Russia))
{
    m_collator.setNumericMode(true);
}

int TextOrder::compare(QStringView a, QStringView b) const
{
    if (const int r = m_collator.compare(collated(a), collated(b)); r != 0)
        return r;
    return a.compare(b);  // texts the collation holds equal still keep one order
}

std::vector<int> TextOrder::ranks(const std::vector<QStringView> &texts) const
{
    // Each distinct text gets one sort key; the many repeats of a class or date cost a lookup.
    QHash<QStringView, int> index;
    std::vector<QStringView> distinct;
    std::vector<int> of(texts.size());
    for (size_t i = 0; i < texts.size(); ++i) {
        auto it = index.constFind(texts[i]);
        if (it == index.constEnd()) {
            it = index.insert(texts[i], static_cast<int>(distinct.size()));
            distinct.push_back(texts[i]);
        }
        of[i] = it.value();
    }
    std::vector<QCollatorSortKey> keys;
    keys.reserve(distinct.size());
    for (const QStringView text : distinct)
        keys.push_back(m_collator.sortKey(collated(text)));
    std::vector<int> sorted(distinct.size());
    std::iota(sorted.begin(), sorted.end(), 0);
    std::sort(sorted.begin(), sorted.end(), [&](int x, int y) {
        const int r = keys[static_cast<size_t>(x)].compare(keys[static_cast<size_t>(y)]);
        return r != 0 ? r < 0 : distinct[static_cast<size_t>(x)].compare(distinct[static_cast<size_t>(y)]) < 0;
    });
    std::vector<int> rankOfDistinct(distinct.size());
    for (size_t place = 0; place < sorted.size(); ++place)
        rankOfDistinct[static_cast<size_t>(sorted[place])] = static_cast<int>(place);
    for (int &r : of)
        r = rankOfDistinct[static_cast<size_t>(r)];
    return of;
}

} // namespace vorkast
