/*
 * Checks how two versions of a sorted word list are united line by line, how files are split into
 * lines, how the copies that sync tools leave behind are recognised by name, and where a list's
 * local state is kept. The union tests run one table of cases twice, the second time with the
 * sides swapped. The copy tests go from a file name to a string of date digits, which gives the
 * order of the copies and the text shown to the learner. Tests that need real files write them
 * into a temporary folder of their own.
 */
#include "sync/LineUnion.h"
#include "TemporaryFolder.h"
#include "files/LineSource.h"
#include "records/StateFolder.h"
#include "sync/ConflictCopies.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace {

// The lines of a list in the file form, written one per line for the table.
std::string Lines(std::initializer_list<const char*> lines) {
    // Each line gets its own CR LF, the last one too, so a list holding one empty string is a
    // single empty line and not an empty text.
    std::string text;
    for (const char* line : lines)
        text.append(line).append("\r\n");
    return text;
}

struct TUnionCase {
    const char* name;
    // GoogleTest finds this function when it prints a parameter, so a failure shows the name of
    // the case and not the raw contents of the row.
    friend void PrintTo(const TUnionCase& row, std::ostream* out) { *out << row.name; }
    std::string ours;
    std::string theirs;
    std::string expected;
    // Counts the lines of the result that ours did not have: ours with two lines and a union of
    // three gives 1. It depends on which side is ours.
    std::size_t added;
};

class LineUnionTest : public testing::TestWithParam<TUnionCase> {
  protected:
    static TMergedLines United(const std::string& ourText, const std::string& theirText) {
        TTextLines ours(ourText);
        TTextLines theirs(theirText);
        return UniteLines(ours, theirs);
    }
};

TEST_P(LineUnionTest, EveryLineOfEitherSideIsKept) {
    const TUnionCase& row = GetParam();
    const TMergedLines united = United(row.ours, row.theirs);
    EXPECT_EQ(united.Text, row.expected);
    EXPECT_EQ(united.Added, row.added);
}

TEST_P(LineUnionTest, TheSidesTakeEachOthersPlaceForTheSameBytes) {
    // Two computers that merge the same copy each hold the other's version as
    // theirs: both must write the same file.
    const TUnionCase& row = GetParam();
    // Only the text is compared, since the count changes with the sides. When ours is the full
    // list and theirs lacks a line, nothing is added, but the other way round one line is.
    EXPECT_EQ(United(row.theirs, row.ours).Text, row.expected);
}

// The lines must stay in byte order, because this list serves as a side of several unions and a
// side out of order is refused.
const std::string kShipped = Lines({"cat = gato", "dog = perro", "house = casa(la)"});

// A line occurs in the union as often as in the side that has it more often: twice in one and once
// in the other gives two, not three. Lines are compared as bytes, so an edited term is kept in
// both forms, an empty line comes first, and "Cat" is a line apart from "cat" and sorts before it.
// Whatever line breaks went in, the result has CR LF after each line, even where the input's last
// line had none.
INSTANTIATE_TEST_SUITE_P(
    Cases, LineUnionTest,
    testing::Values(
        TUnionCase{"EachSideAddsATerm",
                   Lines({"bird = p\xE1jaro", "cat = gato", "dog = perro", "house = casa(la)"}),
                   Lines({"cat = gato", "dog = perro", "eel = anguila", "house = casa(la)"}),
                   Lines({"bird = p\xE1jaro", "cat = gato", "dog = perro", "eel = anguila",
                          "house = casa(la)"}),
                   1},
        TUnionCase{"BothAddTheSameTermOnce",
                   Lines({"cat = gato", "dog = perro", "eel = anguila", "house = casa(la)"}),
                   Lines({"cat = gato", "dog = perro", "eel = anguila", "house = casa(la)"}),
                   Lines({"cat = gato", "dog = perro", "eel = anguila", "house = casa(la)"}), 0},
        TUnionCase{"ALineOneSideLacksIsKept", Lines({"cat = gato", "house = casa(la)"}), kShipped,
                   kShipped, 1},
        TUnionCase{"BothFormsOfAnEditedTermAreKept",
                   Lines({"cat = gata", "dog = perro", "house = casa(la)"}),
                   Lines({"cat = gato(el)", "dog = perro", "house = casa(la)"}),
                   Lines({"cat = gata", "cat = gato(el)", "dog = perro", "house = casa(la)"}), 1},
        TUnionCase{"ARepeatedLineAsOftenAsTheSideThatRepeatsIt",
                   Lines({"cat = gato", "cat = gato", "dog = perro", "house = casa(la)"}), kShipped,
                   Lines({"cat = gato", "cat = gato", "dog = perro", "house = casa(la)"}), 0},
        TUnionCase{"AnEmptySideTakesTheOther", "", kShipped, kShipped, 3},
        TUnionCase{"EmptyLinesAndCaseAreLinesOfTheirOwn",
                   Lines({"", "Cat = gato", "cat = gato", "dog = perro", "house = casa(la)"}),
                   Lines({"cat = gato", "dog = perro", "house = casa(la)", "zorro = fox"}),
                   Lines({"", "Cat = gato", "cat = gato", "dog = perro", "house = casa(la)",
                          "zorro = fox"}),
                   1},
        TUnionCase{"LoneCrAndLfAreReadAsTheFileFormReadsThem",
                   "cat = gato\rdog = perro\reel = anguila\rhouse = casa(la)",
                   "cat = gato\ndog = perro\nhouse = casa(la)\n",
                   Lines({"cat = gato", "dog = perro", "eel = anguila", "house = casa(la)"}), 0}),
    [](const testing::TestParamInfo<TUnionCase>& info) { return std::string(info.param.name); });

