// Lines of any bytes added to the log memo: as many lines come back as were
// added, each one line without a break, a well-formed line shown as it was
// with its breaks marked; replacing one line changes that line only,
// wherever the memo keeps it (in its document or aside), and the lines
// brought back into the document are the same.
//
// Input: a byte of flags, two bytes of the index to replace, then lines,
// each a length byte and that many bytes.
#include <QApplication>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QTextBlock>
#include <QTextDocument>
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "check.h"
#include "utf8_model.h"
#include "platform/gui/memo.h"

namespace {

using fuzz_model::IsUtf8;
using fuzz_model::Utf8SequenceAt;

bool IsBreak(std::string_view c) {
    return c == "\n" || c == "\r" || c == "\u2028" || c == "\u2029" || c == "\uFDD0" ||
           c == "\uFDD1";
}

bool HasBreak(std::string_view s) {
    for (size_t i = 0; i < s.size();) {
        const size_t n = std::max<size_t>(1, Utf8SequenceAt(s, i));
        if (IsBreak(s.substr(i, n))) return true;
        i += n;
    }
    return false;
}

// A well-formed line as the memo shows it: each break a U+FFFD.
std::string Shown(std::string_view s) {
    std::string out;
    for (size_t i = 0; i < s.size();) {
        const size_t n = Utf8SequenceAt(s, i);
        const std::string_view c = s.substr(i, n);
        out += IsBreak(c) ? std::string_view("\uFFFD") : c;
        i += n;
    }
    return out;
}

void CheckLine(const std::string& shown, const std::string& added) {
    FUZZ_CHECK(IsUtf8(shown));
    FUZZ_CHECK(!HasBreak(shown));
    if (IsUtf8(added)) FUZZ_CHECK(shown == Shown(added));
}

gui::Memo& TheMemo() {
    static int argc = 1;
    static char name[] = "fuzz_memo_lines";
    static char* argv[] = {name, nullptr};
    if (!QCoreApplication::instance()) {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        new QApplication(argc, argv);
    }
    static auto* memo = new gui::Memo;
    return *memo;
}

}  // namespace

// The font library keeps what it loads once for good.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig\n"; }

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // Fonts are loaded before the first input, not during it.
    gui::Memo& memo = TheMemo();
    memo.Add("warm");
    memo.Lines();
    memo.Clear();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 3) return 0;
    const unsigned flags = data[0];
    const size_t index = static_cast<size_t>(data[1]) << 8 | data[2];
    std::vector<std::string> lines;
    for (size_t i = 3; i < size;) {
        const size_t n = std::min<size_t>(data[i], size - i - 1);
        lines.emplace_back(reinterpret_cast<const char*>(data + i + 1), n);
        i += 1 + n;
    }
    if (lines.empty()) return 0;
    // Repeated past what the document keeps, so that lines wait aside.
    std::vector<std::string> added = lines;
    if (flags & 1)
        while (added.size() < 3 * gui::Memo::kKeptLines + 1)
            added.insert(added.end(), lines.begin(), lines.end());
    const size_t batches[] = {0, 1, 37, 300};
    const size_t batch = batches[(flags >> 1) & 3];

    gui::Memo& memo = TheMemo();
    memo.Clear();
    for (size_t i = 0; i < added.size(); ++i) {
        memo.Add(added[i]);
        if (batch && i % batch == batch - 1) QCoreApplication::processEvents();
    }
    QCoreApplication::processEvents();
    std::vector<std::string> shown = memo.Lines();
    FUZZ_CHECK(shown.size() == added.size());
    FUZZ_CHECK(memo.Count() == static_cast<int>(added.size()));
    FUZZ_CHECK(memo.document()->blockCount() <= static_cast<int>(added.size()) + 1);
    for (size_t i = 0; i < added.size(); ++i) CheckLine(shown[i], added[i]);

    // The replacement: one of the input's lines, at an index that may lie
    // past the end.
    if (flags & 8) {
        // A key brings the lines aside back into the document first.
        QKeyEvent key(QEvent::KeyPress, Qt::Key_Shift, Qt::NoModifier);
        QCoreApplication::sendEvent(&memo, &key);
    }
    const std::string& replacement = lines[index % lines.size()];
    const size_t at = index % (added.size() + 2);
    memo.SetLine(static_cast<int>(at), replacement);
    const std::vector<std::string> after = memo.Lines();
    FUZZ_CHECK(after.size() == added.size());
    for (size_t i = 0; i < added.size(); ++i) {
        if (i == at)
            CheckLine(after[i], replacement);
        else
            FUZZ_CHECK(after[i] == shown[i]);
    }

    // Brought back, the document holds every line once, each one block.
    QKeyEvent key(QEvent::KeyPress, Qt::Key_Shift, Qt::NoModifier);
    QCoreApplication::sendEvent(&memo, &key);
    FUZZ_CHECK(memo.document()->blockCount() == static_cast<int>(added.size()) + 1);
    QTextBlock block = memo.document()->begin();
    for (const auto& line : after) {
        FUZZ_CHECK(block.text().toStdString() == line);
        block = block.next();
    }
    return 0;
}
