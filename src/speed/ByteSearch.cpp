#include "ByteSearch.h"

#include <algorithm>
#include <cstring>
#include <functional>

// The vector searches are written for x86-64. A build for another processor,
// or one made with QUELVANA_PLAIN_INSTRUCTIONS to try the portable search on
// this one, has the plain search alone.
#if defined(__x86_64__) && !defined(QUELVANA_PLAIN_INSTRUCTIONS)
#define QUELVANA_VECTOR_SEARCH
#include <immintrin.h>
#endif

namespace {

std::size_t PlainSearch(std::string_view haystack, std::string_view needle) {
    const auto found =
        std::search(haystack.begin(), haystack.end(),
                    std::boyer_moore_horspool_searcher(needle.begin(), needle.end()));
    return found == haystack.end() ? std::string_view::npos
                                   : static_cast<std::size_t>(found - haystack.begin());
}

#if defined(QUELVANA_VECTOR_SEARCH)

// Whether the needle's inner bytes follow at a place where its first and last
// byte already match.
bool InnerBytesMatch(const char* place, std::string_view needle) {
    return needle.size() <= 2 || std::memcmp(place + 1, needle.data() + 1, needle.size() - 2) == 0;
}

// The vector searches below compare a whole vector of places at once with the
// needle's first byte, and the vector as far on as the needle is long with its
// last; only the places where both match are compared byte by byte. They stop
// where a whole vector no longer fits, and the caller searches the rest.
struct TVectorFind {
    std::size_t found = std::string_view::npos;
    std::size_t untried = 0;
};

// Tries the places that the mask marks, from the lowest bit on.
bool FindAmong(unsigned mask, const char* place, std::string_view needle, std::size_t& offset) {
    while (mask != 0) {
        const auto bit = static_cast<std::size_t>(__builtin_ctz(mask));
        if (InnerBytesMatch(place + bit, needle)) {
            offset = bit;
            return true;
        }
        mask &= mask - 1;
    }
    return false;
}

TVectorFind Sse2Find(std::string_view haystack, std::string_view needle) {
    constexpr std::size_t kWidth = sizeof(__m128i);
    const __m128i first = _mm_set1_epi8(needle.front());
    const __m128i last = _mm_set1_epi8(needle.back());
    const char* const data = haystack.data();
    const std::size_t lastOffset = needle.size() - 1;
    std::size_t at = 0;
    for (; at + lastOffset + kWidth <= haystack.size(); at += kWidth) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + at));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + at + lastOffset));
        const auto mask = static_cast<unsigned>(
            _mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi8(a, first), _mm_cmpeq_epi8(b, last))));
        if (std::size_t offset = 0; mask != 0 && FindAmong(mask, data + at, needle, offset))
            return {at + offset, at};
    }
    return {std::string_view::npos, at};
}

__attribute__((target("avx2"))) TVectorFind Avx2Find(std::string_view haystack,
                                                     std::string_view needle) {
    constexpr std::size_t kWidth = sizeof(__m256i);
    const __m256i first = _mm256_set1_epi8(needle.front());
    const __m256i last = _mm256_set1_epi8(needle.back());
    const char* const data = haystack.data();
    const std::size_t lastOffset = needle.size() - 1;
    std::size_t at = 0;
    for (; at + lastOffset + kWidth <= haystack.size(); at += kWidth) {
        const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(data + at));
        const __m256i b =
            _mm256_loadu_si256(reinterpret_cast<const __m256i*>(data + at + lastOffset));
        const auto mask = static_cast<unsigned>(_mm256_movemask_epi8(
            _mm256_and_si256(_mm256_cmpeq_epi8(a, first), _mm256_cmpeq_epi8(b, last))));
        if (std::size_t offset = 0; mask != 0 && FindAmong(mask, data + at, needle, offset))
            return {at + offset, at};
    }
    return {std::string_view::npos, at};
}

#endif

// The search with the widest vectors the processor has, or SSE2 only.
std::size_t Find(std::string_view haystack, std::string_view needle, bool widest) {
    if (needle.empty())
        return 0;
    if (needle.size() > haystack.size())
        return std::string_view::npos;
    if (needle.size() == 1) {
        const void* found = std::memchr(haystack.data(), needle.front(), haystack.size());
        return found ? static_cast<std::size_t>(static_cast<const char*>(found) - haystack.data())
                     : std::string_view::npos;
    }
#if defined(QUELVANA_VECTOR_SEARCH)
    // Every x86-64 processor has SSE2; most have AVX2, twice as wide.
    static const bool avx2 = __builtin_cpu_supports("avx2");
    const TVectorFind vector =
        widest && avx2 ? Avx2Find(haystack, needle) : Sse2Find(haystack, needle);
    if (vector.found != std::string_view::npos)
        return vector.found;
    // A place found here lies at or after the first place the vectors did not try.
    const std::size_t rest = PlainSearch(haystack.substr(vector.untried), needle);
    return rest == std::string_view::npos ? rest : vector.untried + rest;
#else
    (void)widest;
    return PlainSearch(haystack, needle);
#endif
}

} // namespace

std::size_t FindBytes(std::string_view haystack, std::string_view needle) {
    return Find(haystack, needle, true);
}

std::size_t FindBytesOnBaseInstructions(std::string_view haystack, std::string_view needle) {
    return Find(haystack, needle, false);
}
