/*
 * Holds the memo's lines kept aside, in pieces. Append fills the newest plain piece and, when a
 * line would push it past kPieceBytes, tries to pack that piece with qCompress and starts another.
 * At and Set find the piece through PieceOf, then Plain unpacks a packed piece into the single
 * shared unpackedLines_ slot. Opening a different piece first calls CloseUnpacked, which repacks
 * the open one only when Set changed it.
 */
#include "platform/gui/memo_aside.h"

#include <algorithm>

namespace gui {
namespace {

// The fastest packing: a piece is packed once and seldom unpacked.
constexpr int kPackLevel = 1;

// Records the offset just after each line feed, where that line ends: "a\nbc\n" gives ends 2 and
// 5.
void FindEnds(const std::string& text, std::vector<uint32_t>& ends) {
    ends.clear();
    for (size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', at + 1))
        ends.push_back(static_cast<uint32_t>(at + 1));
}

}  // namespace

void AsideLines::Clear() {
    // Swapping with an empty vector gives the pieces' memory back, which clear() alone would keep.
    std::vector<Piece>().swap(pieces_);
    unpacked_ = SIZE_MAX;
    unpackedLines_ = Lines();
    unpackedChanged_ = false;
    size_ = 0;
}

// A piece that packing does not make smaller stays plain.
void AsideLines::Pack(Piece& piece, const std::string& text) {
    piece.textSize = text.size();
    QByteArray bytes = qCompress(reinterpret_cast<const uchar*>(text.data()),
                                 static_cast<qsizetype>(text.size()), kPackLevel);
    if (bytes.isEmpty() || static_cast<size_t>(bytes.size()) >= text.size()) return;
    // Packing leaves room for the worst case; only the packed bytes stay.
    bytes.squeeze();
    piece.bytes = std::move(bytes);
    piece.packed = true;
    // The plain copy is dropped, so the text lives only in bytes.
    piece.plain = Lines();
}

void AsideLines::CloseUnpacked() const {
    if (unpacked_ == SIZE_MAX) return;
    Piece& p = pieces_[unpacked_];
    if (unpackedChanged_) {
        // Pack sets packed only when the text shrinks, so packed and the old bytes are reset
        // first; otherwise a plain repack would leave stale bytes marked packed.
        p.packed = false;
        p.bytes = QByteArray();
        Pack(p, unpackedLines_.text);
        if (!p.packed) p.plain = std::move(unpackedLines_);
    }
    unpacked_ = SIZE_MAX;
    unpackedLines_ = Lines();
    unpackedChanged_ = false;
}

const AsideLines::Lines& AsideLines::Plain(size_t piece) const {
    const Piece& p = pieces_[piece];
    if (!p.packed) return p.plain;
    if (unpacked_ != piece) {
        CloseUnpacked();
        const QByteArray text = qUncompress(p.bytes);
        unpackedLines_.text.assign(text.constData(), static_cast<size_t>(text.size()));
        FindEnds(unpackedLines_.text, unpackedLines_.ends);
        unpacked_ = piece;
    }
    return unpackedLines_;
}

AsideLines::Lines& AsideLines::PlainToChange(size_t piece) {
    Plain(piece);
    if (!pieces_[piece].packed) return pieces_[piece].plain;
    // Plain was called only to open the piece; marking it changed makes CloseUnpacked repack it.
    unpackedChanged_ = true;
    return unpackedLines_;
}

void AsideLines::Append(std::string_view line) {
    // A piece holding no line takes any line, so a line longer than kPieceBytes still fits in a
    // new piece by itself.
    if (pieces_.empty() || (!pieces_.back().plain.ends.empty() &&
                            pieces_.back().plain.text.size() + line.size() + 1 > kPieceBytes)) {
        if (!pieces_.empty()) {
            // A full piece only changes when a line of it is replaced.
            Piece& full = pieces_.back();
            Pack(full, full.plain.text);
            full.plain.text.shrink_to_fit();
            full.plain.ends.shrink_to_fit();
        }
        Piece next;
        // The index the new piece's first line gets, which PieceOf searches on.
        next.first = size_;
        next.plain.text.reserve(std::max(kPieceBytes, line.size() + 1));
        pieces_.push_back(std::move(next));
    }
    Piece& p = pieces_.back();
    p.plain.text.append(line);
    p.plain.text.push_back('\n');
    p.plain.ends.push_back(static_cast<uint32_t>(p.plain.text.size()));
    p.textSize = p.plain.text.size();
    ++size_;
}

size_t AsideLines::PieceOf(size_t index) const {
    // The first piece starting after index, minus one: with pieces starting at 0 and 300, index
    // 299 gives piece 0 and 300 gives piece 1.
    auto after = std::upper_bound(pieces_.begin(), pieces_.end(), index,
                                  [](size_t i, const Piece& p) { return i < p.first; });
    return static_cast<size_t>(after - pieces_.begin()) - 1;
}

std::string_view AsideLines::At(size_t index) const {
    const size_t piece = PieceOf(index);
    const Lines& lines = Plain(piece);
    const size_t k = index - pieces_[piece].first;
    const size_t start = k == 0 ? 0 : lines.ends[k - 1];
    // ends[k] - 1 is the feed's offset, so the view leaves the feed out.
    return std::string_view(lines.text).substr(start, lines.ends[k] - 1 - start);
}

void AsideLines::Set(size_t index, std::string_view line) {
    const size_t piece = PieceOf(index);
    Lines& lines = PlainToChange(piece);
    const size_t k = index - pieces_[piece].first;
    const size_t start = k == 0 ? 0 : lines.ends[k - 1];
    const size_t length = lines.ends[k] - 1 - start;
    lines.text.replace(start, length, line);
    // Every end from k on shifts by the difference: a 5-byte line replaced by 8 bytes adds 3 to
    // ends[k] and each later end.
    const int64_t grown = static_cast<int64_t>(line.size()) - static_cast<int64_t>(length);
    for (size_t i = k; i < lines.ends.size(); ++i)
        lines.ends[i] = static_cast<uint32_t>(static_cast<int64_t>(lines.ends[i]) + grown);
    pieces_[piece].textSize = lines.text.size();
}

size_t AsideLines::TextSize() const {
    size_t size = 0;
    // Sums the recorded plain sizes, so no packed piece needs unpacking.
    for (const Piece& p : pieces_) size += p.textSize;
    return size;
}

}  // namespace gui
