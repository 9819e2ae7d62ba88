/*
 * Checks the text-level parts of keeping a word list in step between computers: merging two
 * versions line by line, splitting file text into lines, recognising the copies a sync tool leaves
 * behind, and choosing the folder for the history. The merge cases are rows of a table, and two
 * parameterised tests run over the same rows, once with the sides as given and once swapped, so a
 * row states one result for both orders. The remaining tests build their input in a temporary
 * folder or in strings and compare exact results. The history test also changes the process
 * environment and puts it back before it asserts.
 */
#include "wordlist/ThreeWayMerge.h"
#include "TemporaryFolder.h"
#include "wordlist/ConflictCopies.h"
#include "wordlist/LineSource.h"
#include "wordlist/SyncHistory.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace {

// The lines of a list in the file form, written one per line for the table.
std::string Lines(std::initializer_list<const char*> lines) {
    // The break also follows the last line, so Lines({"a", "b"}) is "a\r\nb\r\n", and an empty
    // list gives an empty string rather than one empty line.
    std::string text;
    for (const char* line : lines)
        text.append(line).append("\r\n");
    return text;
}

// Rows are filled by position, so the order of the fields is part of how the table is written. A
// base of nullopt means that no common ancestor is known, which differs from an ancestor that is
// an empty text.
struct TMergeCase {
    const char* name;
    // GoogleTest finds this friend by argument-dependent lookup and uses it to print the row, so a
    // failure shows the case's name instead of the raw bytes of the struct.
    friend void PrintTo(const TMergeCase& row, std::ostream* out) { *out << row.name; }
    std::optional<std::string> base;
    std::string ours;
    std::string theirs;
    std::string expected;
};

class ThreeWayMergeTest : public testing::TestWithParam<TMergeCase> {
  protected:
    // Turns the texts of a row into the line sequences MergeLines takes and returns just the
    // merged text. A missing base becomes a null pointer, which is how MergeLines is told that
    // there is none.
    static std::string Merged(const std::optional<std::string>& baseText,
                              const std::string& ourText, const std::string& theirText) {
        // Declared outside the if so that the object is still alive when its address is passed to
        // MergeLines below.
        std::optional<TTextLines> base;
        if (baseText)
            base.emplace(*baseText);
        TTextLines ours(ourText);
        TTextLines theirs(theirText);
        return MergeLines(base ? &*base : nullptr, ours, theirs).Text;
    }
};

TEST_P(ThreeWayMergeTest, EveryChangeOfEitherSideIsKept) {
    const TMergeCase& row = GetParam();
    EXPECT_EQ(Merged(row.base, row.ours, row.theirs), row.expected);
}

TEST_P(ThreeWayMergeTest, TheSidesTakeEachOthersPlaceForTheSameBytes) {
    // Two computers that merge the same copy each hold the other's version as
    // theirs: both must write the same file.
    const TMergeCase& row = GetParam();
    EXPECT_EQ(Merged(row.base, row.theirs, row.ours), row.expected);
}

// The common ancestor in every row that has one, and the base of the count tests too. Its lines
// are in ascending byte order, as MergeLines refuses input that is not; a changed line here
// changes what the rows must expect.
const std::string kShipped = Lines({"cat = gato", "dog = perro", "house = casa(la)"});

