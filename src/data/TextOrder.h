#pragma once

#include <QCollator>
#include <QStringView>

#include <vector>

namespace vorkast {

// The order of texts in every sorted list: Russian alphabetical order (Ё beside Е, letter case
// deciding only between otherwise equal texts), numbers inside a text by value ("5А" before
// "10Б", "Ученик 9" before "Ученик 10") and dates written dd.mm.yyyy by date.
class TextOrder {
public:
    TextOrder();

    // Negative, zero or positive as `a` comes before, with or after `b`.
    int compare(QStringView a, QStringView b) const;
    bool less(QStringView a, QStringView b) const { return compare(a, b) < 0; }

    // The place of each text in this order, for sorting many texts quickly: equal texts get
    // equal ranks and only equal texts do.
    std::vector<int> ranks(const std::vector<QStringView> &texts) const;

private:
    QCollator m_collator;
};

} // namespace vorkast
