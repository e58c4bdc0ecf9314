#pragma once
// A memo control: its logical lines (one per paragraph, whatever the width),
// saved to and loaded from code page 936 files with CR LF after every line.
// Added lines bring the newest one into view, unless the operator has
// scrolled away from the end; Tab moves the focus on rather than typing.
#include <QPlainTextEdit>
#include <QString>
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

    // Raises platform::FileCreateError when the file cannot be created, and
    // platform::Error "Stream write error" when writing into it fails.
    void SaveToFile(const std::string& path) const;
    // Raises platform::FileOpenError when the file cannot be read.
    void LoadFromFile(const std::string& path);

  protected:
    bool event(QEvent* e) override;

  private:
    // Added lines wait here and go into the document together, before the
    // next event is processed or the lines are read; a line at a time costs
    // the document an edit each.
    void Flush();

    QString pending_;  // each line followed by a break
    bool flushPosted_ = false;
    // Where the memo last moved the view to (the scroll value).
    int followedAt_ = 0;
};

}  // namespace gui
