/*
 * Tests the texts a run shows: the local time text for a file's last-write time, the result line
 * for each file, the summary and closing message, and the site link caption. Each time case sets
 * its own zone through TzGuard. The offset used is the one in force at the given now, not at the
 * file's time.
 */
#include <gtest/gtest.h>

#include <limits>

#include "tagquill/rules/run_lines.h"
#include "tagquill/rules/site_link.h"
#include "tagquill/rules/time_text.h"
#include "tz_guard.h"

namespace tagquill {
namespace {

using Clock = std::chrono::system_clock;

// Turns whole seconds since the epoch into a clock time point.
Clock::time_point At(int64_t sec) { return Clock::time_point(std::chrono::seconds(sec)); }

TEST(WriterTimeText, LocalTimeWithTheOffsetInForceNow) {
    struct Case {
        const char* tz;
        int64_t fileSec;
        int64_t fileNsec;
        int64_t nowSec;
        const char* text;
    };
    // Berlin 1341144000 is 12:00 UTC on 1 July. With now in January the offset is +1, giving
    // 13:00. With now in July it is +2, giving 14:00.
    const Case cases[] = {
        // 2012-05-03 06:07:09 UTC
        {"Asia/Shanghai", 1336025229, 0, 1336025229, "2012/05/03,14:07:09"},
        // fractions of a second are cut, never rounded up
        {"Asia/Shanghai", 1336025229, 999999999, 1336025229, "2012/05/03,14:07:09"},
        // a summer file seen in winter takes the winter offset, and the other way round
        {"Europe/Berlin", 1341144000, 0, 1326628800, "2012/07/01,13:00:00"},
        {"Europe/Berlin", 1341144000, 0, 1341144000, "2012/07/01,14:00:00"},
        {"Europe/Berlin", 1326628800, 0, 1341144000, "2012/01/15,14:00:00"},
        // crossing into a new year, and a time past the 32-bit seconds
        {"Asia/Shanghai", 1356969600, 0, 1336025229, "2013/01/01,00:00:00"},
        {"UTC", 2147483648, 0, 1336025229, "2038/01/19,03:14:08"},
        {"America/New_York", 951868799, 0, 951868799, "2000/02/29,18:59:59"},
    };
    for (const auto& c : cases) {
        // Scoped to one iteration, so each case runs in its own zone, and the zone is put back
        // after the loop.
        tagquill_test::TzGuard tz(c.tz);
        EXPECT_EQ(FileTimeText({c.fileSec, c.fileNsec}, At(c.nowSec)), c.text) << c.tz;
    }
}

// Times the four-digit year cannot show, tmpfs keeps them all.
TEST(WriterTimeText, TimesOutsideTheFourDigitYearsGiveAnEmptyText) {
    constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
    constexpr int64_t kMin = std::numeric_limits<int64_t>::min();
    struct Case {
        const char* what;
        const char* tz;
        int64_t fileSec;
        const char* text;
    };
    const Case cases[] = {
        {"64-bit limit, east of UTC", "Asia/Shanghai", kMax, ""},
        {"64-bit limit, west of UTC", "America/New_York", kMin, ""},
        {"last second the calendar fields hold", "UTC", 67768036191676799, ""},
        {"year past 2^31", "Asia/Shanghai", 67768036191676800, ""},
        {"year 10000", "UTC", 253402300800, ""},
        {"last second of 9999", "UTC", 253402300799, "9999/12/31,23:59:59"},
        {"first second of year 1", "UTC", -62135596800, "0001/01/01,00:00:00"},
        {"before year 1", "UTC", -62135596801, ""},
        {"before 1970", "Asia/Shanghai", -1, "1970/01/01,07:59:59"},
    };
    for (const auto& c : cases) {
        tagquill_test::TzGuard tz(c.tz);
        // Every case passes 999999999 nanoseconds. So "before 1970" shows the cut second 07:59:59,
        // never a rounded-up 08:00:00.
        EXPECT_EQ(FileTimeText({c.fileSec, 999999999}, At(1336025229)), c.text) << c.what;
    }
}

TEST(WriterRunTexts, ResultLines) {
    // The name, three blanks, "ID:" and the number text, two blanks, then the outcome text with
    // the time appended.
    EXPECT_EQ(ResultLine("12345.mpg", "000012345", WriteSucceeded("2012/05/03,14:07:09")),
              "12345.mpg   ID:000012345  写入成功！2012/05/03,14:07:09");
    // An empty number text still keeps the "ID:" label.
    EXPECT_EQ(ResultLine("a.mpg", "", kWriteFailed), "a.mpg   ID:  写入失败。");
}

TEST(WriterRunTexts, SummaryAndClosingMessage) {
    EXPECT_EQ(SummaryLine(0, 0), "文件总数：0,写入成功：0,写入失败：0");
    // Failures are total minus successes: 12 and 9 give 3.
    EXPECT_EQ(SummaryLine(12, 9), "文件总数：12,写入成功：9,写入失败：3");
    // A carriage return separates the completion text from the summary.
    EXPECT_EQ(ClosingMessage(12, 9), "写入操作完成！\r文件总数：12,写入成功：9,写入失败：3");
}

TEST(WriterSiteLink, CaptionShowsTheHostName) {
    const std::pair<const char*, const char*> cases[] = {
        {"http://www.tessavine.example", "Tessavine  www.tessavine.example"},
        {"https://a.example/path?q=1", "Tessavine  a.example"},
        {"http://b.example:8080/", "Tessavine  b.example"},
        {"c.example", "Tessavine  c.example"},
    };
    // Only the host is kept: scheme, port, path and query are dropped, and a bare host passes as
    // is.
    for (const auto& [url, caption] : cases) EXPECT_EQ(SiteLinkCaption(url), caption) << url;
}

}  // namespace
}  // namespace tagquill
