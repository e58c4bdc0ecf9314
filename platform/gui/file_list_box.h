#pragma once
// The song file list: a list box of one folder's normal files matching a
// ";"-separated wildcard mask (letter case ignored), or of entries given from
// a list; entries kept sorted in the list's order (list_order.h).
//
// After its folder or mask changed or a re-read was asked for, the list reads
// its folder when control is back in the event loop, or when it is asked for
// its entries before; a list never listed reads when it first shows or is
// asked. The rows are a view of the entries, so filling the list costs no
// work per entry.
#include <QListView>
#include <functional>
#include <string>
#include <vector>

#include "platform/file_list.h"

namespace gui {

class FileListRows;

class FileListBox : public QListView {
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
    // a file to select. Raises platform::Error with the list's own texts
    // ("File not found", "Invalid filename", "File access denied",
    // "I/O error %d", "Invalid file name - %s"); the list is then unchanged.
    void ApplyFilePath(const std::string& path);

    // Reads the folder again with the mask.
    void Update();

    // Does a due read now; a long sort calls letEventsThrough meanwhile.
    void ReadNow(const std::function<void()>& letEventsThrough = {});

    // Replaces all entries with these, sorted in; a long sort calls
    // letEventsThrough meanwhile.
    void SetEntries(std::vector<std::string> entries,
                    const std::function<void()>& letEventsThrough = {});
    void ClearEntries();

    int Count() const;
    std::string Entry(int index) const;
    std::vector<std::string> Entries() const;
    // The selected entry's row, or -1.
    int ItemIndex() const;

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    void ShowRows();
    void ReadSoon();

    std::function<void()> letEventsThrough_;
    bool listed_ = false;  // read or given entries at least once
    platform::FileList model_;
    FileListRows* rows_;
};

}  // namespace gui