TEST(LineUnionCountTest, ASideOutOfOrderIsRefused) {
    // "dog" before "cat" breaks the byte order. Uniting has to throw here, not return a text in
    // which lines might be doubled or misplaced.
    const std::string outOfOrder = Lines({"dog = perro", "cat = gato"});
    TTextLines ours(kShipped);
    TTextLines theirs(outOfOrder);
    EXPECT_THROW(UniteLines(ours, theirs), ELinesOutOfOrder);
}

// A file read in pieces gives the same lines as one read whole, wherever the
// pieces end: a line break split between two pieces among them.
TEST(FileLinesTest, ALargeFileGivesEveryLineAsWrittenWhatEverItsLineBreaks) {
    TTemporaryFolder folder;
    std::string text;
    std::vector<std::string> expected;
    // The line lengths cycle through 37 values and the line breaks through three kinds. As 37 and
    // 3 share no factor, the pairs repeat only after 111 lines, which spreads the breaks over many
    // different offsets in the file.
    for (int i = 0; text.size() < 3'500'000; ++i) {
        expected.push_back("line " + std::to_string(i) +
                           std::string(static_cast<std::size_t>(i % 37), 'x'));
        text += expected.back() + (i % 3 == 0 ? "\r\n" : i % 3 == 1 ? "\r" : "\n");
    }
    // The last line has no break after it and must still be returned when the file ends.
    expected.push_back("last line without a break");
    text += expected.back();
    folder.Write("big.txt", text);
    TFileLines lines(folder.File("big.txt"));
    std::vector<std::string> read;
    std::string_view line;
    // Next hands out a view, so each line is copied into a string of its own before the following
    // call.
    while (lines.Next(line))
        read.emplace_back(line);
    EXPECT_EQ(read, expected);
    EXPECT_FALSE(lines.Cut());
}

TEST(FileLinesTest, ANulEndsTheTextAndIsNoted) {
    TTemporaryFolder folder;
    // The length is given because a string built from the bare literal would stop at the NUL. The
    // 41 bytes are 12 for the first line, 14 for the second with its NUL, and 15 for the third.
    folder.Write("cut.txt", std::string("cat = gato\r\ndog\0 = perro\r\neel = anguila\r\n", 41));
    TFileLines lines(folder.File("cut.txt"));
    std::vector<std::string> read;
    std::string_view line;
    while (lines.Next(line))
        read.emplace_back(line);
    // The part of the line before the NUL still counts as a line, while the rest of that line and
    // the whole "eel" line are dropped. Cut() is what tells the caller that the text was not read
    // to its end.
    EXPECT_EQ(read, (std::vector<std::string>{"cat = gato", "dog"}));
    EXPECT_TRUE(lines.Cut());
}

struct TCopyNameCase {
    const char* name;
    friend void PrintTo(const TCopyNameCase& row, std::ostream* out) { *out << row.name; }
    std::string fileName;
    // The digits of the date, followed by those of the time if the name has one: 14 or 8
    // characters. It is nullopt when the name is not that of a conflict copy of data.txt.
    std::optional<std::string> when;
};

class ConflictCopyNameTest : public testing::TestWithParam<TCopyNameCase> {};

TEST_P(ConflictCopyNameTest, EachToolsNameIsKnownAndNoOther) {
    EXPECT_EQ(ConflictCopyTime(GetParam().fileName, "data.txt"), GetParam().when);
}

// With two stamps in a name the last one counts, so the copy of a copy gives the 21st and not the
// 20th. The forms are matched strictly: a number in brackets may follow Dropbox's form but not
// Nextcloud's, a device in lower case or left empty is refused, and so is a date of seven digits.
// Words alone are not enough, as "(conflicted copy)" without a date shows. A wrong match would
// take a learner's own backup for a sync copy.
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
        TCopyNameCase{"SyncthingsCopyOfACopy",
                      "data.sync-conflict-20261220-101010-AAAAAAA.sync-conflict-20261221-060102-"
                      "ABCDEF7.txt",
                      "20261221060102"},
        TCopyNameCase{"OlderOwnCloud", "data_conflict-20261221-060102.txt", "20261221060102"},
        TCopyNameCase{"DropboxWithATypographicApostrophe",
                      "data (Alice\xE2\x80\x99s conflicted copy 2026-12-21).txt", "20261221"},
        TCopyNameCase{"ALearnersBackupThatSaysSo",
                      "data (my own backup, not a conflicted copy).txt", std::nullopt},
        TCopyNameCase{"ConflictedCopyWithoutATime", "data (conflicted copy).txt", std::nullopt},
        TCopyNameCase{"NextcloudNumbersNoCopy", "data (conflicted copy 2026-12-21 060102) (2).txt",
                      std::nullopt},
        TCopyNameCase{"OneDrivesFormIsNoConflictCopy", "data-MYLAPTOP.txt", std::nullopt},
        TCopyNameCase{"LowerCaseDevice", "data.sync-conflict-20261221-060102-abcdef7.txt",
                      std::nullopt},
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

