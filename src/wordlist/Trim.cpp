/*
 * Narrows a view from both ends, copying no bytes.
 */
#include "Trim.h"

namespace {

bool IsTrimmed(char c) {
    // Where char is signed, 0xA0 would be negative and pass without the cast.
    return static_cast<unsigned char>(c) <= 32;
}

} // namespace

std::string_view TrimControls(std::string_view text) {
    while (!text.empty() && IsTrimmed(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsTrimmed(text.back()))
        text.remove_suffix(1);
    return text;
}
