#include "wordlist/Collation.h"
#include "wordlist/WordList.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

using TLines = std::vector<std::string>;

// Lines of random words, a few megabytes of them: a list of several blocks.
TLines RandomLines(std::size_t count, unsigned seed) {
    std::mt19937 random(seed);
    TLines lines;
    for (std::size_t i = 0; i < count; ++i) {
        std::string line;
        for (std::size_t length = 5 + random() % 30; line.size() < length;)
            line += static_cast<char>('a' + random() % 26);
        lines.push_back(line + " = x");
    }
    std::sort(lines.begin(), lines.end(), EntryLess);
    return lines;
}

std::string FileForm(const TLines& lines) {
    std::string text;
    for (const std::string& line : lines)
        text += line + "\r\n";
    return text;
}

TWordList Loaded(const TLines& lines) {
    TWordList list;
    list.LoadText(FileForm(lines));
    return list;
}

// What the list shows, every way it can be read, against the lines it must hold.
void ExpectHolds(const TWordList& list, const TLines& lines) {
    ASSERT_EQ(list.Count(), lines.size());
    for (std::size_t i = 0; i < lines.size(); ++i)
        ASSERT_EQ(list.Get(i), lines[i]) << "line " << i;
    const std::string text = FileForm(lines);
    ASSERT_TRUE(list.Text() == text);
    std::string joined;
    for (const std::string_view part : list.Parts())
        joined += part;
    ASSERT_TRUE(joined == text);
    ASSERT_EQ(list.Bytes(), text.size());
    ASSERT_TRUE(list.HasText(text));
    ASSERT_FALSE(list.HasText(text.substr(0, text.size() - 1) + "x")) << "the last byte differs";
    ASSERT_FALSE(list.HasText(text + "x"));
    // Needles found in most lines, in some, in few, and whole lines at the ends.
    const std::string middle = lines.empty() ? "" : lines[lines.size() / 2];
    for (const std::string& needle :
         {std::string("a"), std::string("qz"), std::string("abc"), middle.substr(0, 7),
          lines.empty() ? "" : lines.front(), lines.empty() ? "" : lines.back()}) {
        const TRowSet hits = list.Search(needle);
        for (std::size_t i = 0; i < lines.size(); ++i)
            ASSERT_EQ(hits.Contains(i),
                      !needle.empty() && lines[i].find(needle) != std::string::npos)
                << "needle \"" << needle << "\", line " << i;
    }
    for (const std::string& line : {lines.front(), lines[lines.size() / 2], lines.back()})
        ASSERT_EQ(list.Get(list.Find(line)), line);
}

// A block that Adds grow to twice its size is cut in two, and one that
// DeleteAts empty goes: the list reads as the plain sorted lines throughout.
TEST(WordListBlocksTest, EditsAcrossTheBlocksKeepTheListWhole) {
    TLines lines = RandomLines(100000, 1);
    TWordList list = Loaded(lines);
    ExpectHolds(list, lines);

    std::mt19937 random(2);
    for (int i = 0; i < 40000; ++i) {
        lines.push_back("mm" + std::to_string(random()) + " = into one block");
        list.Add(lines.back());
    }
    for (const std::string line : {"", "a", "zzzzzzzz = last"}) {
        lines.push_back(line);
        list.Add(line);
    }
    std::sort(lines.begin(), lines.end(), EntryLess);
    ExpectHolds(list, lines);

    for (const std::size_t at : {std::size_t{0}, std::size_t{60000}}) {
        for (int i = 0; i < 25000; ++i)
            list.DeleteAt(at);
        const auto first = lines.begin() + static_cast<std::ptrdiff_t>(at);
        lines.erase(first, first + 25000);
    }
    ExpectHolds(list, lines);
    while (list.Count() > 0)
        list.DeleteAt(list.Count() - 1);
    EXPECT_EQ(list.Text(), "");
    EXPECT_EQ(list.Add("cat = gato"), 0u);
    EXPECT_EQ(list.Text(), "cat = gato\r\n");
}

// A copy and the list it came from share their lines until one of them changes;
// the change shows in that one alone.
struct TCopyCase {
    const char* name;
    bool changeTheCopy;
    void (*change)(TWordList&);
    friend void PrintTo(const TCopyCase& row, std::ostream* out) { *out << row.name; }
};

class CopyTest : public testing::TestWithParam<TCopyCase> {};

TEST_P(CopyTest, OnlyTheChangedSideChanges) {
    const TLines lines = RandomLines(50000, 3);
    TWordList original = Loaded(lines);
    TWordList copy = original;
    TWordList& changed = GetParam().changeTheCopy ? copy : original;
    const TWordList& kept = GetParam().changeTheCopy ? original : copy;
    GetParam().change(changed);
    ExpectHolds(kept, lines);
    EXPECT_FALSE(changed.Text() == kept.Text());
}

INSTANTIATE_TEST_SUITE_P(
    Changes, CopyTest,
    testing::Values(
        TCopyCase{"AddToTheOriginal", false, [](TWordList& list) { list.Add("mmm = m"); }},
        TCopyCase{"AddToTheCopy", true, [](TWordList& list) { list.Add("mmm = m"); }},
        TCopyCase{"DeleteFromTheOriginal", false, [](TWordList& list) { list.DeleteAt(20000); }},
        TCopyCase{"DeleteFromTheCopy", true, [](TWordList& list) { list.DeleteAt(20000); }},
        TCopyCase{"ClearTheOriginal", false, [](TWordList& list) { list.Clear(); }},
        TCopyCase{"LoadIntoTheCopy", true,
                  [](TWordList& list) { list.LoadText("other = otro\r\n"); }}),
    [](const testing::TestParamInfo<TCopyCase>& info) { return std::string(info.param.name); });

// As a save does: a copy is read on a thread of its own, and let go there,
// while the list goes on taking Adds and DeleteAts on this one, in the blocks
// the copy shares and, once it is gone, in place. Each copy shows exactly the
// lines it was taken with.
TEST(WordListBlocksTest, ACopyReadOnAnotherThreadKeepsItsLines) {
    TLines lines = RandomLines(60000, 4);
    TWordList list = Loaded(lines);
    std::mt19937 random(5);
    for (int round = 0; round < 4; ++round) {
        std::thread reader([copy = list, expected = FileForm(lines)] {
            for (int pass = 0; pass < 3; ++pass)
                ASSERT_TRUE(copy.Text() == expected);
        });
        for (int i = 0; i < 3000; ++i) {
            if (i % 3 == 2) {
                const std::size_t at = random() % lines.size();
                list.DeleteAt(at);
                lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(at));
            } else {
                const std::string line = RandomLines(1, random()).front();
                const auto at = std::upper_bound(lines.begin(), lines.end(), line, EntryLess);
                EXPECT_EQ(list.Add(line), static_cast<std::size_t>(at - lines.begin()));
                lines.insert(at, line);
            }
        }
        reader.join();
    }
    ExpectHolds(list, lines);
}

} // namespace
