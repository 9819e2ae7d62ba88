#pragma once

#include <cstddef>
#include <string_view>

// The offset of the first occurrence of needle in haystack, or npos. An empty
// needle is found at offset 0.
std::size_t FindBytes(std::string_view haystack, std::string_view needle);
