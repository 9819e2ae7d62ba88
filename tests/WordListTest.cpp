#include "wordlist/WordList.h"
#include "wordlist/Collation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

std::vector<std::string> Lines(const TWordList& list) {
    std::vector<std::string> lines;
    for (std::size_t i = 0; i < list.Count(); ++i)
        lines.emplace_back(list.Get(i));
    return lines;
}

TWordList FromText(const std::string& text) {
    TWordList list;
    list.LoadText(text);
    return list;
}

using TLines = std::vector<std::string>;

struct TFileFormCase {
    const char* name;
    // A row prints as its name, so that the test's name stays short and stable.
    friend void PrintTo(const TFileFormCase& row, std::ostream* out) { *out << row.name; }
    std::string file;
    TLines lines;
};

class FileFormTest : public testing::TestWithParam<TFileFormCase> {};

TEST_P(FileFormTest, ReadsTheLines) {
    EXPECT_EQ(Lines(FromText(GetParam().file)), GetParam().lines);
}

INSTANTIATE_TEST_SUITE_P(
    Files, FileFormTest,
    testing::Values(TFileFormCase{"CrLf", "b\r\na\r\n", {"a", "b"}},
                    TFileFormCase{"LoneLf", "b\na\n", {"a", "b"}},
                    TFileFormCase{"LoneCr", "b\ra\r", {"a", "b"}},
                    TFileFormCase{"LfCrIsTwoBreaks", "b\n\ra", {"", "a", "b"}},
                    TFileFormCase{"FinalLineWithoutBreak", "a\r\nb", {"a", "b"}},
                    TFileFormCase{"FinalBlankLineKept", "a\r\n\r\n", {"", "a"}},
                    TFileFormCase{"OnlyABreak", "\n", {""}}, TFileFormCase{"Empty", "", {}},
                    TFileFormCase{"NulEndsTheText", std::string("b\r\na\0c\r\nd", 9), {"a", "b"}},
                    TFileFormCase{"NulFirst", std::string("\0a", 2), {}},
                    TFileFormCase{"Unsorted",
                                  "zone = zona(la)\r\n0 = cero\r\nHouse = casa(la)\r\n",
                                  {"0 = cero", "House = casa(la)", "zone = zona(la)"}},
                    TFileFormCase{"DuplicatesKept", "a\r\na\r\n", {"a", "a"}}),
    [](const testing::TestParamInfo<TFileFormCase>& info) { return std::string(info.param.name); });

TEST(WordListTest, WritesCrLfAfterEveryLineInSortedOrder) {
    EXPECT_EQ(FromText("b\ra\n\nc").Text(), "\r\na\r\nb\r\nc\r\n");
    EXPECT_EQ(FromText("").Text(), "");
}

TEST(WordListTest, KeepsEveryByteButTheLineEndsAndNul) {
    std::string line;
    for (int byte = 1; byte < 256; ++byte)
        if (byte != '\r' && byte != '\n')
            line += static_cast<char>(byte);
    const TWordList list = FromText(line + "\n" + line.substr(100) + "\r");
    ASSERT_EQ(list.Count(), 2u);
    EXPECT_EQ(FromText(std::string(list.Text())).Text(), list.Text());
    EXPECT_EQ(Lines(list), (TLines{line, line.substr(100)}));
}

TEST(WordListTest, AddTakesTheSortedPlaceAndSaysWhere) {
    TWordList list = FromText("cat = gato\r\ndog = perro\r\n");
    EXPECT_EQ(list.Add("Bird = p\xE1jaro"), 0u);
    EXPECT_EQ(list.Add("cow = vaca"), 2u);
    EXPECT_EQ(list.Add("zebra = cebra"), 4u);
    EXPECT_EQ(list.Add("cat = gato"), 2u) << "a duplicate goes behind its twin";
    EXPECT_EQ(Lines(list), (TLines{"Bird = p\xE1jaro", "cat = gato", "cat = gato", "cow = vaca",
                                   "dog = perro", "zebra = cebra"}));
    EXPECT_EQ(list.Text(), "Bird = p\xE1jaro\r\ncat = gato\r\ncat = gato\r\ncow = vaca\r\ndog = "
                           "perro\r\nzebra = cebra\r\n");
}

