/*
 * Gives the word list hostile content and things that are no regular file, and checks that it
 * neither loses lines nor replaces what it cannot read. The first suite loads generated bytes,
 * saves them under the same name and compares the result with an expectation built from the
 * original bytes. The second puts a folder, a FIFO or a looping link where data.txt should be and
 * expects both load and save to fail with a fixed message. Each case gets a temporary folder of
 * its own.
 */
#include "FuzzProperties.h"
#include "StressSupport.h"
#include "TemporaryFolder.h"
#include "files/TextFile.h"
#include "wordlist/Collation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

std::string RandomBytes(std::size_t count, int lowest) {
    // The seed is the length, so a case gets the same bytes on every run and a failure can be
    // repeated. A lowest of 1 keeps NUL out, and 0 lets it in.
    std::mt19937 random(static_cast<unsigned>(count));
    std::uniform_int_distribution<int> byte(lowest, 255);
    std::string bytes(count, '\0');
    for (char& c : bytes)
        c = static_cast<char>(byte(random));
    return bytes;
}

// Every byte but the line ends and NUL, over and over, with no line break at all.
std::string OneTenMegabyteLine() {
    std::string line;
    line.reserve(10 << 20);
    // 1 + i % 255 runs through 1 to 255. Two of those values are skipped, so the loop watches the
    // size reached and not i.
    for (unsigned i = 0; line.size() < (10u << 20); ++i)
        if (const char c = static_cast<char>(1 + i % 255); c != '\r' && c != '\n')
            line += c;
    return line;
}

std::string OnlyLineEnds() {
    static const std::array<std::string, 3> kBreaks = {"\r", "\n", "\r\n"};
    std::mt19937 random(3);
    std::string text;
    // A "\r" followed by a "\n" gives the same bytes as one "\r\n", so the number of lines is not
    // simply 100,000; the test takes it from FileLines.
    for (int i = 0; i < 100'000; ++i)
        text += kBreaks[random() % kBreaks.size()];
    return text;
}

// What a save must write for a file of these lines: the lines in the list's
// order, each followed by CR LF.
std::string SavedForm(std::vector<std::string> lines) {
    std::sort(lines.begin(), lines.end(), EntryLess);
    std::string text;
    for (const std::string& line : lines)
        text.append(line).append("\r\n");
    return text;
}

// Holds a function and not the bytes themselves, so the megabytes are built only when the case
// runs.
struct TBadFileCase {
    const char* name;
    // A row prints as its name, so that the test's name stays short and stable.
    friend void PrintTo(const TBadFileCase& row, std::ostream* out) { *out << row.name; }
    std::string (*bytes)();
};

class BadFileTest : public testing::TestWithParam<TBadFileCase> {
  protected:
    TTemporaryFolder folder;
};

TEST_P(BadFileTest, SavesEveryLineOfTheLoadedFileSortedAndWithCrLf) {
    const std::string bytes = GetParam().bytes();
    const std::string fileName = folder.File("data.txt");
    folder.Write("data.txt", bytes);
    TWordList list;
    list.Load(fileName);
    list.Save(fileName);
    const std::string saved = ReadWholeFile(fileName);
    const std::string expected = SavedForm(FileLines(bytes));
    // The sizes are compared first because they print briefly; the contents are compared as a
    // bool, so that a failure does not print megabytes of raw bytes.
    EXPECT_EQ(saved.size(), expected.size());
    EXPECT_TRUE(saved == expected) << "the saved file is not the loaded lines, sorted, with CR LF";
}

// The last argument makes the row's name part of the test's name, so names must be unique and hold
// no blanks or punctuation.
INSTANTIATE_TEST_SUITE_P(
    Files, BadFileTest,
    testing::Values(TBadFileCase{"RandomBytesWithoutNul", [] { return RandomBytes(1 << 20, 1); }},
                    TBadFileCase{"RandomBytesWithNuls", [] { return RandomBytes(1 << 16, 0); }},
                    TBadFileCase{"OneTenMegabyteLine", OneTenMegabyteLine},
                    TBadFileCase{"HundredThousandMixedLineEnds", OnlyLineEnds}),
    [](const testing::TestParamInfo<TBadFileCase>& info) { return std::string(info.param.name); });

struct TNotAFileCase {
    const char* name;
    // A row prints as its name, so that the test's name stays short and stable.
    friend void PrintTo(const TNotAFileCase& row, std::ostream* out) { *out << row.name; }
    void (*make)(const std::string& path);
};

class NotAWordFileTest : public testing::TestWithParam<TNotAFileCase> {
  protected:
    TTemporaryFolder folder;
};

TEST_P(NotAWordFileTest, IsRefusedByItsNameAndLeftAlone) {
    const std::string path = folder.File("data.txt");
    GetParam().make(path);
    // symlink_status looks at the link itself; following the link to itself would only give an
    // error.
    const fs::file_type type = fs::symlink_status(path).type();
    EXPECT_EQ(InChild([&] {
                  if (::chdir(folder.Path().c_str()) != 0)
                      return std::string("cannot enter the folder");
                  TWordList list;
                  // The list starts with a line so that the test can see whether a failed load
                  // empties it. A line left over would add "but kept the old lines" to the text
                  // compared.
                  list.LoadText("kept = guardado\r\n");
                  const std::string loaded = LoadMessage(list, "data.txt");
                  return loaded + (list.Count() == 0 ? "" : " but kept the old lines") + "; " +
                         SaveMessage(list, "data.txt");
              }),
              "Cannot open file data.txt; Cannot create file data.txt");
    // A save that puts a new file in place by renaming could succeed over a FIFO or a link; the
    // unchanged type shows that this did not happen.
    EXPECT_EQ(fs::symlink_status(path).type(), type);
}

// Opening a FIFO to read normally blocks until a writer comes, so that case also shows that the
// load does not hang. The link's relative target is looked up in its own folder, which leads back
// to the link.
INSTANTIATE_TEST_SUITE_P(
    Things, NotAWordFileTest,
    testing::Values(
        TNotAFileCase{"Folder", [](const std::string& path) { fs::create_directory(path); }},
        TNotAFileCase{"Fifo", [](const std::string& path) { ::mkfifo(path.c_str(), 0644); }},
        TNotAFileCase{"LinkToItself",
                      [](const std::string& path) { fs::create_symlink("data.txt", path); }}),
    [](const testing::TestParamInfo<TNotAFileCase>& info) { return std::string(info.param.name); });

} // namespace
