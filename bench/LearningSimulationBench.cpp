// A simulated learner takes 30 questions a day for 90 days on the shipped word
// list, once with the review of due terms and once with the quiz's random
// draw, and the benchmark prints how many terms the learner recalls on day 91
// in each case.
//
// The learner's memory of each term follows FSRS's forgetting curve with the
// default FSRS-6 weights: a term never seen is not recalled; a term seen is
// recalled with the chance the curve gives for the days since it was last
// asked. A term not recalled is guessed, right one time in three. After each
// question the learner knows the right answer (the review shows it after a
// wrong choice; in the random quiz the learner tries the choices until one is
// right), which updates the memory as a right answer (Good) or as one
// forgotten (Again). In the random quiz every term is equally likely to be
// asked, as the draw of three entries and of the asked one among them makes
// it. With the review, questions that neither a due term nor a new one fills
// are taken in the random quiz, as the window offers.
#include "quiz/Fsrs.h"
#include "review/Review.h"
#include "wordlist/WordList.h"

#include <cstdio>
#include <optional>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

constexpr int kDays = 90;
constexpr int kQuestionsADay = 30;
constexpr int kRuns = 20;
constexpr std::int64_t kDayMs = 24 * 60 * 60 * 1000;
constexpr std::int64_t kFirstDay = 20'400;

class TLearner final {
  public:
    explicit TLearner(std::uint32_t seed) : random_(seed) {}

    // Answers the question on the term, and learns its answer; true when right.
    bool Answer(const std::string& line, std::int64_t day) {
        const auto known = memory_.find(line);
        const bool recalled =
            known != memory_.end() && chance_(random_) < Recall(known->second, day);
        const bool right = recalled || chance_(random_) < 1.0 / 3;
        const TGrade grade = recalled ? TGrade::Good : TGrade::Again;
        if (known == memory_.end())
            memory_.emplace(line, fsrs_.First(day, grade));
        else
            known->second = fsrs_.Next(known->second, day, grade);
        return right;
    }

    // The chance of recall summed over the list's terms, and one trial of it.
    std::pair<double, int> RecallOn(const TWordList& list, std::int64_t day) {
        double expected = 0;
        int recalled = 0;
        for (std::size_t i = 0; i < list.Count(); ++i) {
            const auto known = memory_.find(std::string(list.Get(i)));
            const double chance = known == memory_.end() ? 0 : Recall(known->second, day);
            expected += chance;
            recalled += chance_(random_) < chance;
        }
        return {expected, recalled};
    }

  private:
    double Recall(const TMemoryState& state, std::int64_t day) const {
        return fsrs_.Retrievability(static_cast<double>(day - state.LastDay), state.Stability);
    }

    TFsrs fsrs_;
    std::mt19937 random_;
    std::uniform_real_distribution<double> chance_{0, 1};
    std::unordered_map<std::string, TMemoryState> memory_;
};

std::string RandomTerm(const TWordList& list, std::mt19937& random) {
    return std::string(
        list.Get(std::uniform_int_distribution<std::size_t>(0, list.Count() - 1)(random)));
}

std::pair<double, int> RandomQuiz(const TWordList& list, std::uint32_t seed) {
    TLearner learner(seed);
    std::mt19937 draw(seed + 1);
    for (int d = 0; d < kDays; ++d)
        for (int q = 0; q < kQuestionsADay; ++q)
            learner.Answer(RandomTerm(list, draw), kFirstDay + d);
    return learner.RecallOn(list, kFirstDay + kDays);
}

struct TReviewDays {
    std::pair<double, int> Recall;
    int RandomQuestions = 0;
};

TReviewDays Review(const TWordList& list, std::uint32_t seed) {
    TLearner learner(seed);
    std::mt19937 draw(seed + 1);
    TReview review(TReviewSettings(), 0, seed);
    review.Load(list, {}, {}, kFirstDay * kDayMs);
    TReviewDays outcome;
    for (int d = 0; d < kDays; ++d) {
        const std::int64_t day = kFirstDay + d;
        const std::int64_t evening = day * kDayMs + 19 * 60 * 60 * 1000;
        for (int q = 0; q < kQuestionsADay; ++q) {
            const std::optional<TReviewTerm> term = review.Next(list, evening, true);
            if (!term) {
                ++outcome.RandomQuestions;
                learner.Answer(RandomTerm(list, draw), day);
                continue;
            }
            review.Answered(term->Line, learner.Answer(term->Line, day), evening);
        }
    }
    outcome.Recall = learner.RecallOn(list, kFirstDay + kDays);
    return outcome;
}

} // namespace

int main() {
    TWordList list;
    list.Load(QUELVANA_DATA_DIR "/data.txt");
    std::printf("Simulated learner: %d questions a day for %d days on the shipped list of %zu "
                "terms, %d runs\n",
                kQuestionsADay, kDays, list.Count(), kRuns);
    double randomExpected = 0;
    double reviewExpected = 0;
    double randomRecalled = 0;
    double reviewRecalled = 0;
    double randomQuestions = 0;
    for (std::uint32_t run = 0; run < kRuns; ++run) {
        const auto [randomChance, randomCount] = RandomQuiz(list, 1000 + run);
        const TReviewDays reviewed = Review(list, 1000 + run);
        randomExpected += randomChance / kRuns;
        randomRecalled += static_cast<double>(randomCount) / kRuns;
        reviewExpected += reviewed.Recall.first / kRuns;
        reviewRecalled += static_cast<double>(reviewed.Recall.second) / kRuns;
        randomQuestions += static_cast<double>(reviewed.RandomQuestions) / kRuns;
    }
    std::printf("terms recalled on day %d (mean of the runs; expected from the recall chances, "
                "and counted in one trial)\n",
                kDays + 1);
    std::printf("  random draw:         %7.1f expected  %7.1f counted\n", randomExpected,
                randomRecalled);
    std::printf("  review of due terms: %7.1f expected  %7.1f counted  (%.0f of its %d questions "
                "taken in the random quiz, nothing being due)\n",
                reviewExpected, reviewRecalled, randomQuestions, kDays * kQuestionsADay);
    std::printf("the review recalls %s: %+.1f terms\n",
                reviewExpected > randomExpected ? "more" : "NOT more",
                reviewExpected - randomExpected);
    return reviewExpected > randomExpected ? 0 : 1;
}