TEST(WordListTest, AddAcceptsALineOfItsOwn) {
    TWordList list = FromText("a\r\nb\r\n");
    list.Add(list.Get(1));
    EXPECT_EQ(Lines(list), (TLines{"a", "b", "b"}));
}

TEST(WordListTest, AddRefusesLinesTheFileCannotHold) {
    TWordList list;
    for (const std::string& line :
         {std::string("a\rb"), std::string("a\nb"), std::string("a\0b", 3)})
        EXPECT_THROW(list.Add(line), std::invalid_argument);
    EXPECT_EQ(list.Count(), 0u);
}

TEST(WordListTest, DeleteAtMovesTheRestUp) {
    TWordList list = FromText("a\r\nb\r\nc\r\n");
    list.DeleteAt(1);
    EXPECT_EQ(Lines(list), (TLines{"a", "c"}));
    list.DeleteAt(1);
    list.DeleteAt(0);
    EXPECT_EQ(list.Text(), "");
    EXPECT_THROW(list.DeleteAt(0), std::out_of_range);
    EXPECT_THROW(list.Get(0), std::out_of_range);
}

struct TSearchCase {
    const char* name;
    // A row prints as its name, so that the test's name stays short and stable.
    friend void PrintTo(const TSearchCase& row, std::ostream* out) { *out << row.name; }
    std::string query;
    TLines hits;
};

class SearchTest : public testing::TestWithParam<TSearchCase> {};

TEST_P(SearchTest, FindsTheLinesThatHoldTheQuery) {
    const TWordList list = FromText("house = casa\r\nbox = caja\r\nhouse(noun) = casa(f)\r\n"
                                    "doghouse = caseta\r\ncat = gato\r\ncat = gato\r\n"
                                    "no equals sign\r\nCoffee = caf\xE9(el)\r\n");
    TLines hits;
    for (const std::size_t row : list.Search(GetParam().query))
        hits.emplace_back(list.Get(row));
    EXPECT_EQ(hits, GetParam().hits);
}

INSTANTIATE_TEST_SUITE_P(
    Queries, SearchTest,
    testing::Values(
        TSearchCase{"Part", "cas", {"doghouse = caseta", "house = casa", "house(noun) = casa(f)"}},
        TSearchCase{
            "Anywhere", "house", {"doghouse = caseta", "house = casa", "house(noun) = casa(f)"}},
        TSearchCase{"CaseMatters", "Casa", {}}, TSearchCase{"AccentsMatter", "cafe", {}},
        TSearchCase{"Accented", "caf\xE9", {"Coffee = caf\xE9(el)"}},
        TSearchCase{"Separator",
                    "=",
                    {"box = caja", "cat = gato", "cat = gato", "Coffee = caf\xE9(el)",
                     "doghouse = caseta", "house = casa", "house(noun) = casa(f)"}},
        TSearchCase{"Note", "(", {"Coffee = caf\xE9(el)", "house(noun) = casa(f)"}},
        TSearchCase{"TrimmedQuery", " \tgato\r\n", {"cat = gato", "cat = gato"}},
        TSearchCase{"InnerBlankMatchesABlank",
                    "e = c",
                    {"Coffee = caf\xE9(el)", "doghouse = caseta", "house = casa"}},
        TSearchCase{"Empty", "", {}}, TSearchCase{"BlanksOnly", " \r\n ", {}},
        TSearchCase{"LineBreakInside", "cat\r\ncat", {}},
        TSearchCase{"WholeLastLine", "Coffee = caf\xE9(el)", {"Coffee = caf\xE9(el)"}},
        TSearchCase{"AcrossTwoLines", "caja\r\nca", {}}),
    [](const testing::TestParamInfo<TSearchCase>& info) { return std::string(info.param.name); });