// An edit counts as one line removed and another added. When ours turns "cat = gato" into "cat =
// gata" and theirs into "cat = gato(el)", the old line is gone from both and both new ones stay,
// "gata" first because a sorts before o. Without a base a missing line cannot be told from a
// deleted one, so the result is the union. Order is by byte: the empty line comes first, and "Cat"
// precedes "cat". The lambda makes the row names into test names, so they must be unique and hold
// only letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, ThreeWayMergeTest,
    testing::Values(
        TMergeCase{"EachSideAddsATerm", kShipped,
                   Lines({"bird = p\xE1jaro", "cat = gato", "dog = perro", "house = casa(la)"}),
                   Lines({"cat = gato", "dog = perro", "eel = anguila", "house = casa(la)"}),
                   Lines({"bird = p\xE1jaro", "cat = gato", "dog = perro", "eel = anguila",
                          "house = casa(la)"})},
        TMergeCase{"BothAddTheSameTermOnce", kShipped,
                   Lines({"cat = gato", "dog = perro", "eel = anguila", "house = casa(la)"}),
                   Lines({"cat = gato", "dog = perro", "eel = anguila", "house = casa(la)"}),
                   Lines({"cat = gato", "dog = perro", "eel = anguila", "house = casa(la)"})},
        TMergeCase{"ADeleteOnOneSideStaysDeleted", kShipped,
                   Lines({"cat = gato", "house = casa(la)"}), kShipped,
                   Lines({"cat = gato", "house = casa(la)"})},
        TMergeCase{"AnEditOnOneSideStaysMade", kShipped,
                   Lines({"cat = gata", "dog = perro", "house = casa(la)"}), kShipped,
                   Lines({"cat = gata", "dog = perro", "house = casa(la)"})},
        TMergeCase{"ADeleteAndAnEditOfOtherTerms", kShipped,
                   Lines({"cat = gato", "house = casa(la)", "zebra = cebra"}),
                   Lines({"cat = gata", "dog = perro", "house = casa(la)"}),
                   Lines({"cat = gata", "house = casa(la)", "zebra = cebra"})},
        TMergeCase{"BothEditTheSameTermAndBothFormsAreKept", kShipped,
                   Lines({"cat = gata", "dog = perro", "house = casa(la)"}),
                   Lines({"cat = gato(el)", "dog = perro", "house = casa(la)"}),
                   Lines({"cat = gata", "cat = gato(el)", "dog = perro", "house = casa(la)"})},
        TMergeCase{"BothDeleteTheSameTerm", kShipped, Lines({"cat = gato", "house = casa(la)"}),
                   Lines({"cat = gato", "house = casa(la)"}),
                   Lines({"cat = gato", "house = casa(la)"})},
        TMergeCase{"OneDeletesWhatTheOtherEdited", kShipped,
                   Lines({"cat = gato", "house = casa(la)"}),
                   Lines({"cat = gato", "dog = perro(el)", "house = casa(la)"}),
                   Lines({"cat = gato", "dog = perro(el)", "house = casa(la)"})},
        TMergeCase{"ARepeatedLineAddedOnOneSide", kShipped,
                   Lines({"cat = gato", "cat = gato", "dog = perro", "house = casa(la)"}), kShipped,
                   Lines({"cat = gato", "cat = gato", "dog = perro", "house = casa(la)"})},
        TMergeCase{"WithoutABaseNothingIsLost", std::nullopt,
                   Lines({"cat = gato", "house = casa(la)"}),
                   Lines({"cat = gata", "dog = perro", "house = casa(la)"}),
                   Lines({"cat = gata", "cat = gato", "dog = perro", "house = casa(la)"})},
        TMergeCase{"WithoutABaseAnEmptySideTakesTheOther", std::nullopt, "", kShipped, kShipped},
        TMergeCase{"EmptyLinesAndCaseAreLinesOfTheirOwn", kShipped,
                   Lines({"", "Cat = gato", "cat = gato", "dog = perro", "house = casa(la)"}),
                   Lines({"cat = gato", "dog = perro", "house = casa(la)", "zorro = fox"}),
                   Lines({"", "Cat = gato", "cat = gato", "dog = perro", "house = casa(la)",
                          "zorro = fox"})},
        TMergeCase{"LoneCrAndLfAreReadAsTheFileFormReadsThem", kShipped,
                   "cat = gato\rdog = perro\reel = anguila\rhouse = casa(la)",
                   "cat = gato\ndog = perro\nhouse = casa(la)\n",
                   Lines({"cat = gato", "dog = perro", "eel = anguila", "house = casa(la)"})}),
    [](const testing::TestParamInfo<TMergeCase>& info) { return std::string(info.param.name); });

TEST(ThreeWayMergeCountTest, CountsWhatCameInAndWhatWent) {
    const std::string ourText = Lines({"cat = gato", "dog = perro", "house = casa(la)"});
    // Ours equals the base here, so the counts come from theirs alone. The edited cat counts once
    // as added and once as removed, while the house, present everywhere, counts as neither.
    const std::string theirText =
        Lines({"bird = p\xE1jaro", "cat = gata", "house = casa(la)", "zebra = cebra"});
    TTextLines base(kShipped);
    TTextLines ours(ourText);
    TTextLines theirs(theirText);
    const TMergedLines merged = MergeLines(&base, ours, theirs);
    EXPECT_EQ(merged.Added, 3u) << "the bird, the edited cat and the zebra";
    EXPECT_EQ(merged.Removed, 2u) << "the old cat and the dog";
}

