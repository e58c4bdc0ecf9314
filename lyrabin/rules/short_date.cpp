/*
 * Formats a date as short date text. The tm overload checks the fields, then picks the fixed
 * year/month/day form or strftime with the locale's format. The time_point overload converts to
 * local time and passes the current LC_TIME locale name and its D_FMT.
 */
#include "lyrabin/rules/short_date.h"

#include <langinfo.h>

#include <climits>
#include <clocale>

namespace lyrabin {
namespace {

bool IsPosixLocale(const std::string& name) {
    auto is = [&](const char* base) {
        std::string b = base;
        // Matches "C" or "POSIX" exactly, or followed by a codeset or modifier such as "C.UTF-8".
        return name == b || name.rfind(b + ".", 0) == 0 || name.rfind(b + "@", 0) == 0;
    };
    return name.empty() || is("C") || is("POSIX");
}

bool InRange(int v, int low, int high) { return v >= low && v <= high; }

// Fields a real date can hold; a year must fit an int once 1900 is added.
bool IsDate(const std::tm& date) {
    // tm_year counts from 1900, so this bound keeps tm_year + 1900 from overflowing.
    return date.tm_year <= INT_MAX - 1900 && InRange(date.tm_mon, 0, 11) &&
           InRange(date.tm_mday, 1, 31) && InRange(date.tm_wday, 0, 6) &&
           InRange(date.tm_yday, 0, 365);
}

}  // namespace

std::string ShortDateText(const std::tm& date, const std::string& localeName,
                          const std::string& dateFormat) {
    if (!IsDate(date)) return {};
    if (IsPosixLocale(localeName) || dateFormat.empty())
        return std::to_string(date.tm_year + 1900) + "/" + std::to_string(date.tm_mon + 1) + "/" +
               std::to_string(date.tm_mday);
    char buf[128];
    size_t n = std::strftime(buf, sizeof buf, dateFormat.c_str(), &date);
    // strftime returns 0 when the result does not fit in 128 bytes, which gives an empty text.
    return std::string(buf, n);
}

std::string ShortDateText(std::chrono::system_clock::time_point when) {
    std::time_t t = std::chrono::system_clock::to_time_t(when);
    std::tm local{};
    // A time whose year an int cannot hold has no local date.
    if (!localtime_r(&t, &local)) return {};
    const char* name = std::setlocale(LC_TIME, nullptr);
    return ShortDateText(local, name ? name : "", nl_langinfo(D_FMT));
}

}  // namespace lyrabin
