// The short date for any date fields and any time point: a text, or an
// empty one when no calendar day fits, never undefined behaviour; for a year
// of four digits, the text a model of the date formats gives.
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

std::string Two(int v, char pad = '0') {
    return std::string(1, v < 10 ? pad : static_cast<char>('0' + v / 10)) +
           static_cast<char>('0' + v % 10);
}

// The date text written out field by field, with the C locale's names (the
// process runs in C.UTF-8, whatever locale name the text is asked for).
std::string Model(const std::tm& d, const std::string& locale, const std::string& format) {
    const int year = d.tm_year + 1900, month = d.tm_mon + 1, day = d.tm_mday;
    const bool posix = locale.empty() || locale == "C" || locale == "POSIX" ||
                       locale.rfind("C.", 0) == 0;
    if (posix || format.empty())
        return std::to_string(year) + "/" + std::to_string(month) + "/" + std::to_string(day);
    static const char* const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    static const char* const days[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    const std::string mdy = Two(month) + "/" + Two(day) + "/" + Two(year % 100);
    std::string out;
    for (size_t i = 0; i < format.size(); ++i) {
        if (format[i] != '%' || i + 1 == format.size()) {
            out += format[i];
            continue;
        }
        switch (format[++i]) {
            case 'm': out += Two(month); break;
            case 'd': out += Two(day); break;
            case 'e': out += Two(day, ' '); break;
            case 'Y': out += std::to_string(year); break;
            case 'y': out += Two(year % 100); break;
            case 'b': out += months[d.tm_mon]; break;
            case 'a': out += days[d.tm_wday]; break;
            case 'F': out += std::to_string(year) + "-" + Two(month) + "-" + Two(day); break;
            case 'D':
            case 'x': out += mdy; break;
            default: out += '%'; out += format[i];
        }
    }
    return out;
}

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
    if (day && InRange(date.tm_year, 1000 - 1900, 9999 - 1900))
        FUZZ_CHECK(text == Model(date, locale, format));

    std::chrono::system_clock::time_point when{std::chrono::system_clock::duration(ticks)};
    std::string local = lyrabin::ShortDateText(when);
    FUZZ_CHECK(!local.empty());  // the clock's whole range has dates
    return 0;
}
