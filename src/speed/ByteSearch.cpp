#include "ByteSearch.h"

#include <array>
#include <cstdint>
#include <cstring>

// The vector searches are written for x86-64. A build for another processor,
// or one made with QUELVANA_PLAIN_INSTRUCTIONS to try the portable search on
// this one, has the plain search alone.
#if defined(__x86_64__) && !defined(QUELVANA_PLAIN_INSTRUCTIONS)
#define QUELVANA_VECTOR_SEARCH
#include <cpuid.h>
#include <immintrin.h>
#endif

namespace {

constexpr char kLineEnd = '\n';

// The vector searches take the text in chunks of 64 places, one bit a place.
constexpr std::size_t kChunk = 64;
using TChunkMask = std::uint64_t;
// The marks of the lines found, one bit a line.
constexpr std::size_t kLinesPerWord = 64;

// The bits of a chunk's mask below the bit, or all of them for bit 64.
TChunkMask BitsBelow(unsigned bit) {
    return bit >= kChunk ? ~TChunkMask{0} : (TChunkMask{1} << bit) - 1;
}

unsigned CountOf(TChunkMask bits) {
    return static_cast<unsigned>(__builtin_popcountll(bits));
}

TChunkMask LowestOf(TChunkMask bits) {
    return bits & (~bits + 1);
}

// Follows a search through the text, chunk by chunk and then place by place,
// and marks each line found where it ends: the scan keeps no more than whether
// the line it is in holds a find.
class TLineScan final {
  public:
    TLineScan(std::string_view text, std::string_view needle, std::span<std::uint64_t> lines,
              std::size_t firstLine)
        : text_(text), needle_(needle), lines_(lines), firstLine_(firstLine) {}

    // Takes the chunk of places from at on: candidates marks those where the
    // needle's first and last bytes match, lineEnds those that end a line. A
    // needle of one or two bytes is found wherever both match. Returns the
    // ends of the lines that hold a find, which PassLines marks next.
    template <bool kShortNeedle>
    TChunkMask TakeChunk(std::size_t at, TChunkMask candidates, TChunkMask lineEnds) {
        const TChunkMask finds = kShortNeedle ? candidates : Verified(at, candidates);
        // Subtracting the finds from the line ends clears each end whose line
        // holds a find in this chunk: the borrow runs up to the next end and
        // stops there, and one from a line still open runs out of the chunk.
        TChunkMask foundEnds = lineEnds & ~(lineEnds - finds);
        if (openLineFound_)
            foundEnds |= LowestOf(lineEnds);
        if (lineEnds == 0) {
            openLineFound_ = openLineFound_ || finds != 0;
        } else {
            const TChunkMask throughLastEnd = ~TChunkMask{0} >> __builtin_clzll(lineEnds);
            openLineFound_ = (finds & ~throughLastEnd) != 0;
        }
        return foundEnds;
    }

    // Moves past the lines that end in the chunk, marking those of the
    // marks: bit i for the i-th of them.
    void PassLines(TChunkMask lineEnds, TChunkMask marks) {
        if (marks != 0)
            Mark(marks);
        line_ += CountOf(lineEnds);
    }

    // The marks for the lines that end in a chunk, of which those whose ends
    // are among found hold a find. A common letter is found in nearly every
    // line and a rare word in almost none, so the bits are walked from
    // whichever side has fewer. (A processor with BMI2 does this in one
    // instruction, PEXT.)
    static TChunkMask LinesOfEnds(TChunkMask lineEnds, TChunkMask found) {
        const unsigned lines = CountOf(lineEnds);
        const bool mostFound = 2 * CountOf(found) > lines;
        TChunkMask walked = mostFound ? lineEnds & ~found : found;
        TChunkMask marks = mostFound ? BitsBelow(lines) : 0;
        for (; walked != 0; walked &= walked - 1)
            marks ^= TChunkMask{1} << CountOf(lineEnds & (LowestOf(walked) - 1));
        return marks;
    }

    // Tries every place from at on, one by one, and marks what is left.
    void TakeRest(std::size_t at) {
        for (; at < text_.size(); ++at) {
            if (text_[at] == kLineEnd) {
                if (openLineFound_)
                    Mark(1);
                ++line_;
                openLineFound_ = false;
            } else if (!openLineFound_ && text_.substr(at, needle_.size()) == needle_) {
                openLineFound_ = true;
            }
        }
        // The text may end in a line without a line end.
        if (openLineFound_)
            Mark(1);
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

    // Marks the lines from the one the scan is in on, bit i of the marks for
    // the i-th of them.
    void Mark(TChunkMask marks) {
        const std::size_t line = firstLine_ + line_;
        const std::size_t word = line / kLinesPerWord;
        const auto shift = static_cast<unsigned>(line % kLinesPerWord);
        lines_[word] |= marks << shift;
        if (shift != 0 && (marks >> (kLinesPerWord - shift)) != 0)
            lines_[word + 1] |= marks >> (kLinesPerWord - shift);
    }

    std::string_view text_;
    std::string_view needle_;
    std::span<std::uint64_t> lines_;
    std::size_t firstLine_;
    // The line that holds the next place to take, from the text's first.
    std::size_t line_ = 0;
    // Whether that line holds a find.
    bool openLineFound_ = false;
};

#if defined(QUELVANA_VECTOR_SEARCH)

// The vector scans below compare a whole chunk of places at once with the
// needle's first byte, the chunk as far on as the needle is long with its last,
// and the chunk with the line end. They stop where a whole chunk no longer
// fits, and return the first place they did not take. Each works on a copy of
// the scan, which stays in registers: the marks written through the bits'
// pointer could otherwise be its place, and each chunk would wait for it to go
// through memory.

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
    TLineScan chunks = scan;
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
        const TChunkMask foundEnds = chunks.TakeChunk<kShortNeedle>(at, candidates, lineEnds);
        chunks.PassLines(lineEnds, TLineScan::LinesOfEnds(lineEnds, foundEnds));
    }
    scan = chunks;
    return at;
}

