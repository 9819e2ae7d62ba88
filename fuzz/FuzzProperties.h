#pragma once

#include <string>
#include <string_view>
#include <vector>

// What must hold for any input whatever. The fuzz targets check these, and so
// does the test that replays their seeds and every input that once broke them,
// so both always check the same thing. Each returns a short account of the first
// property the input breaks, or an empty text when all hold.

// The input is taken apart as an entry line, and also cut at each "|" into the
// four texts of a term (English word, English note, Spanish word, Spanish note),
// which are composed into a line and taken apart again.
std::string EntryLineFault(std::string_view input);

// The input is loaded as the bytes of a word file; the list is then checked
// against its file form, reloaded, searched, edited and drawn from.
std::string WordListFault(std::string_view input);

// The lines a word file holds, in file order, found one byte at a time: the text
// ends at the first NUL, a line ends at CR LF, a lone CR or a lone LF, a final
// line needs no line break, and a line break at the very end adds no empty line.
// Deliberately plain, so that the list's own fast reading has something
// independent to be held against.
std::vector<std::string> FileLines(std::string_view bytes);
