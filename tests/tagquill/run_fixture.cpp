/*
 * Helpers shared by the run tests: the memo's lines, the exact log bytes expected for given lines,
 * and folder text without its trailing slash.
 */
#include "run_fixture.h"

#include "platform/gui/memo.h"
#include "platform/text.h"

namespace tagquill_test {

std::vector<std::string> RunTest::MemoLines() const { return form->Memo1->Lines(); }

std::string RunTest::LogBytes(const std::vector<std::string>& lines) {
    std::string bytes;
    for (const auto& line : lines) bytes += platform::Utf8ToCp936(line) + "\r\n";
    return bytes;
}

std::string RunTest::NoSlash(std::string folder) {
    // A lone "/" is kept, and only one trailing slash is dropped.
    if (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    return folder;
}

}  // namespace tagquill_test
