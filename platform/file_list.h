#pragma once
// The model of a file list box: one folder's normal files that match a
// ";"-separated wildcard mask, or entries given from a list; entries kept
// sorted in the list's order. The list's folder is the process's current
// folder. Texts are UTF-8.
//
// The folder is read when it is first asked for its entries after its folder
// or mask changed or a re-read was asked for, so a path operation followed by
// a re-read reads the folder once.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// "*" matches any run of characters, "?" one character, whatever the name
// holds at that place; letter case ignored.
bool MatchesWildcard(const std::string& name, const std::string& pattern);

// True when name matches one of the ";"-separated patterns; an empty pattern
// matches nothing.
bool MatchesMask(const std::string& name, const std::string& mask);

// Orders texts without regard to ASCII letter case, then by their bytes.
bool LessIgnoringCase(std::string_view a, std::string_view b);

class NameBlock;

// Puts entries into the list's order.
using SortEntries = std::function<void(NameBlock&)>;
// Runs the work of a listing (the read of the folder and the sort, which touch
// nothing but their own data) and returns once it is done; it may run it
// beside the caller while the window processes events.
using RunListingWork = std::function<void(const std::function<void()>& work)>;

// Names kept in one block of text, each followed by a NUL, with where each
// one begins: a name costs its bytes and five more, not a string of its own.
class NameBlock {
  public:
    NameBlock() = default;
    explicit NameBlock(const std::vector<std::string>& names);
    size_t Size() const { return starts_.size(); }
    // The name at index, below Size().
    std::string_view At(size_t index) const {
        const size_t end = index + 1 < starts_.size() ? starts_[index + 1] : text_.size();
        return std::string_view(text_).substr(starts_[index], end - 1 - starts_[index]);
    }
    std::vector<std::string> All() const;
    // The index of the first entry equal to name, or -1.
    int Find(std::string_view name) const;
    void Append(std::string_view name);
    // The same names in another order: order[i] is the index of the name
    // that goes to place i.
    NameBlock Reordered(const uint32_t* order) const;

  private:
    std::string text_;
    std::vector<uint32_t> starts_;
};

class FileList {
  public:
    // Starts in the process's current folder, with mask "*.*"; sorts with
    // LessIgnoringCase unless given another order, and does the work of a
    // listing in place unless given a runner.
    explicit FileList(SortEntries sort = {}, RunListingWork run = {});

    // A new mask re-reads the folder.
    void SetMask(const std::string& mask);
    const std::string& Mask() const { return mask_; }
    // With a trailing separator.
    const std::string& Directory() const { return folder_; }

    // The path operation. The folder part becomes the folder (and the current
    // folder); the last part is a folder to enter, a wildcard mask, or a file
    // to select, whose name becomes the mask when the mask does not show it.
    // Raises platform::Error ("File not found", "Invalid filename",
    // "File access denied", "I/O error %d", "Invalid file name - %s") and
    // then leaves folder, mask and entries as they were.
    void ApplyFilePath(const std::string& path);

    // Reads the folder again; the selected name stays selected when listed.
    void Update();

    // True while a read is due; the next question for the entries does it.
    bool ReadDue() const { return readDue_; }

    void SetEntries(std::vector<std::string> entries);
    void Clear();

    std::vector<std::string> Entries() const;
    // The entry at index; raises std::out_of_range past the end.
    std::string_view Entry(size_t index) const;
    int Count() const;
    // The entries as they stand, without a due read.
    const NameBlock& Listed() const { return entries_; }
    int ItemIndex() const;
    void SetItemIndex(int index);
    // The selected entry, or empty.
    std::string FileName() const;

  private:
    void ReadWhenDue() const;
    void Sort(NameBlock& entries) const;
    void Run(const std::function<void()>& work) const;
    void Select(const std::string& name) const;

    SortEntries sort_;
    RunListingWork run_;
    std::string folder_;
    std::string mask_ = "*.*";
    // The entries, the selection and a due read change when a read is done,
    // which may happen when the entries are asked for.
    mutable NameBlock entries_;
    mutable int itemIndex_ = -1;
    mutable bool readDue_ = false;
    mutable std::string selectAfterRead_;
};

// The bare names of folder's normal files (not hidden, regular after
// following a link) that match mask, in the order the folder holds them.
NameBlock ReadFolderNames(const std::string& folder, const std::string& mask);

// The text of the I/O error for a system error code.
std::string IoErrorText(int err);

}  // namespace platform
