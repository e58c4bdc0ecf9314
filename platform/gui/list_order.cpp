#include "platform/gui/list_order.h"

#include <QCollator>
#include <QLocale>
#include <QString>
#include <algorithm>
#include <chrono>
#include <future>
#include <mutex>
#include <numeric>

namespace gui {
namespace {

// Below this many entries a sort takes a few milliseconds at most.
constexpr size_t kSortBesideFrom = 5000;

QCollator MakeCollator() {
    QCollator collator(QLocale(QLocale::Chinese, QLocale::China));
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    collator.sortKey(QString());  // opens the collation now, not at the first entry
    return collator;
}

// Opening the collation costs many milliseconds, so one is kept for the
// program. A collator serves one thread at a time; a sort that finds it in
// use (one started while another lets events through) opens its own.
std::mutex sharedInUse;

QCollator& SharedCollator() {
    static QCollator collator = MakeCollator();
    return collator;
}

void SortWith(QCollator& collator, std::vector<std::string>& entries) {
    std::vector<QCollatorSortKey> keys;
    keys.reserve(entries.size());
    for (const std::string& e : entries)
        keys.push_back(collator.sortKey(QString::fromUtf8(e.data(), qsizetype(e.size()))));

    std::vector<size_t> order(entries.size());
    std::iota(order.begin(), order.end(), size_t{0});
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        const int c = keys[a].compare(keys[b]);
        return c != 0 ? c < 0 : entries[a] < entries[b];
    });
    std::vector<std::string> sorted;
    sorted.reserve(entries.size());
    for (size_t i : order) sorted.push_back(std::move(entries[i]));
    entries = std::move(sorted);
}

void Sort(std::vector<std::string>& entries) {
    std::unique_lock lock(sharedInUse, std::try_to_lock);
    if (lock.owns_lock()) {
        SortWith(SharedCollator(), entries);
    } else {
        QCollator own = MakeCollator();
        SortWith(own, entries);
    }
}

}  // namespace

void RunBeside(const std::function<void()>& work, const std::function<void()>& letEventsThrough) {
    if (!letEventsThrough) {
        work();
        return;
    }
    // Work done within the first wait leaves the window as it was; longer
    // work lets events through every few milliseconds.
    auto done = std::async(std::launch::async, work);
    auto wait = std::chrono::milliseconds(20);
    while (done.wait_for(wait) != std::future_status::ready) {
        letEventsThrough();
        wait = std::chrono::milliseconds(2);
    }
    done.get();
}

void SortInListOrder(std::vector<std::string>& entries,
                     const std::function<void()>& letEventsThrough) {
    // The sort touches nothing but entries, which the caller leaves alone
    // until it is done.
    RunBeside([&entries] { Sort(entries); },
              entries.size() < kSortBesideFrom ? std::function<void()>() : letEventsThrough);
}

}  // namespace gui
