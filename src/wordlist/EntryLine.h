#pragma once

#include "EntryParts.h"

#include <string>
#include <string_view>

// An entry line is one term as text: "house(noun) = casa(f)". The English side
// comes before the first "=", the Spanish side after it; each side may carry a
// note in parentheses right after its word.

// Builds the line from the four texts exactly as typed; a note is written only
// when it is not empty.
std::string ComposeEntry(std::string_view englishWord, std::string_view englishInfo,
                         std::string_view spanishWord, std::string_view spanishInfo);

// Takes a line apart. A note runs from the first "(" of its side up to, but not
// including, the side's last character, so "dirección(la), señas(las)" keeps its
// second translation inside the note and composes back to the same line.
TEntryParts SplitEntry(std::string_view entryLine);
