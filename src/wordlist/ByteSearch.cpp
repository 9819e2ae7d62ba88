#include "ByteSearch.h"

#if defined(__GLIBC__) || defined(__APPLE__) || defined(__FreeBSD__)
#include <string.h>
#else
#include <algorithm>
#include <functional>
#endif

std::size_t FindBytes(std::string_view haystack, std::string_view needle) {
    if (needle.empty())
        return 0;
#if defined(__GLIBC__) || defined(__APPLE__) || defined(__FreeBSD__)
    // The C library's memmem scans with vector instructions: a search of a large
    // word list is a single pass at close to memory speed.
    const void* found = ::memmem(haystack.data(), haystack.size(), needle.data(), needle.size());
    return found ? static_cast<std::size_t>(static_cast<const char*>(found) - haystack.data())
                 : std::string_view::npos;
#else
    const auto found =
        std::search(haystack.begin(), haystack.end(),
                    std::boyer_moore_horspool_searcher(needle.begin(), needle.end()));
    return found == haystack.end() ? std::string_view::npos
                                   : static_cast<std::size_t>(found - haystack.begin());
#endif
}
