// Prints how long the word list takes to load and search generated files of
// 1,000 to 10,000,000 lines, next to the same work done by standard tools on
// the same bytes: `LC_ALL=C sort -f` for the load, and one memmem pass for the
// search. Then, for the large lists, what one edit in the middle costs (an Add
// and the DeleteAt that takes it out again), a copy of the whole list (a
// snapshot for a save to write), and a Get of a line at random.

#include "GeneratedWordList.h"
#include "files/TextFile.h"
#include "wordlist/WordList.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace {

struct TEditFigures {
    std::size_t Lines = 0;
    double Add = 0;
    double DeleteAt = 0;
    double Copy = 0;
    double Get = 0;
};

double SecondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The best of several edits in the middle of the list, each an Add of a line that
// sorts there and the DeleteAt that removes it again, timed apart.
TEditFigures MeasureEdits(TWordList& list) {
    TEditFigures figures{list.Count(), 1e30, 1e30, 0, 0};
    const std::string line = std::string(list.Get(list.Count() / 2)) + "x";
    for (int repeat = 0; repeat < 50; ++repeat) {
        const auto added = std::chrono::steady_clock::now();
        const std::size_t index = list.Add(line);
        figures.Add = std::min(figures.Add, SecondsSince(added));
        const auto deleted = std::chrono::steady_clock::now();
        list.DeleteAt(index);
        figures.DeleteAt = std::min(figures.DeleteAt, SecondsSince(deleted));
    }
    std::size_t seen = 0;
    figures.Copy = BestSeconds(
        [&] {
            const TWordList copy(list);
            seen += copy.Count();
        },
        3);
    constexpr int kGets = 1000000;
    std::mt19937_64 random(1);
    figures.Get = BestSeconds(
                      [&] {
                          for (int i = 0; i < kGets; ++i)
                              seen += list.Get(random() % list.Count()).size();
                      },
                      3) /
                  kGets;
    if (seen == 0)
        std::abort();
    return figures;
}

} // namespace

int main() {
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "quelvana-bench";
    std::filesystem::create_directories(folder);
    const std::string unsortedFile = (folder / "unsorted.txt").string();
    const std::string sortedFile = (folder / "sorted.txt").string();
    const std::string query = "ab";

    std::vector<TEditFigures> edits;
    std::printf("%10s %9s | %10s %10s %10s %6s | %9s %9s %6s %7s\n", "lines", "MB", "load",
                "load sorted", "sort -f", "ratio", "search", "memmem", "ratio", "hits");
    for (const std::size_t lines :
         {std::size_t{1000}, std::size_t{100000}, std::size_t{1000000}, std::size_t{10000000}}) {
        const std::string text = GenerateWordList(lines);
        std::ofstream(unsortedFile, std::ios::binary) << text;
        const int repeats = lines >= 1000000 ? 3 : 10;

        TWordList list;
        const double load = BestSeconds([&] { list.Load(unsortedFile); }, repeats);
        list.Save(sortedFile);
        const double loadSorted = BestSeconds([&] { list.Load(sortedFile); }, repeats);
        const double sort = SortSeconds(unsortedFile, repeats);

        std::size_t hits = 0;
        const double search = BestSeconds([&] { hits = list.Search(query).Count(); }, repeats);
        const std::string bytes = ReadWholeFile(sortedFile);
        std::size_t memmemHits = 0;
        const double memmem =
            BestSeconds([&] { memmemHits = CountWithMemmem(bytes, query); }, repeats);

        std::printf("%10zu %9.1f | %9.1fms %9.1fms %9.1fms %6.2f | %8.2fms %8.2fms %6.2f %7zu\n",
                    lines, static_cast<double>(text.size()) / 1e6, load * 1e3, loadSorted * 1e3,
                    sort * 1e3, load / sort, search * 1e3, memmem * 1e3, search / memmem, hits);
        if (memmemHits < hits)
            std::abort();
        if (lines >= 1000000)
            edits.push_back(MeasureEdits(list));
    }
    std::printf("\n%10s | %11s %11s %11s %9s\n", "lines", "Add middle", "DeleteAt", "copy", "Get");
    for (const TEditFigures& figures : edits)
        std::printf("%10zu | %9.3fms %9.3fms %9.3fms %7.0fns\n", figures.Lines, figures.Add * 1e3,
                    figures.DeleteAt * 1e3, figures.Copy * 1e3, figures.Get * 1e9);
    std::filesystem::remove_all(folder);
    return 0;
}
