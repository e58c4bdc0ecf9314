#pragma once
// The lines of a long log that wait outside the memo's document, in order.
// They are kept as UTF-8 in pieces of a few tens of KiB, each line followed
// by a line feed, with where each line ends: a line costs its bytes and five
// more, and replacing one rewrites only its piece.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace gui {

class AsideLines {
  public:
    void Clear();
    // A line holding no line feed.
    void Append(std::string_view line);
    // Replaces the line at index, which is below Size().
    void Set(size_t index, std::string_view line);
    std::string_view At(size_t index) const;
    size_t Size() const { return size_; }
    bool Empty() const { return size_ == 0; }
    // The pieces' texts in order: together, every line followed by a line feed.
    template <class Each>
    void ForEachPiece(Each&& each) const {
        for (const Piece& p : pieces_) each(std::string_view(p.text));
    }
    size_t TextSize() const;

    // A piece takes lines until it holds about this many bytes.
    static constexpr size_t kPieceBytes = 32 * 1024;

  private:
    struct Piece {
        size_t first = 0;             // the index of its first line
        std::string text;             // its lines, each followed by a line feed
        std::vector<uint32_t> ends;   // where each line's feed ends
    };
    // The piece holding the line at index.
    size_t PieceOf(size_t index) const;

    std::vector<Piece> pieces_;
    size_t size_ = 0;
};

}  // namespace gui