// Enough lines that the load sorts them in parts where the machine has the
// cores, with every kind of line break, blank lines and twins among them.
TEST(WordListTest, ALargeUnsortedFileSortsAsOneSortWould) {
    std::string text;
    TLines expected;
    std::uint32_t state = 12345;
    const char* const breaks[] = {"\r\n", "\n", "\r", "\r\n"};
    for (int i = 0; i < 300000; ++i) {
        state = state * 1103515245u + 12345u;
        std::string line = i % 1000 == 0 ? "" : std::to_string(state >> 8);
        if (state % 3 == 0)
            line = "Casa " + line;
        else if (state % 3 == 1)
            line = "c\xE1sa " + line;
        text += line + breaks[(state >> 4) % 4];
        expected.push_back(line);
        if (i % 500 == 0) {
            text += line + "\r\n";
            expected.push_back(line);
        }
    }
    std::sort(expected.begin(), expected.end(), EntryLess);
    EXPECT_EQ(Lines(FromText(text)), expected);
}

// Unsorted lists of random lines drawn from a few alphabets, each large enough
// to be read in parts on several cores, must load as std::sort with the list's
// own order sorts them: capitals, accents and twins make lines that tie on
// their first bytes, or under the order as a whole, and short lines end before
// the bytes the load looks at first.
struct TAlphabetCase {
    const char* name;
    friend void PrintTo(const TAlphabetCase& row, std::ostream* out) { *out << row.name; }
    // The bytes lines are made of, and the most a line holds.
    std::string bytes;
    std::size_t longest;
    // What every line begins with.
    std::string start;
};

class UnsortedFileTest : public testing::TestWithParam<TAlphabetCase> {};

TEST_P(UnsortedFileTest, LoadsAsStdSortWithTheListsOrder) {
    std::mt19937 random(
        static_cast<std::uint32_t>(GetParam().bytes.size() * 31 + GetParam().longest));
    const std::string& bytes = GetParam().bytes;
    const char* const breaks[] = {"\r\n", "\n", "\r"};
    std::string text;
    TLines expected;
    while (text.size() < 4 * 1024 * 1024) {
        std::string line = GetParam().start;
        for (std::size_t length = random() % (GetParam().longest + 1); length > 0; --length)
            line += bytes[random() % bytes.size()];
        const int copies = random() % 20 == 0 ? 2 : 1;
        for (int copy = 0; copy < copies; ++copy) {
            // A lone CR, then an empty line's lone LF, would be one CR LF.
            const char* lineBreak = breaks[random() % 3];
            if (line.empty() && text.ends_with('\r') && lineBreak == std::string_view("\n"))
                lineBreak = breaks[0];
            text += line + lineBreak;
            expected.push_back(line);
        }
    }
    std::sort(expected.begin(), expected.end(), EntryLess);
    ASSERT_TRUE(Lines(FromText(text)) == expected);
}

INSTANTIATE_TEST_SUITE_P(Alphabets, UnsortedFileTest,
                         testing::Values(TAlphabetCase{"CapitalsAndAccents",
                                                       "aA\xE1\xC1"
                                                       "bB",
                                                       12, ""},
                                         TAlphabetCase{"ShortLines", "a\xE1 =", 3, ""},
                                         TAlphabetCase{"OneBeginning", "nN\xF1\xD1 ", 14, "the "},
                                         TAlphabetCase{"EveryByteButTheBreaks",
                                                       [] {
                                                           std::string every;
                                                           for (int byte = 1; byte < 256; ++byte)
                                                               if (byte != '\r' && byte != '\n')
                                                                   every += static_cast<char>(byte);
                                                           return every;
                                                       }(),
                                                       20, ""}),
                         [](const testing::TestParamInfo<TAlphabetCase>& info) {
                             return std::string(info.param.name);
                         });

