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
#include <stdexcept>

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

// Every entry's sort key, computed once, in blocks of bytes that are filled
// one after the other and never moved; each key ends in a NUL and holds no
// other. A key is found by its place across the blocks.
class SortKeys {
  public:
    SortKeys(UCollator* collator, const std::vector<std::string>& entries) {
        if (entries.size() > UINT32_MAX) throw std::length_error("too many entries to sort");
        places_.reserve(entries.size());
        std::vector<UChar> text;
        std::vector<uint8_t> large;
        uint8_t key[kKeyOnStack];
        for (const std::string& e : entries) {
            if (!collator) {
                places_.push_back(Put(reinterpret_cast<const uint8_t*>(""), 1));
                continue;
            }
            const int32_t length = ToUtf16(e, text);
            const int32_t need = ucol_getSortKey(collator, text.data(), length, key, sizeof key);
            if (need <= 0) {
                places_.push_back(Put(reinterpret_cast<const uint8_t*>(""), 1));
            } else if (static_cast<size_t>(need) <= sizeof key) {
                places_.push_back(Put(key, static_cast<size_t>(need)));
            } else {
                large.resize(static_cast<size_t>(need));
                ucol_getSortKey(collator, text.data(), length, large.data(), need);
                places_.push_back(Put(large.data(), large.size()));
            }
        }
    }
    int Compare(uint32_t a, uint32_t b) const {
        return std::strcmp(reinterpret_cast<const char*>(At(places_[a])),
                           reinterpret_cast<const char*>(At(places_[b])));
    }

  private:
    // A key longer than this (a very long name) is copied through the heap.
    static constexpr size_t kKeyOnStack = 512;
    static constexpr size_t kBlockBits = 16;
    static constexpr size_t kBlockBytes = size_t{1} << kBlockBits;

    // Where the key's bytes now stand: a block of its own when longer than
    // a block, else the current block or a new one.
    uint32_t Put(const uint8_t* bytes, size_t size) {
        if (blocks_.size() >= (size_t{1} << (32 - kBlockBits)))
            throw std::length_error("sort keys too large");
        if (size > kBlockBytes) {
            blocks_.push_back(std::make_unique<uint8_t[]>(size));
            std::memcpy(blocks_.back().get(), bytes, size);
            used_ = kBlockBytes;  // the next key starts a new block
            return static_cast<uint32_t>((blocks_.size() - 1) << kBlockBits);
        }
        if (blocks_.empty() || used_ + size > kBlockBytes) {
            blocks_.push_back(std::make_unique<uint8_t[]>(kBlockBytes));
            used_ = 0;
        }
        std::memcpy(blocks_.back().get() + used_, bytes, size);
        const auto place = static_cast<uint32_t>(((blocks_.size() - 1) << kBlockBits) | used_);
        used_ += size;
        return place;
    }
    const uint8_t* At(uint32_t place) const {
        return blocks_[place >> kBlockBits].get() + (place & (kBlockBytes - 1));
    }

    // Bytes that are no UTF-8 count as U+FFFD.
    static int32_t ToUtf16(const std::string& utf8, std::vector<UChar>& out) {
        out.resize(utf8.size() + 1);
        int32_t length = 0;
        UErrorCode status = U_ZERO_ERROR;
        u_strFromUTF8WithSub(out.data(), static_cast<int32_t>(out.size()), &length, utf8.data(),
                             static_cast<int32_t>(utf8.size()), 0xFFFD, nullptr, &status);
        return U_FAILURE(status) ? 0 : length;
    }

    std::vector<std::unique_ptr<uint8_t[]>> blocks_;
    size_t used_ = 0;
    std::vector<uint32_t> places_;
};

// Puts the entries into the order given by order (the index of the entry
// for each place), moving each entry once along its cycle: no second list
// of entries is made. order is used up.
void Permute(std::vector<std::string>& entries, std::vector<uint32_t>& order) {
    for (uint32_t start = 0; start < order.size(); ++start) {
        if (order[start] == start) continue;
        std::string first = std::move(entries[start]);
        uint32_t at = start;
        while (order[at] != start) {
            const uint32_t from = order[at];
            entries[at] = std::move(entries[from]);
            order[at] = at;
            at = from;
        }
        entries[at] = std::move(first);
        order[at] = at;
    }
}

void SortWith(UCollator* collator, std::vector<std::string>& entries) {
    std::vector<uint32_t> order(entries.size());
    {
        const SortKeys keys(collator, entries);
        std::iota(order.begin(), order.end(), uint32_t{0});
        // Entries of equal keys stand in the order of their bytes, so the
        // order is total.
        std::sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) {
            const int c = keys.Compare(a, b);
            return c != 0 ? c < 0 : entries[a] < entries[b];
        });
    }  // the keys are let go before the entries move
    Permute(entries, order);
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
