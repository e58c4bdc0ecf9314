#include "platform/gui/list_order.h"

#include <unicode/ucol.h>
#include <unicode/uscript.h>
#include <unicode/ustring.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <future>
#include <memory>
#include <mutex>
#include <numeric>

namespace gui {
namespace {

// Below this many entries a sort takes a few milliseconds at most.
constexpr size_t kSortBesideFrom = 5000;

// The Chinese collation (pinyin for Chinese characters) with Latin letters
// moved before Chinese ones, as a Chinese desktop's sorted list box shows
// them: digits and signs, Latin, Chinese, then every other script. Secondary
// strength ignores letter case. Null when the collation data is missing.
UCollator* OpenCollator() {
    UErrorCode status = U_ZERO_ERROR;
    UCollator* collator = ucol_open("zh", &status);
    if (U_FAILURE(status)) {
        if (collator) ucol_close(collator);
        return nullptr;
    }
    const int32_t order[] = {USCRIPT_LATIN, USCRIPT_HAN};
    ucol_setReorderCodes(collator, order, 2, &status);
    ucol_setStrength(collator, UCOL_SECONDARY);
    if (U_FAILURE(status)) {
        ucol_close(collator);
        return nullptr;
    }
    return collator;
}

// Opening the collation costs milliseconds, so one is kept for the program.
// A collator serves one thread at a time; a sort that finds it in use (one
// started while another lets events through) opens its own.
std::mutex sharedInUse;

UCollator* SharedCollator() {
    static UCollator* collator = OpenCollator();
    return collator;
}

struct CollatorCloser {
    void operator()(UCollator* c) const {
        if (c) ucol_close(c);
    }
};

// Every entry's sort key, computed once, in one block of bytes; each key
// ends in a NUL and holds no other.
class SortKeys {
  public:
    SortKeys(UCollator* collator, const std::vector<std::string>& entries) {
        offsets_.reserve(entries.size());
        bytes_.reserve(entries.size() * 24);
        std::vector<UChar> text;
        for (const std::string& e : entries) {
            offsets_.push_back(bytes_.size());
            if (!collator) {
                bytes_.push_back(0);
                continue;
            }
            const int32_t length = ToUtf16(e, text);
            const size_t at = bytes_.size();
            size_t room = std::max<size_t>(64, static_cast<size_t>(length) * 4 + 16);
            for (;;) {
                bytes_.resize(at + room);
                const int32_t need = ucol_getSortKey(collator, text.data(), length, &bytes_[at],
                                                     static_cast<int32_t>(room));
                if (need <= 0) {
                    bytes_.resize(at);
                    bytes_.push_back(0);
                    break;
                }
                if (static_cast<size_t>(need) <= room) {
                    bytes_.resize(at + static_cast<size_t>(need));
                    break;
                }
                room = static_cast<size_t>(need);
            }
        }
    }
    int Compare(size_t a, size_t b) const {
        return std::strcmp(reinterpret_cast<const char*>(&bytes_[offsets_[a]]),
                           reinterpret_cast<const char*>(&bytes_[offsets_[b]]));
    }

  private:
    // Bytes that are no UTF-8 count as U+FFFD.
    static int32_t ToUtf16(const std::string& utf8, std::vector<UChar>& out) {
        out.resize(utf8.size() + 1);
        int32_t length = 0;
        UErrorCode status = U_ZERO_ERROR;
        u_strFromUTF8WithSub(out.data(), static_cast<int32_t>(out.size()), &length, utf8.data(),
                             static_cast<int32_t>(utf8.size()), 0xFFFD, nullptr, &status);
        return U_FAILURE(status) ? 0 : length;
    }

    std::vector<uint8_t> bytes_;
    std::vector<size_t> offsets_;
};

void SortWith(UCollator* collator, std::vector<std::string>& entries) {
    const SortKeys keys(collator, entries);
    std::vector<size_t> order(entries.size());
    std::iota(order.begin(), order.end(), size_t{0});
    // Entries of equal keys stand in the order of their bytes, so the
    // order is total.
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        const int c = keys.Compare(a, b);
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
        std::unique_ptr<UCollator, CollatorCloser> own(OpenCollator());
        SortWith(own.get(), entries);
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
