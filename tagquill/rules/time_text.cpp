#include "tagquill/rules/time_text.h"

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
    // Written digit by digit: this runs once per file of a run.
    char buf[] = "0000/00/00,00:00:00";
    auto put = [&buf](int at, long long value, int width) {
        for (int i = at + width - 1; i >= at; --i, value /= 10)
            buf[i] = static_cast<char>('0' + value % 10);
    };
    put(0, year, 4);
    put(5, fields.tm_mon + 1, 2);
    put(8, fields.tm_mday, 2);
    put(11, fields.tm_hour, 2);
    put(14, fields.tm_min, 2);
    put(17, fields.tm_sec, 2);
    return std::string(buf, sizeof buf - 1);
}

}  // namespace tagquill
