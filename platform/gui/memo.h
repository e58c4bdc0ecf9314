#pragma once
// A memo control: its logical lines (one per paragraph, whatever the width),
// saved to and loaded from code page 936 files with CR LF after every line.
// Every added line stays one line (its breaks show as marks, see
// memo_line.h), and each one added brings the caret after it and the view to
// the newest line, wherever the operator had scrolled; Tab moves the focus on
// rather than typing. While the memo has no focus, only the newest lines of
// a long log stay in the document; the older ones wait aside as compact text
// and come back in front of them as soon as the operator reaches for the
// memo (the focus, the mouse, a key), so a run's thousands of lines cost
// little.
#include <QPlainTextEdit>
#include <QString>
#include <string>
#include <vector>

#include "platform/gui/memo_aside.h"

namespace gui {

class Memo : public QPlainTextEdit {
    Q_OBJECT
  public:
    explicit Memo(QWidget* parent = nullptr);

    void Clear();
    void Add(const std::string& line);  // UTF-8, one line
    void SetLines(const std::vector<std::string>& lines);
    // Replaces the text of one line (0-based, counting every line of the
    // memo, also those waiting aside) and leaves the view where it is; an
    // index past the end changes nothing.
    void SetLine(int index, const std::string& line);
    // The lines as shown, marks included.
    std::vector<std::string> Lines() const;
    int Count() const;

    // Raises platform::FileCreateError when the file cannot be created, and
    // platform::Error "Stream write error" when writing into it fails.
    void SaveToFile(const std::string& path) const;
    // Raises platform::FileOpenError when the file cannot be read.
    void LoadFromFile(const std::string& path);

    // Lines kept in the document while the memo has no focus; the older
    // ones wait aside once the document holds twice as many.
    static constexpr int kKeptLines = 256;

  protected:
    bool event(QEvent* e) override;
    bool viewportEvent(QEvent* e) override;

  private:
    // Added lines wait here and go into the document together, before the
    // next event is processed or the lines are read; a line at a time costs
    // the document an edit each.
    void Flush();
    // Adds the text (of that many lines, the first break closing an open
    // last line when open) and keeps only the newest lines in the document.
    void KeepNewest(QString text, qsizetype added, bool open);
    // Puts the lines kept aside back in front of the document's.
    void Restore();

    QString pending_;  // each line followed by a break
    qsizetype pendingLines_ = 0;
    // Lines before the document's first one, as its blocks would hold them.
    AsideLines aside_;
    bool ownEdit_ = false;  // the memo itself changes the document
    bool flushPosted_ = false;
};

}  // namespace gui
