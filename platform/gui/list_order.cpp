#include "platform/gui/list_order.h"

#include <sys/mman.h>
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
#include <new>
#include <stdexcept>
#include <utility>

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

// Room for the sort's own data, taken from the system and given back whole
// when the sort is done. A long sort runs in a thread beside the window,
// and the allocator keeps what such a thread frees for that thread alone.
// Only the pages written to are held.
class Pages {
  public:
    explicit Pages(size_t bytes) : size_(std::max<size_t>(bytes, 1)) {
        void* at = ::mmap(nullptr, size_, PROT_READ | PROT_WRITE,
                          MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
        if (at == MAP_FAILED) throw std::bad_alloc();
        data_ = static_cast<uint8_t*>(at);
    }
    ~Pages() {
        if (data_) ::munmap(data_, size_);
    }
    Pages(Pages&& other) noexcept
        : data_(std::exchange(other.data_, nullptr)), size_(other.size_) {}
    Pages(const Pages&) = delete;
    Pages& operator=(const Pages&) = delete;
    Pages& operator=(Pages&&) = delete;
    uint8_t* data() const { return data_; }

  private:
    uint8_t* data_ = nullptr;
    size_t size_;
};

// Every entry's sort key, computed once, in blocks of bytes that are filled
// one after the other and never moved; each key ends in a NUL and holds no
// other. A key is found by its place across the blocks.
class SortKeys {
  public:
    // entry(i) gives the text of entry i, for i below count.
    template <class Entry>
    SortKeys(UCollator* collator, size_t count, const Entry& entry)
        : places_(count * sizeof(uint32_t)) {
        if (count > UINT32_MAX) throw std::length_error("too many entries to sort");
        auto* places = reinterpret_cast<uint32_t*>(places_.data());
        std::vector<UChar> text;
        std::vector<uint8_t> large;
        uint8_t key[kKeyOnStack];
        const uint8_t none[] = {0};
        for (size_t i = 0; i < count; ++i) {
            if (!collator) {
                places[i] = Put(none, 1);
                continue;
            }
            const int32_t length = ToUtf16(entry(i), text);
            const int32_t need = ucol_getSortKey(collator, text.data(), length, key, sizeof key);
            if (need <= 0) {
                places[i] = Put(none, 1);
            } else if (static_cast<size_t>(need) <= sizeof key) {
                places[i] = Put(key, static_cast<size_t>(need));
            } else {
                large.resize(static_cast<size_t>(need));
                ucol_getSortKey(collator, text.data(), length, large.data(), need);
                places[i] = Put(large.data(), large.size());
            }
        }
    }
    int Compare(uint32_t a, uint32_t b) const {
        const auto* places = reinterpret_cast<const uint32_t*>(places_.data());
        return std::strcmp(reinterpret_cast<const char*>(At(places[a])),
                           reinterpret_cast<const char*>(At(places[b])));
    }

  private:
    // A key longer than this (a very long name) is copied through the heap.
    static constexpr size_t kKeyOnStack = 512;
    static constexpr size_t kBlockBits = 20;
    static constexpr size_t kBlockBytes = size_t{1} << kBlockBits;

    // Where the key's bytes now stand: a block of its own when longer than
    // a block, else the current block or a new one.
    uint32_t Put(const uint8_t* bytes, size_t size) {
        if (blocks_.size() >= (size_t{1} << (32 - kBlockBits)))
            throw std::length_error("sort keys too large");
        if (size > kBlockBytes) {
            blocks_.emplace_back(size);
            std::memcpy(blocks_.back().data(), bytes, size);
            used_ = kBlockBytes;  // the next key starts a new block
            return static_cast<uint32_t>((blocks_.size() - 1) << kBlockBits);
        }
        if (blocks_.empty() || used_ + size > kBlockBytes) {
            blocks_.emplace_back(kBlockBytes);
            used_ = 0;
        }
        std::memcpy(blocks_.back().data() + used_, bytes, size);
        const auto place = static_cast<uint32_t>(((blocks_.size() - 1) << kBlockBits) | used_);
        used_ += size;
        return place;
    }
    const uint8_t* At(uint32_t place) const {
        return blocks_[place >> kBlockBits].data() + (place & (kBlockBytes - 1));
    }

    // Bytes that are no UTF-8 count as U+FFFD.
    static int32_t ToUtf16(std::string_view utf8, std::vector<UChar>& out) {
        out.resize(utf8.size() + 1);
        int32_t length = 0;
        UErrorCode status = U_ZERO_ERROR;
        u_strFromUTF8WithSub(out.data(), static_cast<int32_t>(out.size()), &length, utf8.data(),
                             static_cast<int32_t>(utf8.size()), 0xFFFD, nullptr, &status);
        return U_FAILURE(status) ? 0 : length;
    }

    std::vector<Pages> blocks_;
    size_t used_ = 0;
    Pages places_;
};

// The order of the entries (the index of the entry for each place), in
// room that is given back once the entries are in place.
template <class Entry>
Pages OrderOf(UCollator* collator, size_t count, const Entry& entry) {
    Pages orderPages(count * sizeof(uint32_t));
    auto* order = reinterpret_cast<uint32_t*>(orderPages.data());
    const SortKeys keys(collator, count, entry);
    std::iota(order, order + count, uint32_t{0});
    // Entries of equal keys stand in the order of their bytes, so the
    // order is total.
    std::sort(order, order + count, [&](uint32_t a, uint32_t b) {
        const int c = keys.Compare(a, b);
        return c != 0 ? c < 0 : entry(a) < entry(b);
    });
    return orderPages;  // the keys are let go before the entries move
}

void SortWith(UCollator* collator, platform::NameBlock& entries) {
    const Pages order =
        OrderOf(collator, entries.Size(), [&](size_t i) { return entries.At(i); });
    entries = entries.Reordered(reinterpret_cast<const uint32_t*>(order.data()));
}

void Sort(platform::NameBlock& entries) {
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

void SortInListOrder(platform::NameBlock& entries, const std::function<void()>& letEventsThrough) {
    // The sort touches nothing but entries, which the caller leaves alone
    // until it is done.
    RunBeside([&entries] { Sort(entries); },
              entries.Size() < kSortBesideFrom ? std::function<void()>() : letEventsThrough);
}

}  // namespace gui