TEST(ThreeWayMergeCountTest, ASideOutOfOrderIsRefused) {
    const std::string outOfOrder = Lines({"dog = perro", "cat = gato"});
    TTextLines base(kShipped);
    TTextLines ours(kShipped);
    // Built outside EXPECT_THROW, so the test passes only if the merge itself refuses the order;
    // an exception from this constructor would fail it.
    TTextLines theirs(outOfOrder);
    EXPECT_THROW(MergeLines(&base, ours, theirs), ELinesOutOfOrder);
}

// A file read in pieces gives the same lines as one read whole, wherever the
// pieces end: a line break split between two pieces among them.
TEST(FileLinesTest, ALargeFileGivesEveryLineAsWrittenWhatEverItsLineBreaks) {
    TTemporaryFolder folder;
    std::string text;
    std::vector<std::string> expected;
    // Line tails run from 0 to 36 characters and the breaks cycle through three kinds. As 37 and 3
    // share no factor, every pairing of the two comes up within 111 lines, and the breaks keep
    // shifting against any fixed piece size.
    for (int i = 0; text.size() < 3'500'000; ++i) {
        expected.push_back("line " + std::to_string(i) +
                           std::string(static_cast<std::size_t>(i % 37), 'x'));
        // A lone CR is followed by the "l" of the next line, never by an LF, so it cannot be taken
        // for half of a CRLF.
        text += expected.back() + (i % 3 == 0 ? "\r\n" : i % 3 == 1 ? "\r" : "\n");
    }
    // Text after the last break is still a line and must be returned.
    expected.push_back("last line without a break");
    text += expected.back();
    folder.Write("big.txt", text);
    TFileLines lines(folder.File("big.txt"));
    std::vector<std::string> read;
    // Each view is copied into a string before the next call, so the comparison does not depend on
    // how long a view stays valid.
    std::string_view line;
    while (lines.Next(line))
        read.emplace_back(line);
    EXPECT_EQ(read, expected);
    EXPECT_FALSE(lines.Cut());
}

TEST(FileLinesTest, ANulEndsTheTextAndIsNoted) {
    TTemporaryFolder folder;
    // The length is given because a string made from the bare literal would end at the NUL. The
    // three lines take 12, 14 and 15 bytes, 41 in all.
    folder.Write("cut.txt", std::string("cat = gato\r\ndog\0 = perro\r\neel = anguila\r\n", 41));
    TFileLines lines(folder.File("cut.txt"));
    std::vector<std::string> read;
    std::string_view line;
    while (lines.Next(line))
        read.emplace_back(line);
    // The part of the line before the NUL is still given as a line, and nothing after it is, not
    // even the whole line that follows.
    EXPECT_EQ(read, (std::vector<std::string>{"cat = gato", "dog"}));
    EXPECT_TRUE(lines.Cut());
}

struct TCopyNameCase {
    const char* name;
    friend void PrintTo(const TCopyNameCase& row, std::ostream* out) { *out << row.name; }
    std::string fileName;
    // The digits of the time in the name, without separators: 14 with a time of day, 8 with a date
    // alone, nullopt when the name is not that of a conflict copy.
    std::optional<std::string> when;
};

class ConflictCopyNameTest : public testing::TestWithParam<TCopyNameCase> {};

TEST_P(ConflictCopyNameTest, EachToolsNameIsKnownAndNoOther) {
    EXPECT_EQ(ConflictCopyTime(GetParam().fileName, "data.txt"), GetParam().when);
}

// The time is the name's digits run together, so "2026-12-21 060102" gives "20261221060102", and a
// trailing " (1)" changes nothing. The refused names each miss by little: a date of seven digits,
// nothing after the last hyphen, another list's name, or a character after the extension.
INSTANTIATE_TEST_SUITE_P(
    Names, ConflictCopyNameTest,
    testing::Values(
        TCopyNameCase{"Syncthing", "data.sync-conflict-20261221-060102-ABCDEF7.txt",
                      "20261221060102"},
        TCopyNameCase{"Nextcloud", "data (conflicted copy 2026-12-21 060102).txt",
                      "20261221060102"},
        TCopyNameCase{"Dropbox", "data (Alice's conflicted copy 2026-12-21).txt", "20261221"},
        TCopyNameCase{"DropboxsSecondCopy", "data (Alice's conflicted copy 2026-12-21) (1).txt",
                      "20261221"},
        TCopyNameCase{"NextcloudsSecondCopy", "data (conflicted copy 2026-12-21 060102) (2).txt",
                      "20261221060102"},
        TCopyNameCase{"TheListItself", "data.txt", std::nullopt},
        TCopyNameCase{"ALearnersFileOfSimilarWords", "data (my conflicted copyist).txt",
                      std::nullopt},
        TCopyNameCase{"ADateTooShort", "data.sync-conflict-2026122-060102-ABCDEF7.txt",
                      std::nullopt},
        TCopyNameCase{"NoDevice", "data.sync-conflict-20261221-060102-.txt", std::nullopt},
        TCopyNameCase{"OurOwnTemporaryFile", ".data.txt.quelvana-Ab12Cd", std::nullopt},
        TCopyNameCase{"SyncthingsTemporaryFile", ".syncthing.data.txt.tmp", std::nullopt},
        TCopyNameCase{"ACopyOfAnotherFile", "help.sync-conflict-20261221-060102-ABCDEF7.txt",
                      std::nullopt},
        TCopyNameCase{"ALearnersOwnBackup", "data (copy).txt", std::nullopt},
        TCopyNameCase{"AnotherExtension", "data.sync-conflict-20261221-060102-ABCDEF7.txt~",
                      std::nullopt}),
    [](const testing::TestParamInfo<TCopyNameCase>& info) { return std::string(info.param.name); });

