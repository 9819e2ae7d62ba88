// Prints how long the word list takes to load and search generated files of
// 1,000, 100,000 and 1,000,000 lines, next to the same work done by standard
// tools on the same bytes: `LC_ALL=C sort -f` for the load, and one memmem pass
// for the search.

#include "wordlist/ByteSearch.h"
#include "wordlist/TextFile.h"
#include "wordlist/WordList.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace {

double SecondsOf(const std::function<void()>& work, int repeats) {
    double best = 1e30;
    for (int i = 0; i < repeats; ++i) {
        const auto start = std::chrono::steady_clock::now();
        work();
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        best = std::min(best, took.count());
    }
    return best;
}

// Lines shaped like the shipped ones, about 26 bytes long, in random order.
std::string GenerateWordList(std::size_t lines) {
    static const char* const kNotes[] = {"", "(v)", "(el)", "(la)", "(los)", "(las)"};
    const std::string letters = "abcdefghijklmnopqrstuvwxyzaeiou\xE1\xE9\xED\xF3\xFA\xF1";
    std::mt19937 random(static_cast<unsigned>(lines));
    const auto word = [&](std::size_t length) {
        std::string text(length, ' ');
        for (char& c : text)
            c = letters[random() % letters.size()];
        return text;
    };
    std::string text;
    text.reserve(lines * 28);
    for (std::size_t i = 0; i < lines; ++i) {
        text += word(3 + random() % 7);
        text += kNotes[random() % 2];
        text += " = ";
        text += word(3 + random() % 7);
        text += kNotes[random() % 6];
        text += "\r\n";
    }
    return text;
}

std::size_t CountWithMemmem(std::string_view text, std::string_view needle) {
    std::size_t hits = 0;
    for (std::size_t from = 0;;) {
        const std::size_t found = FindBytes(text.substr(from), needle);
        if (found == std::string_view::npos)
            return hits;
        ++hits;
        from += found + needle.size();
    }
}

} // namespace

int main() {
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "quelvana-bench";
    std::filesystem::create_directories(folder);
    const std::string unsortedFile = (folder / "unsorted.txt").string();
    const std::string sortedFile = (folder / "sorted.txt").string();
    const std::string query = "ab";

    std::printf("%10s %9s | %10s %10s %10s %6s | %9s %9s %6s %7s\n", "lines", "MB", "load", "load sorted",
                "sort -f", "ratio", "search", "memmem", "ratio", "hits");
    for (const std::size_t lines : {std::size_t{1000}, std::size_t{100000}, std::size_t{1000000}}) {
        const std::string text = GenerateWordList(lines);
        std::ofstream(unsortedFile, std::ios::binary) << text;
        const int repeats = lines >= 1000000 ? 3 : 10;

        TWordList list;
        const double load = SecondsOf([&] { list.Load(unsortedFile); }, repeats);
        list.Save(sortedFile);
        const double loadSorted = SecondsOf([&] { list.Load(sortedFile); }, repeats);
        const std::string command = "LC_ALL=C sort -f " + unsortedFile + " > /dev/null";
        const double sort = SecondsOf([&] {
            if (std::system(command.c_str()) != 0)
                std::abort();
        }, repeats);

        std::size_t hits = 0;
        const double search = SecondsOf([&] { hits = list.Search(query).Count(); }, repeats);
        const std::string bytes = ReadWholeFile(sortedFile);
        std::size_t memmemHits = 0;
        const double memmem = SecondsOf([&] { memmemHits = CountWithMemmem(bytes, query); }, repeats);

        std::printf("%10zu %9.1f | %9.1fms %9.1fms %9.1fms %6.2f | %8.2fms %8.2fms %6.2f %7zu\n", lines,
                    static_cast<double>(text.size()) / 1e6, load * 1e3, loadSorted * 1e3, sort * 1e3,
                    load / sort, search * 1e3, memmem * 1e3, search / memmem, hits);
        if (memmemHits < hits)
            std::abort();
    }
    std::filesystem::remove_all(folder);
    return 0;
}
