#pragma once

#include "LinearCongruentialRandom.h"
#include "QuizQuestion.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

class TWordList;

// Draws questions from a word list and checks the answers against the last one drawn.
class TQuiz final {
  public:
    static constexpr std::size_t kMinimumEntries = 3;

    // Draws from the clock-seeded generator.
    TQuiz();
    // Draws from the given source, which must outlive the quiz.
    explicit TQuiz(TRandomSource& source);
    TQuiz(const TQuiz&) = delete;
    TQuiz& operator=(const TQuiz&) = delete;

    // Re-seeds the source, picks three different entries, the direction and the
    // asked entry, and makes the answer current. With fewer than kMinimumEntries
    // entries there are not three to pick: nothing is drawn, the source is not
    // touched, the current answer stays, and the result is empty.
    std::optional<TQuizQuestion> DrawQuestion(const TWordList& wordList);

    // The same with the asked entry given: two other entries are picked, the
    // asked one takes a place among the three at random, and the direction is
    // drawn. Nothing with fewer than kMinimumEntries entries or an index
    // beyond the list.
    std::optional<TQuizQuestion> DrawQuestionAbout(const TWordList& wordList, std::size_t asked);

    // "Correct" when the chosen text is the current answer, byte for byte; else
    // "Incorrect". Before the first draw the current answer is empty.
    std::string_view CheckAnswer(std::string_view chosen) const;

  private:
    // Two entries other than the first and each other, drawn in turn until
    // they are.
    std::pair<std::uint32_t, std::uint32_t> DrawTwoOthers(std::uint32_t count, std::uint32_t first);
    // The question on the three drawn entries; the direction is drawn, then
    // the asked one among them unless it is given.
    TQuizQuestion Compose(const TWordList& wordList, const std::array<std::uint32_t, 3>& drawn,
                          std::optional<int> target = std::nullopt);

    TLinearCongruentialRandom ownSource_;
    TRandomSource& source_;
    std::string currentAnswer_;
};
