#pragma once
// A date as the user's short date text. The C/POSIX locale has no date format
// of its own and gives "yyyy/m/d"; any other locale gives its own date
// format (LC_TIME's D_FMT). A date that no calendar day can be (a field out
// of its range, a year past what an int holds) gives an empty text.
#include <chrono>
#include <ctime>
#include <string>

namespace lyrabin {

// localeName: the LC_TIME locale's name; dateFormat: its strftime date format.
std::string ShortDateText(const std::tm& date, const std::string& localeName,
                          const std::string& dateFormat);

// The local date of the time point in the current LC_TIME locale.
std::string ShortDateText(std::chrono::system_clock::time_point when);

}  // namespace lyrabin
