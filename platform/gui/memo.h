#pragma once
// A memo control: its logical lines (one per paragraph, whatever the width),
// saved to and loaded from code page 936 files with CR LF after every line.
#include <QPlainTextEdit>
#include <string>
#include <vector>

namespace gui {

class Memo : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit Memo(QWidget* parent = nullptr);

    void Clear();
    void Add(const std::string& line);  // UTF-8, one line
    void SetLines(const std::vector<std::string>& lines);
    std::vector<std::string> Lines() const;
    int Count() const;

    // Raises platform::FileCreateError when the file cannot be created.
    void SaveToFile(const std::string& path) const;
    // Raises platform::FileOpenError when the file cannot be read.
    void LoadFromFile(const std::string& path);
};

}  // namespace gui
