#pragma once

#include <string>

// The four texts of one term, as the add-a-term dialog shows them. All are
// Windows-1252 byte strings.
struct TEntryParts {
    std::string EnglishWord;
    std::string EnglishInfo;
    std::string SpanishWord;
    std::string SpanishInfo;

    bool operator==(const TEntryParts&) const = default;
};
