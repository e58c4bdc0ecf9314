#pragma once
// The order of the song file list: digits and signs, then Latin letters with
// letter case ignored, then Chinese characters in pinyin order, then the
// rest; the same whatever the machine's locale. Each entry's key is
// computed once.
#include <functional>
#include <string>
#include <vector>

#include "platform/file_list.h"

namespace gui {

// Sorts entries (UTF-8) in the list's order; entries of equal keys stand in
// the order of their bytes. When letEventsThrough is given, a long sort runs
// beside the caller, which calls it until the sort is done.
void SortInListOrder(platform::NameBlock& entries,
                     const std::function<void()>& letEventsThrough = {});

// Runs work beside the caller, which calls letEventsThrough until it is done
// (never when work is done within 20 ms); without
// letEventsThrough, runs it in place. Work must touch nothing that the
// events may touch.
void RunBeside(const std::function<void()>& work, const std::function<void()>& letEventsThrough);

}  // namespace gui
