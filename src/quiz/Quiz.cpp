/*
 * Builds three-choice questions from a word list and remembers the right answer of the newest one.
 * Both ways of drawing check the list, re-seed the source, settle on three different entries and
 * hand them to one shared step, which draws the direction, fills in the texts and stores the
 * answer. Checking an answer compares against that stored text alone, so drawing another question
 * replaces what counts as correct.
 */
#include "Quiz.h"

#include "wordlist/EntryLine.h"
#include "wordlist/WordList.h"

#include <array>

TQuiz::TQuiz() : source_(ownSource_) {}

TQuiz::TQuiz(TRandomSource& source) : source_(source) {}

std::optional<TQuizQuestion> TQuiz::DrawQuestion(const TWordList& wordList) {
    if (wordList.Count() < kMinimumEntries)
        return std::nullopt;

    // The order of the calls to the source is fixed: a given seed always gives
    // the same question.
    source_.Randomize();
    const auto count = static_cast<std::uint32_t>(wordList.Count());
    const std::uint32_t a = source_.Random(count);
    const auto [b, c] = DrawTwoOthers(count, a);
    return Compose(wordList, {a, b, c});
}

// Draws again after every clash, so it ends only if the list has at least three entries; both
// callers check that first.
std::pair<std::uint32_t, std::uint32_t> TQuiz::DrawTwoOthers(std::uint32_t count,
                                                             std::uint32_t first) {
    std::uint32_t b;
    do
        b = source_.Random(count);
    while (b == first);
    std::uint32_t c;
    do
        c = source_.Random(count);
    while (c == first || c == b);
    return {b, c};
}

std::optional<TQuizQuestion> TQuiz::DrawQuestionAbout(const TWordList& wordList,
                                                      std::size_t asked) {
    if (wordList.Count() < kMinimumEntries || asked >= wordList.Count())
        return std::nullopt;

    source_.Randomize();
    const auto count = static_cast<std::uint32_t>(wordList.Count());
    const auto target = static_cast<std::uint32_t>(asked);
    const auto [b, c] = DrawTwoOthers(count, target);
    // The asked entry takes a place at random among the three.
    std::array<std::uint32_t, 3> rows = {b, c, b};
    // The entry that stood at the drawn place moves to the last row before the asked one takes its
    // place: place 0 gives {target, c, b}, place 1 {b, target, c} and place 2 {b, c, target}. No
    // entry is lost or doubled.
    const std::uint32_t place = source_.Random(3);
    rows[2] = rows[place];
    rows[place] = target;
    return Compose(wordList, rows, static_cast<int>(place));
}

TQuizQuestion TQuiz::Compose(const TWordList& wordList, const std::array<std::uint32_t, 3>& drawn,
                             std::optional<int> target) {
    const std::array<TEntryParts, 3> rows = {SplitEntry(wordList.Get(drawn[0])),
                                             SplitEntry(wordList.Get(drawn[1])),
                                             SplitEntry(wordList.Get(drawn[2]))};
    TQuizQuestion question;
    question.Direction = static_cast<int>(source_.Random(2)) + 1;
    // A given target uses up no draw here, since its place was already drawn by the caller.
    question.Target = target ? *target : static_cast<int>(source_.Random(3));

    const bool englishAsked = question.Direction == 1;
    const TEntryParts& asked = rows[static_cast<std::size_t>(question.Target)];
    const std::string& askedWord = englishAsked ? asked.EnglishWord : asked.SpanishWord;
    const std::string& askedInfo = englishAsked ? asked.EnglishInfo : asked.SpanishInfo;
    question.Prompt = askedInfo.empty() ? askedWord : askedWord + "(" + askedInfo + ")";
    // The choices are in the language that was not asked, and carry no notes.
    for (std::size_t row = 0; row < rows.size(); ++row)
        question.Options[row] = englishAsked ? rows[row].SpanishWord : rows[row].EnglishWord;
    question.Answer = question.Options[static_cast<std::size_t>(question.Target)];

    currentAnswer_ = question.Answer;
    return question;
}

std::string_view TQuiz::CheckAnswer(std::string_view chosen) const {
    return chosen == currentAnswer_ ? "Correct" : "Incorrect";
}
