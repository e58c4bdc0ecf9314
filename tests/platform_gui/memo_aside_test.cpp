// The lines a long log keeps aside: over many full pieces, read and replaced
// in any order, they read back as they were given.
#include "platform/gui/memo_aside.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using gui::AsideLines;
using Lines = std::vector<std::string>;

std::string Joined(const AsideLines& aside) {
    std::string text;
    aside.ForEachPiece([&](std::string_view piece) { text += piece; });
    return text;
}

std::string Joined(const Lines& lines) {
    std::string text;
    for (const auto& l : lines) text += l + "\n";
    return text;
}

// Lines of a run's log, some alike and some not, enough for a dozen pieces,
// with an empty line, a line longer than a piece, and Chinese text.
Lines RunLog() {
    Lines lines;
    for (int i = 0; i < 9000; ++i) {
        std::string l = std::to_string(i * 7) + " 数据添加成功";
        if (i % 97 == 0) l.clear();
        if (i % 13 == 0) l += " /歌曲/" + std::to_string(i * 2654435761u) + ".mpg";
        lines.push_back(l);
    }
    lines[4500] = std::string(AsideLines::kPieceBytes + 100, 'x');
    return lines;
}

void ExpectSame(const AsideLines& aside, const Lines& expected) {
    ASSERT_EQ(aside.Size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
        ASSERT_EQ(aside.At(i), expected[i]) << "line " << i;
    const std::string text = Joined(expected);
    EXPECT_EQ(aside.TextSize(), text.size());
    EXPECT_TRUE(Joined(aside) == text);
}

TEST(MemoAside, ManyPiecesReadBackInAnyOrder) {
    const Lines lines = RunLog();
    AsideLines aside;
    for (const auto& l : lines) aside.Append(l);
    ExpectSame(aside, lines);
    // From the end back and jumping between pieces, as the view reads.
    for (size_t i = lines.size(); i-- > 0;) ASSERT_EQ(aside.At(i), lines[i]) << "line " << i;
    for (size_t i : {8999u, 0u, 4500u, 1u, 8998u, 4499u})
        ASSERT_EQ(aside.At(i), lines[i]) << "line " << i;
}

// A failed group rewrites its lines from the newest back: longer, shorter,
// in packed pieces and in the newest, with reads in between; lines added
// afterwards follow them.
TEST(MemoAside, ReplacedLinesStayReplacedWhereverTheyAre) {
    Lines lines = RunLog();
    AsideLines aside;
    for (const auto& l : lines) aside.Append(l);
    const struct {
        size_t index;
        std::string text;
    } changes[] = {
        {8999, "last, now longer than it was before"},
        {8990, ""},
        {6000, "提交失败 " + std::string(300, 'y')},
        {5999, "shorter"},
        {4500, "no longer than a piece"},
        {0, "first line " + std::string(AsideLines::kPieceBytes, 'z')},
        {1, "1"},
    };
    for (const auto& c : changes) {
        aside.Set(c.index, c.text);
        lines[c.index] = c.text;
        ASSERT_EQ(aside.At(c.index), c.text);
        ASSERT_EQ(aside.At(c.index == 0 ? 1 : c.index - 1), lines[c.index == 0 ? 1 : c.index - 1]);
    }
    ExpectSame(aside, lines);
    for (int i = 0; i < 3000; ++i) {
        lines.push_back("more " + std::to_string(i));
        aside.Append(lines.back());
    }
    aside.Set(5999, "again");
    lines[5999] = "again";
    ExpectSame(aside, lines);

    aside.Clear();
    EXPECT_TRUE(aside.Empty());
    EXPECT_EQ(aside.TextSize(), 0u);
    aside.Append("after");
    ExpectSame(aside, Lines{"after"});
}

}  // namespace
