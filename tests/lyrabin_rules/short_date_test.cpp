#include "lyrabin/rules/short_date.h"

#include <gtest/gtest.h>

#include <clocale>

namespace {

using lyrabin::ShortDateText;

std::tm Day(int year, int month, int day) {
    std::tm t{};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    return t;
}

TEST(ShortDate, PosixLocalesGiveYearMonthDayWithoutPadding) {
    for (const char* name : {"C", "POSIX", "C.UTF-8", "C.utf8", ""})
        EXPECT_EQ(ShortDateText(Day(2026, 3, 5), name, "%m/%d/%y"), "2026/3/5") << name;
    EXPECT_EQ(ShortDateText(Day(2026, 12, 25), "C", "%m/%d/%y"), "2026/12/25");
}

TEST(ShortDate, OtherLocalesUseTheirDateFormat) {
    EXPECT_EQ(ShortDateText(Day(2026, 3, 5), "en_US.UTF-8", "%m/%d/%Y"), "03/05/2026");
    EXPECT_EQ(ShortDateText(Day(2026, 3, 5), "de_DE.UTF-8", "%d.%m.%Y"), "05.03.2026");
    EXPECT_EQ(ShortDateText(Day(2026, 3, 5), "zh_CN.UTF-8", "%Y年%m月%d日"), "2026年03月05日");
}

TEST(ShortDate, TakesTheLocalDateOfTheTimePoint) {
    // 2026-03-04 16:30 UTC is already 5 March in Shanghai, where the tests run.
    ASSERT_STREQ(std::getenv("TZ") ? std::getenv("TZ") : "", "Asia/Shanghai");
    std::setlocale(LC_TIME, "C");
    std::tm utc = Day(2026, 3, 4);
    utc.tm_hour = 16;
    utc.tm_min = 30;
    auto when = std::chrono::system_clock::from_time_t(timegm(&utc));
    EXPECT_EQ(ShortDateText(when), "2026/3/5");
}

}  // namespace
