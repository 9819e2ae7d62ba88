#pragma once

#include <cstddef>
#include <string_view>

// The offset of the first occurrence of needle in haystack, or npos. An empty
// needle is found at offset 0. On x86-64 the search runs on vector
// instructions, so that a pass over a large word list for a word it does not
// hold goes at close to the speed of memory.
std::size_t FindBytes(std::string_view haystack, std::string_view needle);

// The same search on the instructions that every processor of its kind has,
// whatever more this one has: the tests try both.
std::size_t FindBytesOnBaseInstructions(std::string_view haystack, std::string_view needle);
