/*
 * Shuffles the list's indices and gives each of the first ones a run of answers, oldest first,
 * every answer going to either of two record files; all draws share one seeded generator, so
 * adding or reordering one changes those after it.
 */
#include "GeneratedAnswers.h"

#include "records/RecordFiles.h"
#include "wordlist/WordList.h"

#include <algorithm>
#include <fstream>
#include <random>
#include <string_view>
#include <vector>

namespace {

constexpr std::int64_t kDayMs = 24 * 60 * 60 * 1000;

} // namespace

void WriteGeneratedAnswers(const TWordList& list, std::size_t answeredTerms,
                           std::size_t answersPerTerm, std::int64_t nowMs,
                           const std::filesystem::path& folder) {
    std::mt19937 random(7);
    std::vector<std::size_t> terms(list.Count());
    for (std::size_t i = 0; i < terms.size(); ++i)
        terms[i] = i;
    std::shuffle(terms.begin(), terms.end(), random);
    const std::filesystem::path records = folder / "records";
    // Must come before the files are opened, since an ofstream creates no folders; opening
    // truncates, so a second run replaces the records.
    std::filesystem::create_directories(records);
    std::ofstream files[2] = {std::ofstream(records / "answers-BENCHAAA.txt"),
                              std::ofstream(records / "answers-BENCHBBB.txt")};
    for (std::ofstream& file : files)
        file << "quelvana-record answers " << TRecordFiles::kVersion << "\n";
    std::uniform_int_distribution<int> grade(0, 9);
    for (std::size_t n = 0; n < std::min(answeredTerms, terms.size()); ++n) {
        const std::string_view line = list.Get(terms[n]);
        // Starts 181 to 200 days back; with steps of at most 40 days, four answers end at least
        // 200 - 19 - 3 * 40 = 61 days ago.
        std::int64_t time =
            nowMs - 200 * kDayMs + static_cast<std::int64_t>(random() % 20) * kDayMs;
        for (std::size_t a = 0; a < answersPerTerm; ++a) {
            files[random() % 2] << time << '\t' << line << '\t'
                                << (grade(random) < 2 ? "again" : "good") << '\n';
            time += static_cast<std::int64_t>(1 + random() % 40) * kDayMs;
        }
    }
}
