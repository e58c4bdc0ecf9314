/*
 * Unit tests of how a run splits each listed entry, forms new names and numbers, decides which
 * paths can be logged and undone, and words its log, result, summary and rollback lines. The split
 * and new-path cases use /ktv/ as the folder for bare names. The numbering tests feed
 * LargestIntegerText with texts and numbers and then read the next free number.
 */
#include "lyrabin/rules/run_entry.h"

#include <gtest/gtest.h>

namespace lyrabin {
namespace {

TEST(RunEntry, SplitsEntries) {
    struct Case {
        const char* entry;
        const char* folder;
        const char* name;
        const char* base;
        const char* extension;
        const char* songPath;
    };
    // A bare name takes the given folder, and the extension starts after the last dot of the name
    // alone, so a dot in a folder name such as v1.0 does not count.
    const Case cases[] = {
        {"c.mpg", "/ktv/", "c.mpg", "c", "mpg", "/ktv/c.mpg"},
        {"a.b.MPG", "/ktv/", "a.b.MPG", "a.b", "MPG", "/ktv/a.b.MPG"},
        {"/songs/sub/x.vob", "/songs/sub/", "x.vob", "x", "vob", "/songs/sub/x.vob"},
        {"/songs/v1.0/clip", "/songs/v1.0/", "clip", "clip", "", "/songs/v1.0/clip"},
        {"周杰伦.稻香.mp3", "/ktv/", "周杰伦.稻香.mp3", "周杰伦.稻香", "mp3", "/ktv/周杰伦.稻香.mp3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entry);
        auto e = SplitRunEntry(c.entry, "/ktv/");
        EXPECT_EQ(e.folder, c.folder);
        EXPECT_EQ(e.name, c.name);
        EXPECT_EQ(e.base, c.base);
        EXPECT_EQ(e.extension, c.extension);
        EXPECT_EQ(e.songPath, c.songPath);
    }
}

TEST(RunEntry, NewPathKeepsTheExtensionAsListed) {
    // The new path keeps the entry's folder and the extension's case and replaces only the base.
    EXPECT_EQ(NewSongPath(SplitRunEntry("a.b.MPG", "/ktv/"), "1235"), "/ktv/1235.MPG");
    EXPECT_EQ(NewSongPath(SplitRunEntry("/s/d/x.vob", "/ktv/"), "0042"), "/s/d/0042.vob");
    // A name without a dot gets no dot; one ending in a dot keeps it.
    EXPECT_EQ(NewSongPath(SplitRunEntry("clip", "/ktv/"), "7"), "/ktv/7");
    EXPECT_EQ(NewSongPath(SplitRunEntry("clip.", "/ktv/"), "7"), "/ktv/7.");
}

TEST(RunEntry, NewNumberTextPadsToWidthAndNeverCuts) {
    // The width is a minimum: shorter numbers get leading zeros, and longer ones are written in
    // full.
    EXPECT_EQ(NewNumberText(1235, 4), "1235");
    EXPECT_EQ(NewNumberText(7, 4), "0007");
    EXPECT_EQ(NewNumberText(1000, 3), "1000");
    EXPECT_EQ(NewNumberText(123456, 2), "123456");
    // NumberWidth counts the characters of the text once the surrounding blanks are dropped.
    EXPECT_EQ(NumberWidth(" 999 "), 3u);
    EXPECT_EQ(NumberWidth("1235"), 4u);
}

TEST(RunEntry, StartNumberComparesIntegersNotTexts) {
    struct Case {
        std::vector<std::string> values;
        int64_t start;
    };
    // The start is one past the largest value read as an integer, or 1 when nothing reads. Values
    // compare as numbers, so 1234 beats 999 whatever the order of the texts.
    const Case cases[] = {
        {{}, 1},
        {{"abc", "", "12x"}, 1},
        {{"999", "1234"}, 1235},
        {{"1234", "999", "abc"}, 1235},
        {{" 77", "$10"}, 78},           // leading blanks and hex read as integers
        {{"77 ", "5"}, 6},              // a trailing blank does not
        {{"-5", "-9"}, -4},
        {{"2147483647"}, 2147483648},  // no overflow past the 32-bit range
        {{"0"}, 1},
    };
    for (const auto& c : cases) {
        LargestIntegerText largest;
        for (const auto& v : c.values) largest.Offer(v);
        EXPECT_EQ(largest.StartNumber(), c.start) << testing::PrintToString(c.values);
    }
}

TEST(RunEntry, NumbersStoredAsNumbersCountByValue) {
    LargestIntegerText largest;
    // Of the stored numbers, neither 99999.5 nor 3e12 raises the start above 1235, and the text 77
    // is lower, so 1234 decides.
    for (double v : {1234.0, 99999.5, 3e12, -1.0}) largest.OfferNumber(v);
    largest.Offer("77");
    EXPECT_EQ(largest.StartNumber(), 1235);
    LargestIntegerText none;
    none.OfferNumber(0.25);
    // A fractional number alone counts as nothing read, which gives 1.
    EXPECT_EQ(none.StartNumber(), 1);
}

TEST(RunEntry, PathsThatTheLogsGiveBackUnchanged) {
    struct Case {
        std::string path;
        bool roundTrips;
    };
    // A path round-trips only if it is valid UTF-8, is not empty, has no line breaks, no control
    // other than tab, no spaced arrow and no blank at either end.
    const Case cases[] = {
        {"/ktv/歌曲 一.mpg", true},
        {"/ktv/a\tb.mpg", true},
        {"/ktv/\xB8\xE8.mpg", false},  // code page 936 bytes, not UTF-8
        {"/ktv/\xC0\xAF.mpg", false},  // an overlong "/"
        {"/ktv/\xED\xA0\x80.mpg", false},  // a surrogate
        {"/ktv/a\nb.mpg", false},
        {"/ktv/a\rb.mpg", false},
        {"/ktv/a --> b.mpg", false},
        {"/ktv/a-->b.mpg", true},
        {"/ktv/a.mpg ", false},
        {" /ktv/a.mpg", false},
        {"/ktv/a.mpg\x01", false},
        {"/ktv/\xF0\x9F\x8E\xA4.mpg", true},  // beyond the code page's own set, kept by GB18030
        {"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RoundTripsThroughLogs(c.path), c.roundTrips) << testing::PrintToString(c.path);
}

// The whole line the run writes for a rename must split back into its two
// paths, also where each path alone would read back.
TEST(RunEntry, RenameLinesThatTheUndoSplitsBackIntoTheSamePaths) {
    struct Case {
        std::string newPath;
        std::string songPath;
        bool roundTrips;
    };
    // The whole line newPath --> songPath must split at its first spaced arrow back into the same
    // two paths, which must be absolute, in one folder, and each able to round-trip alone.
    const Case cases[] = {
        {"/ktv/1235.mpg", "/ktv/c.mpg", true},
        {"/ktv/歌/1235.mpg", "/ktv/歌/老 歌.mpg", true},
        {"/ktv/00123. -->", "/ktv/. -->", false},  // splits at the name's arrow
        {"/ktv/1235", "/ktv/a -->", true},  // the former path ends the line
        {"/ktv/1235.mpg", "/ktv/a --> b.mpg", false},
        {"/ktv/1235.mpg", "/ktv/a-->.mpg", true},
        {"/ktv/1235.mpg", "/ktv/a ->", true},
        {"/ktv/1235.mpg", "/ktv/a\nb.mpg", false},
        {"/ktv/1235.mpg ", "/ktv/c.mpg", false},
        {"/ktv/1235.mpg", "/ktv/\xB8\xE8.mpg", false},
        {"ktv/1235.mpg", "ktv/c.mpg", false},  // relative: the undo would not take it
        {"/ktv/1235.mpg", "/ktv/sub/c.mpg", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RenameRoundTrips(c.newPath, c.songPath), c.roundTrips)
            << testing::PrintToString(RenameRollbackLine(c.newPath, c.songPath));
}

TEST(RunEntry, PathsShownInTheLogStayOneLine) {
    // Line breaks and bytes that are not valid UTF-8 each become one U+FFFD per byte, so a shown
    // path never breaks the log line.
    EXPECT_EQ(ShownInLog("/ktv/歌.mpg"), "/ktv/歌.mpg");
    EXPECT_EQ(ShownInLog("/ktv/a\nb\r.mpg"), "/ktv/a\uFFFDb\uFFFD.mpg");
    EXPECT_EQ(ShownInLog("/ktv/\xB8\xE8.mpg"), "/ktv/\uFFFD\uFFFD.mpg");
    EXPECT_EQ(ShownInLog("/ktv/\xE6\xAD"), "/ktv/\uFFFD\uFFFD");  // cut character
}

TEST(RunEntry, LinesOfLostRowsAndOfLogsThatCannotBeWritten) {
    // The three endings tell whether the file was never renamed, was renamed back, or still
    // carries the new name; only the last prints that new name.
    EXPECT_EQ(CommitFailedLine("/ktv/c.mpg", "", LostRowFile::NotRenamed),
              "/ktv/c.mpg 数据未能写入数据库，数据添加失败。");
    EXPECT_EQ(CommitFailedLine("/ktv/c.mpg", "/ktv/1.mpg", LostRowFile::MovedBack),
              "/ktv/c.mpg 数据未能写入数据库，数据添加失败。已恢复原文件名。");
    EXPECT_EQ(CommitFailedLine("/ktv/c.mpg", "/ktv/1.mpg", LostRowFile::StillRenamed),
              "/ktv/c.mpg 数据未能写入数据库，数据添加失败。文件仍为新名：/ktv/1.mpg");
    // The message parts are joined with CR LF, with the failing log's path first and the stream
    // error last.
    EXPECT_EQ(LogWriteFailedMessage("/p/rollback_db.txt", "Stream write error"),
              "日志文件写入失败：/p/rollback_db.txt\r\n撤消记录可能不完整。\r\nStream write error");
}

TEST(RunEntry, ResultLines) {
    EXPECT_EQ(ResultLine(FileOutcome::SongAdded, "1235"), "1235 数据添加成功");
    EXPECT_EQ(ResultLine(FileOutcome::NoNumber, "/ktv/a.mpg"),
              "/ktv/a.mpg  无法读取到歌曲编号，操作失败。");
    EXPECT_EQ(ResultLine(FileOutcome::NoWebRecord, "/ktv/b.mpg"),
              "/ktv/b.mpg 网络数据库无此数据，数据添加失败。");
    EXPECT_EQ(ResultLine(FileOutcome::NoLocalRecord, "/ktv/b.mpg"),
              "/ktv/b.mpg 本地数据库无此数据，数据添加失败。");
    // RenameFailed alone takes the extra paths, printed as from --> to after the entry.
    EXPECT_EQ(ResultLine(FileOutcome::RenameFailed, "/ktv/c.mpg", "/ktv/c.mpg", "/ktv/1235.mpg"),
              "/ktv/c.mpg 更名失败：/ktv/c.mpg --> /ktv/1235.mpg");
}

TEST(RunEntry, SummaryAndRollbackLines) {
    RunCounters c;
    // These five outcomes count as one added, one rename failure, and three without a record: no
    // number and both kinds of missing record.
    for (auto o : {FileOutcome::NoNumber, FileOutcome::NoLocalRecord, FileOutcome::SongAdded,
                   FileOutcome::RenameFailed, FileOutcome::NoWebRecord})
        c.Count(o);
    EXPECT_EQ(SummaryLine(c), "操作完成，操作总数：5, 成功数：1,更名失败数：1,无记录数：3");
    EXPECT_EQ(SummaryLine(RunCounters{}), "操作完成，操作总数：0, 成功数：0,更名失败数：0,无记录数：0");
    EXPECT_EQ(RenameRollbackLine("/ktv/1235.mpg", "/ktv/c.mpg"), "/ktv/1235.mpg --> /ktv/c.mpg");
    // The row line puts bh in double quotes, the form that QuotedBhValue in the rollback rules
    // reads back.
    EXPECT_EQ(RowRollbackLine("1235"), "delete from song where bh=\"1235\"");
}

}  // namespace
}  // namespace lyrabin
