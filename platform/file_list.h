#pragma once
// The model of a file list box: one folder's normal files that match a
// ";"-separated wildcard mask, or entries given from a list; entries kept
// sorted without regard to letter case. The list's folder is the process's
// current folder. Texts are UTF-8.
#include <string>
#include <vector>

namespace platform {

// "*" matches any run of characters, "?" one character; letter case ignored.
bool MatchesWildcard(const std::string& name, const std::string& pattern);

// True when name matches one of the ";"-separated patterns; an empty pattern
// matches nothing.
bool MatchesMask(const std::string& name, const std::string& mask);

// Orders texts without regard to letter case.
bool LessIgnoringCase(const std::string& a, const std::string& b);

class FileList {
public:
    // Starts in the process's current folder, with mask "*.*".
    FileList();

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

    void SetEntries(std::vector<std::string> entries);
    void Clear();

    const std::vector<std::string>& Entries() const { return entries_; }
    int Count() const { return static_cast<int>(entries_.size()); }
    int ItemIndex() const { return itemIndex_; }
    void SetItemIndex(int index);
    // The selected entry, or empty.
    std::string FileName() const;

private:
    std::vector<std::string> Read(const std::string& folder, const std::string& mask) const;
    void Select(const std::string& name);

    std::string folder_;
    std::string mask_ = "*.*";
    std::vector<std::string> entries_;
    int itemIndex_ = -1;
};

// The text of the I/O error for a system error code.
std::string IoErrorText(int err);

}  // namespace platform
