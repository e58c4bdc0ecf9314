#pragma once
// What a killed run or undo leaves in the program folder, cleared by the next
// one while it holds the run lock: the last complete run's logs kept aside,
// and the temporary files its logs were being written to.
#include <string>

namespace lyrabin {

void ClearRunLeftovers(const std::string& programFolder);

// Whether name is one of the temporary files that a log of the run is
// written to before it is put in place (platform::CreateBeside's names).
bool IsRunLogTemp(const std::string& name);

}  // namespace lyrabin
