#pragma once
// The lines of a long log that wait outside the memo's document, in order.
// They are kept as UTF-8 in pieces of a few tens of KiB, each line followed
// by a line feed. The newest piece is plain text with where each line ends;
// a full piece is packed (a log's lines repeat themselves, so it takes a
// fraction of its text) and unpacked, one at a time, when its lines are
// read or replaced.
#include <QByteArray>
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
    // The line at index, below Size(); the view holds until the lines are
    // next asked for or changed.
    std::string_view At(size_t index) const;
    size_t Size() const { return size_; }
    bool Empty() const { return size_ == 0; }
    // The pieces' texts in order: together, every line followed by a line feed.
    template <class Each>
    void ForEachPiece(Each&& each) const {
        for (size_t i = 0; i < pieces_.size(); ++i) each(std::string_view(Plain(i).text));
    }
    size_t TextSize() const;

    // A piece takes lines until it holds about this many bytes.
    static constexpr size_t kPieceBytes = 32 * 1024;

  private:
    struct Lines {
        std::string text;            // its lines, each followed by a line feed
        std::vector<uint32_t> ends;  // where each line's feed ends
    };
    struct Piece {
        size_t first = 0;      // the index of its first line
        size_t textSize = 0;   // of its plain text
        bool packed = false;   // its text is in `bytes`, else in `plain`
        QByteArray bytes;
        Lines plain;
    };
    // The piece holding the line at index.
    size_t PieceOf(size_t index) const;
    // The plain lines of a piece: its own, or those unpacked into the one
    // piece kept open.
    const Lines& Plain(size_t piece) const;
    Lines& PlainToChange(size_t piece);
    // Packs the piece kept open again when it was changed, and lets it go.
    void CloseUnpacked() const;
    static void Pack(Piece& piece, const std::string& text);

    // Unpacking and packing changes no line: the lines read alike.
    mutable std::vector<Piece> pieces_;
    mutable size_t unpacked_ = SIZE_MAX;  // the packed piece open in unpackedLines_
    mutable Lines unpackedLines_;
    mutable bool unpackedChanged_ = false;
    size_t size_ = 0;
};

}  // namespace gui
