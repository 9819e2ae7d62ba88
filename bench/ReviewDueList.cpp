// Prints the review's schedule of the word list in a folder as a review opened
// there would see it: the figures of the day, then every answered term of the
// list in the order the review asks them, with its due day, stability and
// difficulty. Two computers that share a folder print the same once they hold
// the same answers.
//
//   review_due_list FOLDER [--now MS]
//
// MS is the moment the review is opened, in milliseconds since 1970 (UTC);
// without it, now. Days are the local calendar's.
#include "review/ReviewSession.h"
#include "wordlist/WordList.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <exception>
#include <string>
#include <vector>

namespace {

constexpr const char* kUsage = "usage: review_due_list FOLDER [--now MS]\n";

std::int64_t UtcOffsetMs(std::int64_t nowMs) {
    const std::time_t seconds = static_cast<std::time_t>(nowMs / 1000);
    std::tm local{};
    localtime_r(&seconds, &local);
    return static_cast<std::int64_t>(local.tm_gmtoff) * 1000;
}

std::string DateOf(std::int64_t day) {
    const std::chrono::year_month_day date{std::chrono::sys_days{std::chrono::days{day}}};
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02u-%02u", static_cast<int>(date.year()),
                  static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()));
    return text;
}

struct TScheduled {
    std::string_view Line;
    const TTermSchedule* Schedule;
};

} // namespace

int main(int argc, char* argv[]) {
    if (argc != 2 && !(argc == 4 && std::string(argv[2]) == "--now")) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    try {
        const std::filesystem::path folder = argv[1];
        const std::int64_t nowMs = argc == 4
                                       ? std::stoll(argv[3])
                                       : std::chrono::duration_cast<std::chrono::milliseconds>(
                                             std::chrono::system_clock::now().time_since_epoch())
                                             .count();
        TWordList list;
        list.Load((folder / "data.txt").string());
        // Reading appends nothing, so the device named is never written.
        TReviewSession session(folder, "READONLY", UtcOffsetMs(nowMs), 0);
        session.Load(list, nowMs);
        const TReview& review = session.Review();

        const TReviewFigures figures = review.Figures(nowMs);
        std::printf("today %s: due %zu, new %zu, never asked %zu, learned %zu, right in 30 days "
                    "%zu of %zu\n",
                    DateOf(review.Day(nowMs)).c_str(), figures.DueToday, figures.NewToday,
                    figures.NeverAsked, figures.Learned, figures.RightIn30Days,
                    figures.AnsweredIn30Days);
        std::vector<TScheduled> scheduled;
        for (std::size_t i = 0; i < list.Count(); ++i)
            if (const TTermSchedule* schedule = review.ScheduleOf(list.Get(i)))
                scheduled.push_back({list.Get(i), schedule});
        // The review's own order: the most overdue first, the least stable
        // first among those due on one day.
        std::stable_sort(scheduled.begin(), scheduled.end(),
                         [](const TScheduled& a, const TScheduled& b) {
                             const TMemoryState& x = a.Schedule->Memory;
                             const TMemoryState& y = b.Schedule->Memory;
                             return x.DueDay() != y.DueDay() ? x.DueDay() < y.DueDay()
                                                             : x.Stability < y.Stability;
                         });
        for (const TScheduled& term : scheduled) {
            const TMemoryState& memory = term.Schedule->Memory;
            std::printf("%s\t%.6f\t%.6f\t%.*s\n", DateOf(memory.DueDay()).c_str(), memory.Stability,
                        memory.Difficulty, static_cast<int>(term.Line.size()), term.Line.data());
        }
    } catch (const std::exception& error) {
        std::fprintf(stderr, "review_due_list: %s\n", error.what());
        return 1;
    }
    return 0;
}
