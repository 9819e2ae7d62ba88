#pragma once

#include <QString>

#include <optional>
#include <string>
#include <string_view>

// The word list holds Windows-1252 bytes; the widgets hold Unicode. Every
// conversion between the two goes through here. All 256 bytes have a character:
// the five that Windows-1252 leaves undefined stand for the C1 controls of the
// same number, so every byte shows and comes back unchanged.

QString DecodeWindows1252(std::string_view bytes);

struct TEncoded {
    std::string Bytes;
    // The first character that Windows-1252 cannot hold; Bytes is then incomplete.
    std::optional<char32_t> Unstorable;
};

TEncoded EncodeWindows1252(const QString& text);

// The first character of the text that an entry line cannot hold: one outside
// Windows-1252, or a line break or NUL, which would split or end the line in data.txt.
std::optional<char32_t> FirstCharacterNotForEntryLines(const QString& text);

// The character and its code, for a message: «"字" (U+5B57)».
QString DescribeCharacter(char32_t character);
