#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

// Lines shaped like a learner's large list, about 30 bytes each (a million make
// 29 MiB), 88 % of them holding an "a", in random order; the same count always
// gives the same text.
std::string GenerateWordList(std::size_t lines);

// The shortest of several runs, in seconds.
double BestSeconds(const std::function<void()>& work, int repeats);

// How often the needle occurs, found by memmem alone: the reference for a search.
std::size_t CountWithMemmem(std::string_view text, std::string_view needle);

// The seconds `LC_ALL=C sort -f` takes over the file: the reference for a load.
double SortSeconds(const std::string& fileName, int repeats);
