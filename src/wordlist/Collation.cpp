/*
 * Orders lines through a table of 256 weights, computed at compile time, in which letters that
 * differ only in case or accent share a weight. The full comparison, the packed sort key and the
 * prefix test all read this one table, so they stay in agreement when a weight changes.
 */
#include "Collation.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace {

constexpr std::array<unsigned char, 256> MakeWeights() {
    std::array<unsigned char, 256> weight{};
    for (int byte = 0; byte < 256; ++byte)
        weight[byte] = static_cast<unsigned char>(byte);
    for (int byte = 'A'; byte <= 'Z'; ++byte)
        weight[byte] = static_cast<unsigned char>(byte - 'A' + 'a');

    struct TFold {
        unsigned char first;
        unsigned char last;
        char base;
    };
    // Windows-1252 letters with a base letter, capitals and small letters alike.
    constexpr TFold folds[] = {
        {0x83, 0x83, 'f'}, {0x8A, 0x8A, 's'}, {0x8C, 0x8C, 'o'}, {0x8E, 0x8E, 'z'},
        {0x9A, 0x9A, 's'}, {0x9C, 0x9C, 'o'}, {0x9E, 0x9E, 'z'}, {0x9F, 0x9F, 'y'},
        {0xC0, 0xC6, 'a'}, {0xC7, 0xC7, 'c'}, {0xC8, 0xCB, 'e'}, {0xCC, 0xCF, 'i'},
        {0xD0, 0xD0, 'd'}, {0xD1, 0xD1, 'n'}, {0xD2, 0xD6, 'o'}, {0xD8, 0xD8, 'o'},
        {0xD9, 0xDC, 'u'}, {0xDD, 0xDD, 'y'}, {0xDF, 0xDF, 's'}, {0xE0, 0xE6, 'a'},
        {0xE7, 0xE7, 'c'}, {0xE8, 0xEB, 'e'}, {0xEC, 0xEF, 'i'}, {0xF0, 0xF0, 'd'},
        {0xF1, 0xF1, 'n'}, {0xF2, 0xF6, 'o'}, {0xF8, 0xF8, 'o'}, {0xF9, 0xFC, 'u'},
        {0xFD, 0xFD, 'y'}, {0xFF, 0xFF, 'y'},
    };
    // É, 0xC9, falls in the range 0xC8 to 0xCB and gets the weight of e. The ranges leave out 0xD7
    // and 0xF7, the multiplication and division signs, which keep their own codes.
    for (const TFold& fold : folds)
        for (int byte = fold.first; byte <= fold.last; ++byte)
            weight[byte] = static_cast<unsigned char>(fold.base);
    // Thorn has no base letter: its capital sorts with its small letter.
    weight[0xDE] = 0xFE;
    return weight;
}

constexpr std::array<unsigned char, 256> kWeights = MakeWeights();

unsigned char At(std::string_view text, std::size_t index) {
    return static_cast<unsigned char>(text[index]);
}

} // namespace

unsigned char CollationWeight(unsigned char byte) {
    return kWeights[byte];
}

int CompareEntries(std::string_view a, std::string_view b) {
    const std::size_t common = std::min(a.size(), b.size());
    // Equal bytes have equal weights, so only the places where the raw bytes
    // differ need a look-up.
    std::size_t i = 0;
    for (;;) {
        i = static_cast<std::size_t>(
            std::mismatch(a.begin() + i, a.begin() + common, b.begin() + i).first - a.begin());
        if (i == common)
            break;
        const unsigned char wa = kWeights[At(a, i)];
        const unsigned char wb = kWeights[At(b, i)];
        if (wa != wb)
            return wa < wb ? -1 : 1;
        // Different bytes of one weight, such as a and á, decide nothing yet, so the scan goes on
        // behind them.
        ++i;
    }
    // Length counts before raw bytes: "casa" sorts before "Casas", although C has the lower code.
    if (a.size() != b.size())
        return a.size() < b.size() ? -1 : 1;
    // Both lines are empty here, and an empty view may hold a null pointer, which memcmp must not
    // be given.
    if (common == 0)
        return 0;
    const int raw = std::memcmp(a.data(), b.data(), common);
    return (raw > 0) - (raw < 0);
}

std::uint64_t CollationPrefix(std::string_view line) {
    std::uint64_t prefix = 0;
    const std::size_t n = std::min<std::size_t>(line.size(), 8);
    // Short lines are filled up with zeros at the low end: "ab" gives 0x6162000000000000, below
    // 0x6162630000000000 for "abc".
    for (std::size_t i = 0; i < 8; ++i)
        prefix = (prefix << 8) | (i < n ? kWeights[At(line, i)] : 0u);
    return prefix;
}

int ComparePrefix(std::string_view line, std::string_view prefix) {
    const std::size_t common = std::min(line.size(), prefix.size());
    for (std::size_t i = 0; i < common; ++i) {
        const unsigned char wl = kWeights[At(line, i)];
        const unsigned char wp = kWeights[At(prefix, i)];
        if (wl != wp)
            return wl < wp ? -1 : 1;
    }
    // A line that ends inside the prefix, as "ca" does against "cas", sorts before it. An empty
    // prefix gives zero for every line.
    return line.size() < prefix.size() ? -1 : 0;
}