// The files are written newest first, and sorting by name would put the copy of the 20th before
// that of the 19th, because a space sorts before a dot. Only ordering by the time in the name
// gives the expected list. The word list itself and help.txt must not appear in it.
TEST(ConflictCopiesTest, TheyAreFoundOldestFirst) {
    TTemporaryFolder folder;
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

// The day loses its leading zero, the year is left out, and the time appears only when the digits
// include one. Digits that are too short or name no real date, such as month 13 and day 99, give
// an empty text.
TEST(ConflictCopiesTest, TheTimeReadsAsALearnerSaysIt) {
    EXPECT_EQ(DescribeCopyTime("20261221060102"), "21 Dec 06:01");
    EXPECT_EQ(DescribeCopyTime("20260305"), "5 Mar");
    EXPECT_EQ(DescribeCopyTime("2026"), "");
    EXPECT_EQ(DescribeCopyTime("20261399"), "");
}

// Digits and hyphens may occur in the computer name, but digits alone, as in "2026", are not
// enough, since a learner may well name a file so. The last case has 16 letters, one more than a
// Windows computer name of the NetBIOS kind can have.
TEST(ConflictCopiesTest, OneDrivesFormIsOnlyACapitalComputerName) {
    EXPECT_TRUE(LooksLikeOneDriveCopy("data-MYLAPTOP.txt", "data.txt"));
    EXPECT_TRUE(LooksLikeOneDriveCopy("data-DESKTOP-4F2K.txt", "data.txt"));
    EXPECT_FALSE(LooksLikeOneDriveCopy("data-old.txt", "data.txt"));
    EXPECT_FALSE(LooksLikeOneDriveCopy("data-2026.txt", "data.txt"));
    EXPECT_FALSE(LooksLikeOneDriveCopy("data-ABCDEFGHIJKLMNOP.txt", "data.txt"));
}

// What this computer keeps of a word list lies in the learner's state folder,
// one folder for each word list's folder, never in the synced folder itself.
TEST(StateFolderTest, EachFolderHasItsOwnWhateverItsName) {
    TTemporaryFolder folder;
    const char* const stateHome = std::getenv("XDG_STATE_HOME");
    // Copied before the first setenv, which may overwrite or free the storage that getenv's
    // pointer refers to. Afterwards the pointer only tells whether the variable was set at all.
    const std::string savedStateHome = stateHome ? stateHome : "";
    ::setenv("XDG_STATE_HOME", "/state home", 1);
    std::vector<std::filesystem::path> kept;
    // The names are chosen to collide under simple encodings: a space turned into an underscore
    // would merge the first two, and a slash written as %2F without escaping the percent sign
    // would merge the next two. The name of 300 characters is too long to be used as one folder
    // name.
    for (const std::string& name :
         std::vector<std::string>{"my words", "my_words", "a%2Fb", "a/b", std::string(300, 'x')})
        kept.push_back(StateFolderFor(folder.Path() / name).value());
    const auto state = ProgramStateFolder();
    ::setenv("XDG_STATE_HOME", "relative/state", 1);
    const auto relative = ProgramStateFolder();
    // The environment is put back before the checks, which work on the saved results. A variable
    // that was not set is removed again, not left empty.
    if (stateHome)
        ::setenv("XDG_STATE_HOME", savedStateHome.c_str(), 1);
    else
        ::unsetenv("XDG_STATE_HOME");

    EXPECT_EQ(state, std::filesystem::path("/state home/quelvana"));
    for (std::size_t i = 0; i < kept.size(); ++i) {
        EXPECT_TRUE(kept[i].string().starts_with("/state home/quelvana/")) << kept[i];
        // Comparing each folder with the ones before it covers each pair once.
        for (std::size_t j = 0; j < i; ++j)
            EXPECT_NE(kept[i], kept[j]);
        // Common file systems allow at most 255 bytes in one path component, so the long name has
        // to be shortened and still stay distinct.
        for (const auto& piece : kept[i])
            EXPECT_LE(piece.string().size(), 255u) << kept[i];
    }
    // The fallback path is built from HOME, so this check is made only where HOME is set and not
    // empty and a folder was returned.
    if (const char* home = std::getenv("HOME"); home && *home && relative) {
        EXPECT_EQ(*relative, std::filesystem::path(home) / ".local/state/quelvana")
            << "a relative XDG_STATE_HOME is passed over";
    }
}

} // namespace
