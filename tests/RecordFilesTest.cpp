/*
 * Checks how records that several computers keep in one folder are written, read back and
 * condensed. A computer appends to a file bearing its own name, while a reading gathers the files
 * of one kind from the whole folder. The first tests work on raw records and put broken or foreign
 * bytes straight into a file. The later ones note adds and removals of lines, with times passed in
 * as plain numbers, and ask the resulting history how often a list should hold a line.
 */
#include "records/RecordFiles.h"
#include "records/ChangeRecord.h"

#include "TemporaryFolder.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

std::string Read(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The stream is a temporary, so the bytes are flushed and the file closed before the next
// statement reads or appends.
void AppendBytes(const std::filesystem::path& file, const std::string& bytes) {
    std::ofstream(file, std::ios::binary | std::ios::app) << bytes;
}

TEST(RecordFilesTest, AnyTextComesBackAsItWasWritten) {
    TTemporaryFolder folder;
    const TRecordFiles files(folder.Path(), "changes", "AAAAAAAA");
    // Tabs part the fields and a newline ends a record, so both must be escaped on the way out.
    // The third field holds a real backslash followed by "t", which must not come back as a tab,
    // and the empty last field must not be dropped.
    const std::vector<std::string> fields = {"+", "tab\there", "back\\slash\\t", "line\nbreak\r",
                                             ""};
    files.Append(5, fields);
    const TRecordReading reading = files.ReadAll();
    ASSERT_EQ(reading.Entries.size(), 1u);
    EXPECT_EQ(reading.Entries[0].Device, "AAAAAAAA");
    EXPECT_EQ(reading.Entries[0].TimeMs, 5);
    EXPECT_EQ(reading.Entries[0].Fields, fields);
    EXPECT_EQ(reading.DamagedLines, 0u);
}

TEST(RecordFilesTest, ALineCutShortIsSkippedAndTheNextRecordStandsWhole) {
    TTemporaryFolder folder;
    const TRecordFiles files(folder.Path(), "changes", "AAAAAAAA");
    files.Append(1, {"first"});
    // No newline follows, as when writing stops halfway. The next Append has to end this line
    // first, or "third" would be glued to it and lost too.
    AppendBytes(files.OwnFile(), "2\tcut sho");
    files.Append(3, {"third"});
    AppendBytes(files.OwnFile(), "not a time\tx\n4\tbad \\escape\n");
    const TRecordReading reading = files.ReadAll();
    ASSERT_EQ(reading.Entries.size(), 2u);
    EXPECT_EQ(reading.Entries[0].Fields, std::vector<std::string>{"first"});
    EXPECT_EQ(reading.Entries[1].Fields, std::vector<std::string>{"third"});
    // The cut line, the line whose time is no number and the one with an unknown escape.
    EXPECT_EQ(reading.DamagedLines, 3u);
}

TEST(RecordFilesTest, EveryComputersFileIsReadAndANewerOneIsNeverRewritten) {
    TTemporaryFolder folder;
    const TRecordFiles mine(folder.Path(), "changes", "AAAAAAAA");
    const TRecordFiles theirs(folder.Path(), "changes", "BBBBBBBB");
    mine.Append(1, {"mine"});
    theirs.Append(2, {"theirs"});
    // Another kind of record beside them is not read as this kind.
    TRecordFiles(folder.Path(), "answers", "AAAAAAAA").Append(3, {"answer"});
    // The header's number 9 marks a newer format. Its one record is still read, which with
    // "theirs" makes the two entries.
    const std::string newer = "quelvana-record changes 9\n7\tnewer\tfields\textra\n";
    std::ofstream(mine.OwnFile(), std::ios::binary | std::ios::trunc) << newer;
    const TRecordReading reading = mine.ReadAll();
    EXPECT_EQ(reading.Entries.size(), 2u);
    ASSERT_EQ(reading.NewerFiles.size(), 1u);
    EXPECT_EQ(reading.NewerFiles[0], "changes-AAAAAAAA.txt");
    // Rewriting with no records would otherwise empty the file.
    mine.Rewrite({});
    EXPECT_EQ(Read(mine.OwnFile()), newer);
}

TEST(ChangeRecordTest, TheNewestRecordOfALineDecidesHowOftenAListHoldsIt) {
    TTemporaryFolder folder;
    TChangeRecord a(folder.Path(), "AAAAAAAA");
    TChangeRecord b(folder.Path(), "BBBBBBBB");
    a.Note({{false, "added on a", 1, std::nullopt}}, 1000);
    a.Note({{false, "deleted on b", 1, std::nullopt}}, 1000);
    b.Note({{true, "deleted on b", 0, std::nullopt}}, 2000);
    const TChangeHistory history = a.Read(3000);
    EXPECT_EQ(history.CountWanted("added on a", 0), 1u);
    // A noted add asks for at least one copy: none becomes 1, while two stay 2.
    EXPECT_EQ(history.CountWanted("added on a", 2), 2u);
    EXPECT_EQ(history.CountWanted("deleted on b", 1), 0u);
    EXPECT_EQ(history.CountWanted("never recorded", 3), 3u);
}

TEST(ChangeRecordTest, ARemovalComesAfterTheAddItSawWhateverTheClocksSay) {
    TTemporaryFolder folder;
    TChangeRecord fastClock(folder.Path(), "AAAAAAAA");
    TChangeRecord slowClock(folder.Path(), "BBBBBBBB");
    fastClock.Note({{false, "term", 1, std::nullopt}}, 10'000'000);
    // The other computer's clock is behind: its delete must still win.
    slowClock.Note({{true, "term", 0, std::nullopt}}, 1'000);
    EXPECT_EQ(slowClock.Read(10'000'000).CountWanted("term", 1), 0u);
}

TEST(ChangeRecordTest, RecordsOlderThanTheKeptTimeArePassedOver) {
    TTemporaryFolder folder;
    TChangeRecord record(folder.Path(), "AAAAAAAA");
    record.Note({{true, "old", 0, std::nullopt}}, 0);
    // One millisecond past the kept time the removal no longer counts, so the list keeps its copy.
    EXPECT_EQ(record.Read(TChangeRecord::kKeptMs + 1).CountWanted("old", 1), 1u);
}

TEST(ChangeRecordTest, AGrownRecordKeepsOnlyTheNewestOfEachLine) {
    TTemporaryFolder folder;
    TChangeRecord record(folder.Path(), "AAAAAAAA");
    const std::string line(2000, 'x');
    // 600 records of over 2000 bytes come to about 1.2 million, more than the 1 MiB allowed below,
    // so the file must be condensed on the way. The last digit has the parity of the round: lines
    // ending in an odd digit are only ever removed, those in an even one only added.
    for (int round = 0; round < 600; ++round)
        record.Note({{round % 2 == 1, line + std::to_string(round % 10), 1, std::nullopt}},
                    1000 + round);
    EXPECT_LT(std::filesystem::file_size(record.Files().OwnFile()), 1u << 20);
    const TChangeHistory history = record.Read(100'000);
    EXPECT_EQ(history.Lines().size(), 10u);
    EXPECT_TRUE(history.NewestOf(line + "1")->Removed);
    EXPECT_FALSE(history.NewestOf(line + "0")->Removed);
}

} // namespace
