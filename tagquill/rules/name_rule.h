#pragma once
// How a song file's name gives the number the writer stamps into its tail.
#include <string>

namespace tagquill {

// The text after the name's last "-" up to the next "."; without a "-", the
// text before the first ".". Kept exactly as written (leading zeros too) when
// its integer value is above 0, otherwise empty.
std::string NumberTextFromName(const std::string& name);

// True when the number text can stand in a 9-byte tail and reads back as the
// same number: 1 to 9 decimal digits.
bool FitsSongNumberTail(const std::string& numberText);

}  // namespace tagquill
