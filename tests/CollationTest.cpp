/*
 * Checks the order that CompareEntries gives to lines of single-byte accented text, and that
 * CollationPrefix, a 64-bit key, never contradicts it. A table of pairs fixes the rules one by
 * one, and random lines then test the key against the full comparison.
 */
#include "wordlist/Collation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace {

struct TOrderCase {
    const char* name;
    // A row prints as its name, so that the test's name stays short and stable.
    friend void PrintTo(const TOrderCase& row, std::ostream* out) { *out << row.name; }
    std::string before;
    std::string after;
};

class CollationOrderTest : public testing::TestWithParam<TOrderCase> {};

// Comparing each pair both ways also catches a comparison whose sign does not turn when its
// arguments are swapped.
TEST_P(CollationOrderTest, SortsTheFirstBeforeTheSecond) {
    const TOrderCase& c = GetParam();
    EXPECT_LT(CompareEntries(c.before, c.after), 0);
    EXPECT_GT(CompareEntries(c.after, c.before), 0);
}

// Several pairs would come out reversed by plain byte value: 'B' (0x42) is below 'a' (0x61), yet
// "apple" must precede "Banana". In "cami\xF3n" the accented letter counts as o, which is before
// the s of "camisa". The literal with \xE7 is cut in two because a hex escape would take the
// following "ade" as more digits.
INSTANTIATE_TEST_SUITE_P(
    Pairs, CollationOrderTest,
    testing::Values(TOrderCase{"BlankBeforeDigits", "100 = cien", "1000 = mil"},
                    TOrderCase{"DigitsBeforeLetters", "20 = veinte", "a = un"},
                    TOrderCase{"CaseIgnored", "apple", "Banana"},
                    TOrderCase{"CapitalsFirstAmongEquals", "House", "house"},
                    TOrderCase{"AccentedCapitalWithItsSmallLetter", "\xC1rbol", "arca"},
                    TOrderCase{"AccentWithItsBaseLetter", "cami\xF3n", "camisa"},
                    TOrderCase{"EnyeWithN", "ca\xF1on", "canoz"},
                    TOrderCase{"CedillaWithC",
                               "fa\xE7"
                               "ade",
                               "facil"},
                    TOrderCase{"BaseLetterBeforeAccentedTwin", "canon", "ca\xF1on"},
                    TOrderCase{"ShorterFirst", "house", "house = casa"},
                    TOrderCase{"EmptyFirst", "", "\x01"},
                    TOrderCase{"PrefixTiesDecidedLater", "ABCDEFGH = a", "abcdefgh = b"},
                    TOrderCase{"OtherBytesByCode", "!", "~"}),
    [](const testing::TestParamInfo<TOrderCase>& info) { return std::string(info.param.name); });

TEST(CollationTest, OnlyIdenticalLinesCompareEqual) {
    EXPECT_EQ(CompareEntries("casa", "casa"), 0);
    EXPECT_NE(CompareEntries("casa", "CASA"), 0);
    EXPECT_NE(CompareEntries("c\xE1sa", "casa"), 0);
}

// The sort of a large file trusts the prefix wherever two prefixes differ.
TEST(CollationTest, PrefixAgreesWithTheFullComparison) {
    // The fixed seed gives the same lines on every run, so a failure can be repeated.
    std::mt19937 random(7);
    const std::string alphabet = "aAbB \x01\xE1\xC1\xF1\xD1=()~\xFF";
    std::vector<std::string> lines;
    for (int i = 0; i < 2000; ++i) {
        // Lengths run from 0 to 11, so there are empty lines and lines longer than the eight bytes
        // a 64-bit key has room for.
        std::string line(random() % 12, ' ');
        for (char& c : line)
            c = alphabet[random() % alphabet.size()];
        lines.push_back(line);
    }
    for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
        const std::uint64_t a = CollationPrefix(lines[i]);
        const std::uint64_t b = CollationPrefix(lines[i + 1]);
        // Equal prefixes decide nothing, so such pairs are passed over.
        if (a != b) {
            EXPECT_EQ(a < b, CompareEntries(lines[i], lines[i + 1]) < 0)
                << "'" << lines[i] << "' vs '" << lines[i + 1] << "'";
        }
    }
}

} // namespace
