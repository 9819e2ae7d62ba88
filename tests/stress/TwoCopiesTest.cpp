#include "StressSupport.h"
#include "TemporaryFolder.h"
#include "store/WordListStore.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

constexpr std::size_t kStartingLines = 200;
constexpr std::size_t kAddsEach = 300;

std::string TermOf(char copy, std::size_t number) {
    return std::string("term ") + copy + " " + std::to_string(number) + " = t\xE9rmino";
}

// One copy of the program: it adds its own terms, deletes every third one it
// added two steps before, and deletes its share of the starting lines (copy A
// the even ones, copy B the odd ones), each change saved at once, while the
// other copy does the same in the same folder. Told that the other copy is
// saving, it tries again, as a learner would.
void WorkAsACopy(char copy, const std::string& fileName, int startSignal) {
    char go = 0;
    if (::read(startSignal, &go, 1) != 1)
        std::_Exit(2);
    TWordListStore store(fileName);
    store.Load();
    const TWordList starting = NumberedList(kStartingLines, "start");
    try {
        for (std::size_t i = 0; i < kAddsEach; ++i) {
            MakeChangeWhenFree([&] { store.Add(TermOf(copy, i)); });
            if (i % 3 == 2)
                MakeChangeWhenFree([&] { store.Delete(TermOf(copy, i - 2)); });
            if (const std::size_t line = 2 * i + (copy == 'A' ? 0 : 1); line < kStartingLines)
                MakeChangeWhenFree([&] { store.Delete(starting.Get(line)); });
        }
    } catch (const std::exception& error) {
        std::fprintf(stderr, "copy %c: %s\n", copy, error.what());
        std::_Exit(1);
    }
    std::_Exit(0);
}

std::multiset<std::string> Lines(const TWordList& list) {
    std::multiset<std::string> lines;
    for (std::size_t i = 0; i < list.Count(); ++i)
        lines.emplace(list.Get(i));
    return lines;
}

// Two copies of the program change one data.txt at the same time. Each copy's
// every change must be in the file at the end: none writes the other's away.
TEST(TwoCopiesTest, EveryChangeOfEitherCopyIsKept) {
    TTemporaryFolder folder;
    const std::string fileName = folder.File("data.txt");
    NumberedList(kStartingLines, "start").Save(fileName);

    int startSignal[2];
    ASSERT_EQ(::pipe(startSignal), 0);
    std::vector<pid_t> copies;
    for (const char copy : {'A', 'B'}) {
        const pid_t child = ::fork();
        if (child == 0)
            WorkAsACopy(copy, fileName, startSignal[0]);
        ASSERT_GT(child, 0);
        copies.push_back(child);
    }
    ASSERT_EQ(::write(startSignal[1], "go", 2), 2);
    for (const pid_t child : copies) {
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a copy failed a change";
    }
    ::close(startSignal[0]);
    ::close(startSignal[1]);

    std::multiset<std::string> expected;
    for (const char copy : {'A', 'B'})
        for (std::size_t i = 0; i < kAddsEach; ++i)
            if (i % 3 != 0 || i + 2 >= kAddsEach)
                expected.insert(TermOf(copy, i));
    TWordList saved;
    saved.Load(fileName);
    const std::multiset<std::string> lines = Lines(saved);
    std::vector<std::string> missing;
    std::set_difference(expected.begin(), expected.end(), lines.begin(), lines.end(),
                        std::back_inserter(missing));
    EXPECT_TRUE(missing.empty()) << missing.size() << " terms lost, the first " << missing.front();
    EXPECT_EQ(lines, expected) << "every starting line deleted, and nothing more";
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.Path()), fs::directory_iterator()), 1)
        << "no temporary file is left";
}

} // namespace
