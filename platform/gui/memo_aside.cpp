#include "platform/gui/memo_aside.h"

#include <algorithm>

namespace gui {

void AsideLines::Clear() {
    std::vector<Piece>().swap(pieces_);
    size_ = 0;
}

void AsideLines::Append(std::string_view line) {
    if (pieces_.empty() || (!pieces_.back().ends.empty() &&
                            pieces_.back().text.size() + line.size() + 1 > kPieceBytes)) {
        if (!pieces_.empty()) {
            // A full piece only changes when a line of it is replaced: no room
            // is kept for growth.
            pieces_.back().text.shrink_to_fit();
            pieces_.back().ends.shrink_to_fit();
        }
        Piece next;
        next.first = size_;
        next.text.reserve(std::max(kPieceBytes, line.size() + 1));
        pieces_.push_back(std::move(next));
    }
    Piece& p = pieces_.back();
    p.text.append(line);
    p.text.push_back('\n');
    p.ends.push_back(static_cast<uint32_t>(p.text.size()));
    ++size_;
}

size_t AsideLines::PieceOf(size_t index) const {
    auto after = std::upper_bound(pieces_.begin(), pieces_.end(), index,
                                  [](size_t i, const Piece& p) { return i < p.first; });
    return static_cast<size_t>(after - pieces_.begin()) - 1;
}

std::string_view AsideLines::At(size_t index) const {
    const Piece& p = pieces_[PieceOf(index)];
    const size_t k = index - p.first;
    const size_t start = k == 0 ? 0 : p.ends[k - 1];
    return std::string_view(p.text).substr(start, p.ends[k] - 1 - start);
}

void AsideLines::Set(size_t index, std::string_view line) {
    Piece& p = pieces_[PieceOf(index)];
    const size_t k = index - p.first;
    const size_t start = k == 0 ? 0 : p.ends[k - 1];
    const size_t length = p.ends[k] - 1 - start;
    p.text.replace(start, length, line);
    const int64_t grown = static_cast<int64_t>(line.size()) - static_cast<int64_t>(length);
    for (size_t i = k; i < p.ends.size(); ++i)
        p.ends[i] = static_cast<uint32_t>(static_cast<int64_t>(p.ends[i]) + grown);
}

size_t AsideLines::TextSize() const {
    size_t size = 0;
    for (const Piece& p : pieces_) size += p.text.size();
    return size;
}

}  // namespace gui