// A large file in the saved form, looked at in parts on several cores, with one
// fault in it: anywhere, and where the text may be cut into parts (at a half, a
// third, a quarter of it), on either side of the cut. It must be read as the
// sorted list of its lines all the same.
struct TSavedFault {
    const char* name;
    friend void PrintTo(const TSavedFault& row, std::ostream* out) { *out << row.name; }
    // Changes the sorted lines, or the line breaks behind them, at the line.
    void (*change)(TLines& lines, std::vector<std::string>& breaks, std::size_t at);
};

class SavedFileTest : public testing::TestWithParam<TSavedFault> {};

TEST_P(SavedFileTest, ReadsAsTheSortedLines) {
    std::mt19937 random(14);
    TLines sorted;
    for (int i = 0; i < 150000; ++i)
        sorted.push_back("w" + std::to_string(1000000 + random() % 1000000) + " = palabra larga");
    std::sort(sorted.begin(), sorted.end(), EntryLess);
    // The lines are all of one length, so that a line's share of the lines is
    // its share of the text.
    std::vector<std::size_t> places = {random() % sorted.size(), random() % sorted.size()};
    for (const std::size_t parts : {2, 3, 4})
        for (std::size_t part = 1; part < parts; ++part)
            for (const std::size_t before : {0, 1})
                places.push_back(sorted.size() * part / parts - before);
    for (const std::size_t at : places) {
        TLines lines = sorted;
        std::vector<std::string> breaks(lines.size(), "\r\n");
        GetParam().change(lines, breaks, at);
        std::string text;
        for (std::size_t i = 0; i < lines.size(); ++i)
            text += lines[i] + breaks[i];
        // Only the line at the place can have left its sorted place.
        TLines expected = sorted;
        expected.erase(expected.begin() + static_cast<std::ptrdiff_t>(at));
        expected.insert(std::upper_bound(expected.begin(), expected.end(), lines[at], EntryLess),
                        lines[at]);
        std::string expectedText;
        for (const std::string& line : expected)
            expectedText += line + "\r\n";
        ASSERT_TRUE(FromText(text).Text() == expectedText) << "the fault at line " << at;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Faults, SavedFileTest,
    testing::Values(
        TSavedFault{"None", [](TLines&, std::vector<std::string>&, std::size_t) {}},
        TSavedFault{"ALineOutOfOrder", [](TLines& lines, std::vector<std::string>&,
                                          std::size_t at) { lines[at] = "zz" + lines[at]; }},
        TSavedFault{"ALineThatSortsFirst", [](TLines& lines, std::vector<std::string>&,
                                              std::size_t at) { lines[at] = "0" + lines[at]; }},
        TSavedFault{"ALoneLineFeed", [](TLines&, std::vector<std::string>& breaks,
                                        std::size_t at) { breaks[at] = "\n"; }},
        TSavedFault{"ALoneCarriageReturn", [](TLines&, std::vector<std::string>& breaks,
                                              std::size_t at) { breaks[at] = "\r"; }},
        TSavedFault{"NoBreakAtTheEnd", [](TLines&, std::vector<std::string>& breaks,
                                          std::size_t) { breaks.back() = ""; }}),
    [](const testing::TestParamInfo<TSavedFault>& info) { return std::string(info.param.name); });

TEST(WordListTest, FindPrefixIgnoresCaseAndWrapsRound) {
    const TWordList list = FromText("apple\r\nBanana\r\nbean\r\ncherry\r\n");
    EXPECT_EQ(list.FindPrefix("b", 0), 1u);
    EXPECT_EQ(list.FindPrefix("BE", 0), 2u);
    EXPECT_EQ(list.FindPrefix("b", 3), 1u);
    EXPECT_EQ(list.FindPrefix("x", 0), 4u);
}

} // namespace
