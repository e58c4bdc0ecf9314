#include "tagquill/rules/time_text.h"

#include <cstdio>
#include <ctime>

namespace tagquill {

std::string FileTimeText(platform::FileTime time, std::chrono::system_clock::time_point now) {
    std::time_t nowT = std::chrono::system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&nowT, &local);
    std::time_t shifted = static_cast<std::time_t>(time.sec) + local.tm_gmtoff;
    std::tm fields{};
    gmtime_r(&shifted, &fields);
    char buf[64];
    std::snprintf(buf, sizeof buf, "%04d/%02d/%02d,%02d:%02d:%02d", fields.tm_year + 1900,
                  fields.tm_mon + 1, fields.tm_mday, fields.tm_hour, fields.tm_min, fields.tm_sec);
    return buf;
}

}  // namespace tagquill
