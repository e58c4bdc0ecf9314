#include "tagquill/rules/time_text.h"

#include <cstdio>
#include <ctime>

namespace tagquill {

std::string FileTimeText(platform::FileTime time, std::chrono::system_clock::time_point now) {
    std::time_t nowT = std::chrono::system_clock::to_time_t(now);
    std::tm local{};
    if (!localtime_r(&nowT, &local)) local.tm_gmtoff = 0;
    std::time_t shifted = 0;
    if (__builtin_add_overflow(time.sec, local.tm_gmtoff, &shifted)) return {};
    std::tm fields{};
    if (!gmtime_r(&shifted, &fields)) return {};  // a year past what the calendar fields hold
    const long long year = static_cast<long long>(fields.tm_year) + 1900;
    if (year < 1 || year > 9999) return {};
    char buf[64];
    std::snprintf(buf, sizeof buf, "%04lld/%02d/%02d,%02d:%02d:%02d", year, fields.tm_mon + 1,
                  fields.tm_mday, fields.tm_hour, fields.tm_min, fields.tm_sec);
    return buf;
}

}  // namespace tagquill
