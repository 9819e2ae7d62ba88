#include "ByteSearch.h"

#include <array>
#include <cstdint>
#include <cstring>

// The vector searches are written for x86-64. A build for another processor,
// or one made with QUELVANA_PLAIN_INSTRUCTIONS to try the portable search on
// this one, has the plain search alone.
#if defined(__x86_64__) && !defined(QUELVANA_PLAIN_INSTRUCTIONS)
#define QUELVANA_VECTOR_SEARCH
#include <immintrin.h>
#endif

namespace {

constexpr char kLineEnd = '\n';

// The vector searches take the text in chunks of 64 places, one bit a place.
constexpr std::size_t kChunk = 64;
using TChunkMask = std::uint64_t;

// Follows a search through the text, chunk by chunk and then place by place,
// and hands on the lines found a batch at a time, since a search for a common
// letter finds nearly every line. A line is handed on where it ends: the scan
// keeps no more than whether the line it is in holds a find.
class TLineScan final {
  public:
    TLineScan(std::string_view text, std::string_view needle, const TLinesFound& found)
        : text_(text), needle_(needle), found_(found) {}

    // Takes the chunk of places from at on: candidates marks those where the
    // needle's first and last bytes match, lineEnds those that end a line. A
    // needle of one or two bytes is found wherever both match.
    template <bool kShortNeedle>
    void TakeChunk(std::size_t at, TChunkMask candidates, TChunkMask lineEnds) {
        const TChunkMask finds = kShortNeedle ? candidates : Verified(at, candidates);
        // Subtracting the finds from the line ends clears each end whose line
        // holds a find in this chunk: the borrow runs up to the next end and
        // stops there, and one from a line still open runs out of the chunk.
        TChunkMask foundEnds = lineEnds & ~(lineEnds - finds);
        if (openLineFound_)
            foundEnds |= lineEnds & (~lineEnds + 1);
        // The batch has room for a whole chunk's lines, so that the lines go
        // into it with no check between them.
        std::size_t batched = batched_;
        for (; foundEnds != 0; foundEnds &= foundEnds - 1) {
            const TChunkMask before = (foundEnds & (~foundEnds + 1)) - 1;
            batch_[batched++] =
                line_ + static_cast<std::size_t>(__builtin_popcountll(lineEnds & before));
        }
        batched_ = batched;
        if (batched_ > batch_.size() - kChunk)
            Flush();
        if (lineEnds == 0) {
            openLineFound_ = openLineFound_ || finds != 0;
            return;
        }
        const TChunkMask throughLastEnd = ~TChunkMask{0} >> __builtin_clzll(lineEnds);
        openLineFound_ = (finds & ~throughLastEnd) != 0;
        line_ += static_cast<std::size_t>(__builtin_popcountll(lineEnds));
    }

    // Tries every place from at on, one by one, and hands on what is left.
    void TakeRest(std::size_t at) {
        for (; at < text_.size(); ++at) {
            if (text_[at] == kLineEnd) {
                if (openLineFound_)
                    Found(line_);
                ++line_;
                openLineFound_ = false;
            } else if (!openLineFound_ && text_.substr(at, needle_.size()) == needle_) {
                openLineFound_ = true;
            }
        }
        // The text may end in a line without a line end.
        if (openLineFound_)
            Found(line_);
        Flush();
    }

  private:
    // The candidates where the needle's inner bytes follow too.
    TChunkMask Verified(std::size_t at, TChunkMask candidates) const {
        TChunkMask finds = 0;
        for (; candidates != 0; candidates &= candidates - 1) {
            const auto bit = static_cast<unsigned>(__builtin_ctzll(candidates));
            if (std::memcmp(text_.data() + at + bit + 1, needle_.data() + 1, needle_.size() - 2) ==
                0)
                finds |= TChunkMask{1} << bit;
        }
        return finds;
    }

    void Found(std::size_t line) {
        batch_[batched_++] = line;
        if (batched_ == batch_.size())
            Flush();
    }

    void Flush() {
        found_(std::span(batch_.data(), batched_));
        batched_ = 0;
    }