__attribute__((target("avx2"))) TChunkMask Avx2Mask(__m256i equal, unsigned part) {
    return TChunkMask{static_cast<std::uint32_t>(_mm256_movemask_epi8(equal))} << (32 * part);
}

// With kBitExtract, the found lines are picked out of the line ends by PEXT.
template <bool kShortNeedle, bool kBitExtract>
__attribute__((target("avx2,bmi2"))) std::size_t Avx2Scan(TLineScan& scan, std::string_view text,
                                                          std::string_view needle) {
    const __m256i first = _mm256_set1_epi8(needle.front());
    const __m256i last = _mm256_set1_epi8(needle.back());
    const __m256i lineEnd = _mm256_set1_epi8(kLineEnd);
    const char* const data = text.data();
    const std::size_t lastOffset = needle.size() - 1;
    TLineScan chunks = scan;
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
        const TChunkMask foundEnds = chunks.TakeChunk<kShortNeedle>(at, candidates, lineEnds);
        chunks.PassLines(lineEnds, kBitExtract ? _pext_u64(foundEnds, lineEnds)
                                               : TLineScan::LinesOfEnds(lineEnds, foundEnds));
    }
    scan = chunks;
    return at;
}

// Whether PEXT is one quick instruction here: it is on Intel's processors that
// have it and on AMD's since Zen 3 (family 19h), but the earlier ones of AMD,
// and Hygon's, which are built on them, take hundreds of cycles over it.
bool HasQuickBitExtract() {
    if (!__builtin_cpu_supports("bmi2"))
        return false;
    unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
    __get_cpuid(0, &eax, &ebx, &ecx, &edx);
    std::array<char, 12> vendor{};
    std::memcpy(vendor.data(), &ebx, 4);
    std::memcpy(vendor.data() + 4, &edx, 4);
    std::memcpy(vendor.data() + 8, &ecx, 4);
    const std::string_view maker(vendor.data(), vendor.size());
    if (maker == "HygonGenuine")
        return false;
    if (maker != "AuthenticAMD")
        return true;
    __get_cpuid(1, &eax, &ebx, &ecx, &edx);
    const unsigned family = ((eax >> 8) & 0xF) + ((eax >> 20) & 0xFF);
    constexpr unsigned kZen3 = 0x19;
    return family >= kZen3;
}

template <bool kShortNeedle>
std::size_t WidestScan(TLineScan& scan, std::string_view text, std::string_view needle) {
    static const bool quickBitExtract = HasQuickBitExtract();
    return quickBitExtract ? Avx2Scan<kShortNeedle, true>(scan, text, needle)
                           : Avx2Scan<kShortNeedle, false>(scan, text, needle);
}

#endif

// The search with the widest vectors the processor has, or SSE2 only.
void MarkLines(std::string_view text, std::string_view needle, std::span<std::uint64_t> lines,
               std::size_t firstLine, bool widest) {
    TLineScan scan(text, needle, lines, firstLine);
#if defined(QUELVANA_VECTOR_SEARCH)
    // Every x86-64 processor has SSE2; most have AVX2, twice as wide, and
    // BMI2 beside it.
    static const bool avx2 = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("bmi2");
    const bool shortNeedle = needle.size() <= 2;
    if (widest && avx2)
        scan.TakeRest(shortNeedle ? WidestScan<true>(scan, text, needle)
                                  : WidestScan<false>(scan, text, needle));
    else
        scan.TakeRest(shortNeedle ? Sse2Scan<true>(scan, text, needle)
                                  : Sse2Scan<false>(scan, text, needle));
#else
    (void)widest;
    scan.TakeRest(0);
#endif
}

} // namespace

void MarkLinesHolding(std::string_view text, std::string_view needle,
                      std::span<std::uint64_t> lines, std::size_t firstLine) {
    MarkLines(text, needle, lines, firstLine, true);
}

void MarkLinesHoldingOnBaseInstructions(std::string_view text, std::string_view needle,
                                        std::span<std::uint64_t> lines, std::size_t firstLine) {
    MarkLines(text, needle, lines, firstLine, false);
}
