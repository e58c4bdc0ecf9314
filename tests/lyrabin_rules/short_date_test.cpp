/*
 * Checks ShortDateText, which turns a broken-down date into short text. For the C-like locale
 * names, the empty name among them, the result is year/month/day with no zero padding, and the
 * format argument plays no part. Other locales apply the format they are given. A field outside
 * its range gives empty text, while a year that fits an int is written in full. The time-point
 * overload is checked under a fixed zone and LC_TIME, and it takes the local date.
 */
#include "lyrabin/rules/short_date.h"

#include <gtest/gtest.h>

#include <climits>
#include <clocale>
#include <string>

#include "support/tz_guard.h"

namespace {

using lyrabin::ShortDateText;

// Only the date fields are set. tm_year counts from 1900 and tm_mon from 0, so Day(2026, 3, 5)
// holds 126, 2 and 5. Every other field, tm_wday and tm_yday among them, stays zero.
std::tm Day(int year, int month, int day) {
    std::tm t{};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    return t;
}

TEST(ShortDate, PosixLocalesGiveYearMonthDayWithoutPadding) {
    // The format "%m/%d/%y" would give "03/05/26", so "2026/3/5" shows that these names do not use
    // it.
    for (const char* name : {"C", "POSIX", "C.UTF-8", "C.utf8", ""})
        EXPECT_EQ(ShortDateText(Day(2026, 3, 5), name, "%m/%d/%y"), "2026/3/5") << name;
    EXPECT_EQ(ShortDateText(Day(2026, 12, 25), "C", "%m/%d/%y"), "2026/12/25");
}

TEST(ShortDate, OtherLocalesUseTheirDateFormat) {
    EXPECT_EQ(ShortDateText(Day(2026, 3, 5), "en_US.UTF-8", "%m/%d/%Y"), "03/05/2026");
    EXPECT_EQ(ShortDateText(Day(2026, 3, 5), "de_DE.UTF-8", "%d.%m.%Y"), "05.03.2026");
    EXPECT_EQ(ShortDateText(Day(2026, 3, 5), "zh_CN.UTF-8", "%Y年%m月%d日"), "2026年03月05日");
}

TEST(ShortDate, DatesOutOfRangeGiveAnEmptyText) {
    struct Case {
        const char* what;
        std::tm date;
    };
    // Each case starts from a valid 5 March 2026 and changes one field, so an empty text can only
    // come from that field.
    auto with = [](auto change) {
        std::tm t = Day(2026, 3, 5);
        change(t);
        return t;
    };
    const Case cases[] = {
        {"year past an int", with([](std::tm& t) { t.tm_year = INT_MAX; })},
        {"first year past an int", with([](std::tm& t) { t.tm_year = INT_MAX - 1899; })},
        {"month 13", with([](std::tm& t) { t.tm_mon = 12; })},
        {"month below 1", with([](std::tm& t) { t.tm_mon = INT_MIN; })},
        {"day 0", with([](std::tm& t) { t.tm_mday = 0; })},
        {"day past 31", with([](std::tm& t) { t.tm_mday = INT_MAX; })},
        {"week day 7", with([](std::tm& t) { t.tm_wday = 7; })},
        {"year day 366", with([](std::tm& t) { t.tm_yday = 366; })},
    };
    // The C path with an empty format and a formatting locale must both refuse each date, so the
    // range check holds on both routes.
    for (const Case& c : cases) {
        EXPECT_EQ(ShortDateText(c.date, "C", ""), "") << c.what;
        EXPECT_EQ(ShortDateText(c.date, "en_US.UTF-8", "%d %b %Y %a %j"), "") << c.what;
    }
}

// INT_MAX - 1900 plus 1900 is exactly INT_MAX, one less than the "first year past an int" case
// above. INT_MIN plus 1900 is -2147481748, which is still an int.
TEST(ShortDate, ExtremeYearsThatFitAreWrittenInFull) {
    std::tm last = Day(2026, 12, 31);
    last.tm_year = INT_MAX - 1900;
    EXPECT_EQ(ShortDateText(last, "C", ""), "2147483647/12/31");
    EXPECT_EQ(ShortDateText(last, "de_DE.UTF-8", "%d.%m.%Y"), "31.12.2147483647");
    std::tm early = Day(2026, 1, 1);
    early.tm_year = INT_MIN;
    EXPECT_EQ(ShortDateText(early, "C", ""), "-2147481748/1/1");
}

TEST(ShortDate, TimePointsAtTheClockEndsGiveTheirLocalDate) {
    test_support::TzGuard tz("Asia/Shanghai");
    test_support::LocaleGuard locale(LC_TIME, "C");
    using std::chrono::system_clock;
    // The clock's range ends in 1677 and 2262 (UTC); Shanghai is ahead.
    EXPECT_EQ(ShortDateText(system_clock::time_point::max()), "2262/4/12");
    EXPECT_EQ(ShortDateText(system_clock::time_point::min()), "1677/9/21");
}

TEST(ShortDate, TakesTheLocalDateOfTheTimePoint) {
    // 2026-03-04 16:30 UTC is already 5 March in Shanghai.
    test_support::TzGuard tz("Asia/Shanghai");
    test_support::LocaleGuard locale(LC_TIME, "C");
    std::tm utc = Day(2026, 3, 4);
    utc.tm_hour = 16;
    utc.tm_min = 30;
    // timegm reads the fields as UTC whatever zone is set above, so only the conversion inside
    // ShortDateText depends on Shanghai.
    auto when = std::chrono::system_clock::from_time_t(timegm(&utc));
    EXPECT_EQ(ShortDateText(when), "2026/3/5");
}

}  // namespace