TEST(ConflictCopiesTest, TheyAreFoundOldestFirst) {
    TTemporaryFolder folder;
    // Written newest first, and by name the copy of the 20th would come before that of the 19th,
    // so neither the order of creation nor that of the names gives the expected result. The list
    // itself and the unrelated file must be left out.
    for (const char* name :
         {"data.sync-conflict-20261221-060102-BBBBBBB.txt",
          "data (conflicted copy 2026-12-20 231500).txt",
          "data.sync-conflict-20261219-101010-AAAAAAA.txt", "data.txt", "help.txt"})
        folder.Write(name, "cat = gato\r\n");
    std::vector<std::string> found;
    for (const TConflictCopy& copy : FindConflictCopies(folder.File("data.txt")))
        found.push_back(copy.Path.filename().string());
    EXPECT_EQ(found, (std::vector<std::string>{"data.sync-conflict-20261219-101010-AAAAAAA.txt",
                                               "data (conflicted copy 2026-12-20 231500).txt",
                                               "data.sync-conflict-20261221-060102-BBBBBBB.txt"}));
}

TEST(ConflictCopiesTest, TheTimeReadsAsALearnerSaysIt) {
    EXPECT_EQ(DescribeCopyTime("20261221060102"), "21 Dec 06:01");
    // A date alone gives no time of day, and the day loses its leading zero.
    EXPECT_EQ(DescribeCopyTime("20260305"), "5 Mar");
    EXPECT_EQ(DescribeCopyTime("2026"), "");
    // Eight digits are not enough: 13 is no month and 99 no day, so the description is empty.
    EXPECT_EQ(DescribeCopyTime("20261399"), "");
}

// The history of a word list lies in the learner's state folder, one folder for
// each word list's folder, never in the synced folder itself.
TEST(SyncHistoryTest, LiesUnderTheStateFolderKeyedByTheListsFolder) {
    TTemporaryFolder folder;
    const char* const stateHome = std::getenv("XDG_STATE_HOME");
    // Copied before the first setenv, which may invalidate the text that getenv pointed to.
    // Afterwards the pointer only tells whether the variable was set at all, as unset and empty
    // are restored differently.
    const std::string savedStateHome = stateHome ? stateHome : "";
    ::setenv("XDG_STATE_HOME", "/state home", 1);
    const auto history = TSyncHistory::DefaultFolderFor(folder.Path());
    const auto other = TSyncHistory::DefaultFolderFor(folder.Path() / "other");
    ::setenv("XDG_STATE_HOME", "relative/state", 1);
    const auto relative = TSyncHistory::DefaultFolderFor(folder.Path());
    // Restored before the first assertion, because a failed ASSERT leaves the test at once and
    // later tests in this process would see the changed variable.
    if (stateHome)
        ::setenv("XDG_STATE_HOME", savedStateHome.c_str(), 1);
    else
        ::unsetenv("XDG_STATE_HOME");

    ASSERT_TRUE(history && other);
    // Only the parent is compared: the last part of the path is the key made from the list's
    // folder, and the next check needs no more than that two folders get different keys.
    EXPECT_EQ(history->parent_path(), std::filesystem::path("/state home/quelvana"));
    EXPECT_NE(*history, *other);
    if (const char* home = std::getenv("HOME"); home && *home && relative) {
        EXPECT_EQ(relative->parent_path(), std::filesystem::path(home) / ".local/state/quelvana")
            << "a relative XDG_STATE_HOME is passed over";
    }
}

} // namespace
