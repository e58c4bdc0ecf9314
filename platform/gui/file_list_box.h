#pragma once
// The song file list: a list box of one folder's normal files matching a
// ";"-separated wildcard mask (letter case ignored), or of entries given from
// a list; entries kept sorted without regard to letter case.
#include <QListWidget>
#include <string>
#include <vector>

#include "platform/file_list.h"

namespace gui {

class FileListBox : public QListWidget {
    Q_OBJECT
public:
    explicit FileListBox(QWidget* parent = nullptr);

    // Rows are this many pixels high (16 unless set).
    void SetItemHeight(int height);

    void SetMask(const std::string& mask);
    const std::string& Mask() const;
    // The folder of the last flat listing, with a trailing separator.
    const std::string& Directory() const;

    // The path operation: folder part becomes the list's folder (and the
    // process's current folder); the last part is a folder, a wildcard mask or
    // a file to select. Raises platform::Error with the platform's texts
    // ("File not found", "Invalid filename", "File access denied",
    // "I/O error %d", "Invalid file name - %s"); the list is then unchanged.
    void ApplyFilePath(const std::string& path);

    // Reads the folder again with the mask.
    void Update();

    // Replaces all entries with these, sorted in.
    void SetEntries(const std::vector<std::string>& entries);
    void ClearEntries();

    int Count() const;
    std::string Entry(int index) const;
    std::vector<std::string> Entries() const;
    // The selected entry's row, or -1.
    int ItemIndex() const;

private:
    void Show();

    platform::FileList model_;
};

}  // namespace gui
