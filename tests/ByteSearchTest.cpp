#include "speed/ByteSearch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace {

using TLineNumbers = std::vector<std::size_t>;

// The lines found, on the widest vectors and on the base instructions.
struct TFinds {
    TLineNumbers widest;
    TLineNumbers base;
};

using TMarkLines = void (*)(std::string_view, std::string_view, std::span<std::uint64_t>,
                            std::size_t);

// The lines that the search marks, counted from the text's first, when the
// text's lines begin at firstLine of bits that are already set where the
// before pattern has them: those must stay as they were.
TLineNumbers Marked(TMarkLines mark, std::string_view text, std::string_view needle,
                    std::size_t firstLine) {
    constexpr std::uint64_t kBefore = 0xA5A5A5A5A5A5A5A5;
    const std::size_t lines = static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) + 1;
    std::vector<std::uint64_t> bits((firstLine + lines + 63) / 64 + 1, kBefore);
    // The lines' own bits start clear; the bits on either side keep the pattern.
    for (std::size_t line = firstLine; line < firstLine + lines; ++line)
        bits[line / 64] &= ~(std::uint64_t{1} << line % 64);
    const std::vector<std::uint64_t> untouched = bits;
    mark(text, needle, bits, firstLine);
    TLineNumbers found;
    for (std::size_t line = 0; line < bits.size() * 64; ++line) {
        const bool set = (bits[line / 64] >> line % 64) & 1;
        if (line >= firstLine && line < firstLine + lines) {
            if (set)
                found.push_back(line - firstLine);
        } else if (set != ((untouched[line / 64] >> line % 64) & 1)) {
            ADD_FAILURE() << "bit " << line << " outside the text's lines changed";
        }
    }
    return found;
}

TFinds Find(std::string_view text, std::string_view needle, std::size_t firstLine = 0) {
    return {Marked(MarkLinesHolding, text, needle, firstLine),
            Marked(MarkLinesHoldingOnBaseInstructions, text, needle, firstLine)};
}

// The lines that a plain search of each line on its own finds.
TLineNumbers FoundLineByLine(std::string_view text, std::string_view needle) {
    TLineNumbers found;
    for (std::size_t line = 0; !text.empty(); ++line) {
        const std::size_t end = std::min(text.find('\n'), text.size());
        if (text.substr(0, end).find(needle) != std::string_view::npos)
            found.push_back(line);
        text.remove_prefix(std::min(end + 1, text.size()));
    }
    return found;
}

// Random lines over a few letters, so that needles are found often, partly
// matched more often still, and found across every offset within a chunk;
// some lines are longer than a chunk, some empty.
std::string RandomLines(std::mt19937& random, const std::string& letters) {
    std::string text;
    for (std::size_t lines = random() % 40; lines > 0; --lines) {
        for (std::size_t length = random() % 4 == 0 ? random() % 200 : random() % 12; length > 0;
             --length)
            text += letters[random() % letters.size()];
        text += "\r\n";
    }
    return text;
}

std::string RandomNeedle(std::mt19937& random, const std::string& letters) {
    static constexpr std::size_t kLengths[] = {1, 2, 3, 7};
    std::string needle(kLengths[random() % 4], ' ');
    for (char& c : needle)
        c = letters[random() % letters.size()];
    return needle;
}

TEST(ByteSearchTest, FindsTheLinesThatALineByLineSearchFinds) {
    std::mt19937 random(14);
    for (int round = 0; round < 20000; ++round) {
        const std::string letters = round % 2 ? "ab" : "abc\xE1 ";
        const std::string text = RandomLines(random, letters);
        const std::string needle = RandomNeedle(random, letters);
        // The text placed anywhere, and so at any alignment.
        const std::string padded = std::string(random() % 64, 'a') + text;
        const std::string_view view = std::string_view(padded).substr(padded.size() - text.size());
        const TLineNumbers expected = FoundLineByLine(view, needle);
        const TFinds finds = Find(view, needle, random() % 200);
        ASSERT_EQ(finds.widest, expected) << "needle \"" << needle << "\" in \"" << text << "\"";
        ASSERT_EQ(finds.base, expected)
            << "needle \"" << needle << "\" in \"" << text << "\", on base instructions";
    }
}

struct TFindCase {
    const char* name;
    friend void PrintTo(const TFindCase& row, std::ostream* out) { *out << row.name; }
    std::string text;
    std::string needle;
    TLineNumbers found;
};

class FindLinesHoldingTest : public testing::TestWithParam<TFindCase> {};

TEST_P(FindLinesHoldingTest, FindsEachLineOnce) {
    const TFinds finds = Find(GetParam().text, GetParam().needle);
    EXPECT_EQ(finds.widest, GetParam().found);
    EXPECT_EQ(finds.base, GetParam().found);
}

std::string Line(std::string line) {
    return line + "\r\n";
}

std::string Lines(std::size_t count, const std::string& line) {
    std::string text;
    for (; count > 0; --count)
        text += Line(line);
    return text;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FindLinesHoldingTest,
    testing::Values(
        TFindCase{"EmptyText", "", "a", {}},
        TFindCase{"NeedleLongerThanText", Line("ab"), "abc", {}},
        TFindCase{"WholeText", Line("qzxj"), "qzxj", {0}},
        TFindCase{"LastLineWithoutLineEnd", Line("x") + "qzxj", "qzxj", {1}},
        TFindCase{
            "AtTextStartAndEnd", Line("qzxj") + Lines(30, "x") + Line("qzxj"), "qzxj", {0, 31}},
        TFindCase{
            "AtLineStartsAndEnds", Line("ab xx") + Line("xx ab") + Line("ab"), "ab", {0, 1, 2}},
        // The first and last byte match far more often than the whole needle.
        TFindCase{"EndsMatchOnly",
                  Line(std::string(100, 'q') + "qzzj" + std::string(100, 'j')),
                  "qzxj",
                  {}},
        TFindCase{"Overlapping", Line("aaaa") + Line("aa") + Line("a"), "aaa", {0}},
        TFindCase{
            "ManyInOneLine", Line(std::string(300, 'a')) + Line("b") + Line("ba"), "a", {0, 2}},
        TFindCase{"EveryLine", Lines(100, "a"), "a",
                  [] {
                      TLineNumbers all(100);
                      for (std::size_t i = 0; i < all.size(); ++i)
                          all[i] = i;
                      return all;
                  }()},
        TFindCase{"FarIntoALongLine",
                  Line(std::string(150, 'x') + "qzxj") + Line("qzxj"),
                  "qzxj",
                  {0, 1}},
        TFindCase{"AcrossAChunkEdge", Line(std::string(61, 'x') + "qzxj") + Line("x"), "qzxj", {0}},
        TFindCase{
            "LineEndAtAChunkEdge", Line(std::string(62, 'x')) + Line("ab") + Line("x"), "ab", {1}},
        TFindCase{"NotAcrossALineEnd", Line("xa") + Line("bx"), "ab", {}},
        TFindCase{
            "BytesAboveAscii", Line(std::string(50, '\xE1') + "\xE9\xF1"), "\xE1\xE9\xF1", {0}},
        TFindCase{"FirstOfMany", Line("xxqzxjqzxjqzxj") + Line("qzxj"), "qzxj", {0, 1}}),
    [](const testing::TestParamInfo<TFindCase>& info) { return std::string(info.param.name); });

} // namespace
