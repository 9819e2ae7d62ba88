#pragma once

#include <cstddef>
#include <functional>
#include <string_view>

// Into how many parts work over so many bytes is worth splitting: one for each
// core, and none of less than a mebibyte, where handing a part to another
// thread would cost more than it saves.
std::size_t PartsFor(std::size_t bytes);
// The same for a scan whose parts do not depend on each other: a few for each
// thread, none of less than a mebibyte, so that a thread held up by other
// programs leaves the rest of its share to the others. A move of memory keeps
// to one part a thread, where more parts would only wait on memory longer.
std::size_t PiecesFor(std::size_t bytes);

// Runs work(part) for each part from 0 to parts - 1, on threads kept for the
// purpose and on the calling thread, and returns when all are done. An
// exception from any part is thrown again here.
void RunParts(std::size_t parts, const std::function<void(std::size_t)>& work);

// The offset of the first occurrence of byte in text, or std::string_view::npos.
// A large text is searched in pieces on several cores: a check for a NUL byte
// in a word list read at start-up is then no longer a pass of its own on one.
std::size_t FindFirstByte(std::string_view text, char byte);
