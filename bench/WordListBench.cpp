// Prints how long the word list takes to load and search generated files of
// 1,000, 100,000 and 1,000,000 lines, next to the same work done by standard
// tools on the same bytes: `LC_ALL=C sort -f` for the load, and one memmem pass
// for the search.

#include "GeneratedWordList.h"
#include "files/TextFile.h"
#include "wordlist/WordList.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

int main() {
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "quelvana-bench";
    std::filesystem::create_directories(folder);
    const std::string unsortedFile = (folder / "unsorted.txt").string();
    const std::string sortedFile = (folder / "sorted.txt").string();
    const std::string query = "ab";

    std::printf("%10s %9s | %10s %10s %10s %6s | %9s %9s %6s %7s\n", "lines", "MB", "load",
                "load sorted", "sort -f", "ratio", "search", "memmem", "ratio", "hits");
    for (const std::size_t lines : {std::size_t{1000}, std::size_t{100000}, std::size_t{1000000}}) {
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
    }
    std::filesystem::remove_all(folder);
    return 0;
}
