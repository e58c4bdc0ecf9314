#pragma once
// The floors' sort of a listing in the lists' order (pinyin for Chinese,
// case ignored).
#include <QCollator>
#include <QLocale>
#include <algorithm>
#include <numeric>
#include <string>
#include <vector>

namespace bench {

// The floor's sort: one collation key per entry, computed once, and the
// entries in the order of their keys.
inline std::vector<std::string> SortedByCollationKeys(std::vector<std::string> entries) {
    static QCollator collator = [] {
        QCollator c(QLocale(QLocale::Chinese, QLocale::China));
        c.setCaseSensitivity(Qt::CaseInsensitive);
        return c;
    }();
    std::vector<QCollatorSortKey> keys;
    keys.reserve(entries.size());
    for (const std::string& e : entries)
        keys.push_back(collator.sortKey(QString::fromStdString(e)));
    std::vector<size_t> order(entries.size());
    std::iota(order.begin(), order.end(), size_t{0});
    std::sort(order.begin(), order.end(),
              [&](size_t a, size_t b) { return keys[a].compare(keys[b]) < 0; });
    std::vector<std::string> list;
    list.reserve(entries.size());
    for (size_t i : order) list.push_back(std::move(entries[i]));
    return list;
}

}  // namespace bench
