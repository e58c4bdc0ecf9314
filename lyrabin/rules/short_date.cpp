#include "lyrabin/rules/short_date.h"

#include <langinfo.h>

#include <clocale>

namespace lyrabin {
namespace {

bool IsPosixLocale(const std::string& name) {
    auto is = [&](const char* base) {
        std::string b = base;
        return name == b || name.rfind(b + ".", 0) == 0 || name.rfind(b + "@", 0) == 0;
    };
    return name.empty() || is("C") || is("POSIX");
}

}  // namespace

std::string ShortDateText(const std::tm& date, const std::string& localeName,
                          const std::string& dateFormat) {
    if (IsPosixLocale(localeName) || dateFormat.empty())
        return std::to_string(date.tm_year + 1900) + "/" + std::to_string(date.tm_mon + 1) + "/" +
               std::to_string(date.tm_mday);
    char buf[128];
    size_t n = std::strftime(buf, sizeof buf, dateFormat.c_str(), &date);
    return std::string(buf, n);
}

std::string ShortDateText(std::chrono::system_clock::time_point when) {
    std::time_t t = std::chrono::system_clock::to_time_t(when);
    std::tm local{};
    localtime_r(&t, &local);
    const char* name = std::setlocale(LC_TIME, nullptr);
    return ShortDateText(local, name ? name : "", nl_langinfo(D_FMT));
}

}  // namespace lyrabin
