#pragma once

#include <cstdint>
#include <string_view>

// The order of the word list: alphabetical without regard to case, over
// Windows-1252. Every accented letter sorts with its base letter (á with a,
// ñ with n, ç with c), capitals with small letters, and other bytes by their
// code. Lines that are equal under that order are ordered by their raw bytes, so
// the order is total and the same file always gives the same list.

// Negative, zero or positive as a sorts before, with or after b; zero only for
// identical lines.
int CompareEntries(std::string_view a, std::string_view b);

inline bool EntryLess(std::string_view a, std::string_view b) {
    return CompareEntries(a, b) < 0;
}

// The collation weights of the first eight bytes, packed so that comparing two
// prefixes as integers orders the lines as CompareEntries does, except where the
// prefixes are equal. Sorting many lines compares these first and touches the
// line bytes only on a tie.
std::uint64_t CollationPrefix(std::string_view line);

// How the line's beginning stands to the prefix under the order, case and
// accents aside: negative or positive as the line sorts before or after every
// line that begins with the prefix, zero when it begins with it. Over a sorted
// list this grows from negative to positive, so the lines that begin with a
// prefix lie together.
int ComparePrefix(std::string_view line, std::string_view prefix);

// The weight of one byte: the small base letter for a letter, the byte itself
// for anything else. Never 0 for a byte other than NUL.
unsigned char CollationWeight(unsigned char byte);
