#pragma once

#include "files/FileStamp.h"
#include "sync/LineUnion.h"

#include <filesystem>
#include <string>
#include <string_view>
#include <variant>

// The lines of a list united with those of a conflict copy of it, as far as
// the copy can be read: a copy with a NUL byte in it (a damaged file, or one
// saved as UTF-16), one that cannot be read and one too large for the memory
// there is give nothing; a copy whose last line has no line break gives all
// but that line, which was cut short and is no whole term.
struct TCopyUnited {
    TMergedLines Lines;
    // The stamp of the copy as it was read, to remove it by.
    TFileStamp CopyStamp;
    bool LastLineCut = false;
};
// The copy changed while it was read: it is still being written.
struct TCopyChanging {};
// Why the copy gives nothing.
struct TCopyRefused {
    enum class TWhy { NulByte, Unreadable, TooLarge };
    TWhy Why;
};
using TCopyUnion = std::variant<TCopyUnited, TCopyChanging, TCopyRefused>;

// Never holds more than both sides together, but for a copy not in the list's
// order, which is read whole and sorted first.
TCopyUnion UniteWithCopy(std::string_view listText, const std::filesystem::path& copy);

// How much this copy, and the list as it is now, differ: for counting what a
// merge did against a copy that was the list this computer last had.
TLineDifference DifferenceFromCopy(const std::filesystem::path& copy, std::string_view listText);
