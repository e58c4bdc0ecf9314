// The short date for any date fields and any time point: a text, or an
// empty one when no calendar day fits, never undefined behaviour.
#include <fuzzer/FuzzedDataProvider.h>

#include <chrono>
#include <clocale>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <string>

#include "check.h"
#include "lyrabin/rules/short_date.h"

namespace {

// Date formats that locales give (LC_TIME's D_FMT).
const char* const kFormats[] = {"%m/%d/%Y", "%m/%d/%y", "%d.%m.%Y", "%Y-%m-%d", "%Y年%m月%d日",
                                "%d/%m/%Y", "%e %b %Y", "%a %d %b %Y", "%F", "%D", "%x", ""};
const char* const kLocales[] = {"C", "POSIX", "C.UTF-8", "", "en_US.UTF-8", "zh_CN.UTF-8"};

bool InRange(int v, int low, int high) { return v >= low && v <= high; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider in(data, size);
    std::tm date{};
    date.tm_year = in.ConsumeIntegral<int>();
    date.tm_mon = in.ConsumeBool() ? in.ConsumeIntegralInRange(0, 11) : in.ConsumeIntegral<int>();
    date.tm_mday = in.ConsumeBool() ? in.ConsumeIntegralInRange(1, 31) : in.ConsumeIntegral<int>();
    date.tm_wday = in.ConsumeIntegralInRange(0, 6);
    date.tm_yday = in.ConsumeIntegralInRange(0, 365);
    const char* locale = in.PickValueInArray(kLocales);
    const char* format = in.PickValueInArray(kFormats);
    int64_t ticks = in.ConsumeIntegral<int64_t>();

    std::string text = lyrabin::ShortDateText(date, locale, format);
    bool day = date.tm_year <= INT32_MAX - 1900 && InRange(date.tm_mon, 0, 11) &&
               InRange(date.tm_mday, 1, 31);
    FUZZ_CHECK(day || text.empty());
    FUZZ_CHECK(!day || std::string(locale).rfind("C", 0) != 0 || !text.empty());

    std::chrono::system_clock::time_point when{std::chrono::system_clock::duration(ticks)};
    std::string local = lyrabin::ShortDateText(when);
    FUZZ_CHECK(!local.empty());  // the clock's whole range has dates
    return 0;
}
