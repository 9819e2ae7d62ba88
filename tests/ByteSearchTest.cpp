#include "speed/ByteSearch.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace {

// Random text over a few letters, so that needles are found often, partly
// matched more often still, and found across every offset within a vector.
std::string RandomText(std::mt19937& random, std::size_t length, const std::string& letters) {
    std::string text(length, ' ');
    for (char& c : text)
        c = letters[random() % letters.size()];
    return text;
}

TEST(ByteSearchTest, FindsWhatAPlainSearchFinds) {
    std::mt19937 random(14);
    for (int round = 0; round < 20000; ++round) {
        const std::string letters = round % 2 ? "ab" : "abc\xE1\r\n";
        const std::string haystack = RandomText(random, random() % 200, letters);
        const std::string needle = RandomText(random, 1 + random() % 12, letters);
        // A view that starts anywhere in the text, and so at any alignment.
        const std::size_t skip = haystack.empty() ? 0 : random() % (haystack.size() + 1);
        const std::string_view view = std::string_view(haystack).substr(skip);
        ASSERT_EQ(FindBytes(view, needle), view.find(needle))
            << "needle \"" << needle << "\" in \"" << view << "\"";
        ASSERT_EQ(FindBytesOnBaseInstructions(view, needle), view.find(needle))
            << "needle \"" << needle << "\" in \"" << view << "\", on base instructions";
    }
}

struct TFindCase {
    const char* name;
    friend void PrintTo(const TFindCase& row, std::ostream* out) { *out << row.name; }
    std::string haystack;
    std::string needle;
    std::size_t found;
};

class FindBytesTest : public testing::TestWithParam<TFindCase> {};

TEST_P(FindBytesTest, FindsTheFirstPlace) {
    EXPECT_EQ(FindBytes(GetParam().haystack, GetParam().needle), GetParam().found);
    EXPECT_EQ(FindBytesOnBaseInstructions(GetParam().haystack, GetParam().needle),
              GetParam().found);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FindBytesTest,
    testing::Values(
        TFindCase{"EmptyNeedle", "abc", "", 0},
        TFindCase{"EmptyHaystack", "", "a", std::string::npos},
        TFindCase{"NeedleLongerThanText", "ab", "abc", std::string::npos},
        TFindCase{"WholeText", "qzxj", "qzxj", 0},
        // The first and last byte match far more often than the whole needle.
        TFindCase{"EndsMatchOnly", std::string(100, 'q') + "qzzj" + std::string(100, 'j'), "qzxj",
                  std::string::npos},
        TFindCase{"AtTheVeryEnd", std::string(1000, 'x') + "qzxj", "qzxj", 1000},
        TFindCase{"JustPastAVector", std::string(33, 'x') + "ab" + std::string(40, 'x'), "ab", 33},
        TFindCase{"BytesAboveAscii", std::string(50, '\xE1') + "\xE9\xF1", "\xE1\xE9\xF1", 49},
        TFindCase{"FirstOfMany", "xxqzxjqzxjqzxj", "qzxj", 2}),
    [](const testing::TestParamInfo<TFindCase>& info) { return std::string(info.param.name); });

} // namespace