    const std::string_view text_;
    const std::string_view needle_;
    const TLinesFound& found_;
    // The line that holds the next place to take.
    std::size_t line_ = 0;
    // Whether that line holds a find.
    bool openLineFound_ = false;
    std::array<std::size_t, 256> batch_{};
    std::size_t batched_ = 0;
};

#if defined(QUELVANA_VECTOR_SEARCH)

// The vector scans below compare a whole chunk of places at once with the
// needle's first byte, the chunk as far on as the needle is long with its last,
// and the chunk with the line end. They stop where a whole chunk no longer
// fits, and return the first place they did not take.

TChunkMask Sse2Mask(__m128i equal, unsigned part) {
    return TChunkMask{static_cast<std::uint16_t>(_mm_movemask_epi8(equal))} << (16 * part);
}

template <bool kShortNeedle>
std::size_t Sse2Scan(TLineScan& scan, std::string_view text, std::string_view needle) {
    const __m128i first = _mm_set1_epi8(needle.front());
    const __m128i last = _mm_set1_epi8(needle.back());
    const __m128i lineEnd = _mm_set1_epi8(kLineEnd);
    const char* const data = text.data();
    const std::size_t lastOffset = needle.size() - 1;
    std::size_t at = 0;
    for (; at + lastOffset + kChunk <= text.size(); at += kChunk) {
        TChunkMask candidates = 0;
        TChunkMask lineEnds = 0;
        for (unsigned part = 0; part < kChunk / sizeof(__m128i); ++part) {
            const char* const place = data + at + part * sizeof(__m128i);
            const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(place));
            const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(place + lastOffset));
            candidates |=
                Sse2Mask(_mm_and_si128(_mm_cmpeq_epi8(a, first), _mm_cmpeq_epi8(b, last)), part);
            lineEnds |= Sse2Mask(_mm_cmpeq_epi8(a, lineEnd), part);
        }
        scan.TakeChunk<kShortNeedle>(at, candidates, lineEnds);
    }
    return at;
}

__attribute__((target("avx2"))) TChunkMask Avx2Mask(__m256i equal, unsigned part) {
    return TChunkMask{static_cast<std::uint32_t>(_mm256_movemask_epi8(equal))} << (32 * part);
}

template <bool kShortNeedle>
__attribute__((target("avx2"))) std::size_t Avx2Scan(TLineScan& scan, std::string_view text,
                                                     std::string_view needle) {
    const __m256i first = _mm256_set1_epi8(needle.front());
    const __m256i last = _mm256_set1_epi8(needle.back());
    const __m256i lineEnd = _mm256_set1_epi8(kLineEnd);
    const char* const data = text.data();
    const std::size_t lastOffset = needle.size() - 1;
    std::size_t at = 0;
    for (; at + lastOffset + kChunk <= text.size(); at += kChunk) {
        TChunkMask candidates = 0;
        TChunkMask lineEnds = 0;
        for (unsigned part = 0; part < kChunk / sizeof(__m256i); ++part) {
            const char* const place = data + at + part * sizeof(__m256i);
            const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(place));
            const __m256i b =
                _mm256_loadu_si256(reinterpret_cast<const __m256i*>(place + lastOffset));
            candidates |= Avx2Mask(
                _mm256_and_si256(_mm256_cmpeq_epi8(a, first), _mm256_cmpeq_epi8(b, last)), part);
            lineEnds |= Avx2Mask(_mm256_cmpeq_epi8(a, lineEnd), part);
        }
        scan.TakeChunk<kShortNeedle>(at, candidates, lineEnds);
    }
    return at;
}

#endif

// The search with the widest vectors the processor has, or SSE2 only.
void FindLines(std::string_view text, std::string_view needle, const TLinesFound& found,
               bool widest) {
    TLineScan scan(text, needle, found);
#if defined(QUELVANA_VECTOR_SEARCH)
    // Every x86-64 processor has SSE2; most have AVX2, twice as wide.
    static const bool avx2 = __builtin_cpu_supports("avx2");
    const bool shortNeedle = needle.size() <= 2;
    if (widest && avx2)
        scan.TakeRest(shortNeedle ? Avx2Scan<true>(scan, text, needle)
                                  : Avx2Scan<false>(scan, text, needle));
    else
        scan.TakeRest(shortNeedle ? Sse2Scan<true>(scan, text, needle)
                                  : Sse2Scan<false>(scan, text, needle));
#else
    (void)widest;
    scan.TakeRest(0);
#endif
}

} // namespace

void FindLinesHolding(std::string_view text, std::string_view needle, const TLinesFound& found) {
    FindLines(text, needle, found, true);
}

void FindLinesHoldingOnBaseInstructions(std::string_view text, std::string_view needle,
                                        const TLinesFound& found) {
    FindLines(text, needle, found, false);
}
