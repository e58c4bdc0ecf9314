#pragma once
// The time text of a result line: a file's last-write time in local time.
#include <chrono>
#include <string>

#include "platform/files.h"

namespace tagquill {

// "yyyy/mm/dd,hh:mm:ss". Local time uses the time zone's offset in force at
// `now`, not the one at the file's date, as the file-time conversion does.
// A time outside the years 1 to 9999 gives an empty text.
std::string FileTimeText(platform::FileTime time, std::chrono::system_clock::time_point now);

}  // namespace tagquill
