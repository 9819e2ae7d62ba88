#pragma once

#include <string_view>

// Removes every leading and trailing byte of code 32 or less: blanks, tabs, line
// breaks and other control characters. Bytes from 33 up (the no-break space 0xA0
// and the accented letters included) are kept.
std::string_view TrimControls(std::string_view text);
