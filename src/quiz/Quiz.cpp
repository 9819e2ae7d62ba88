/*
 * Turns three different word-list positions into a multiple-choice question and judges the reply.
 * DrawQuestion splits the picked entries, asks one of them in one language and offers all three in
 * the other, keeping the right text in currentAnswer_. CheckAnswer compares with that text alone,
 * so a reply must be checked before the next draw replaces it.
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
    std::uint32_t b;
    do
        b = source_.Random(count);
    while (b == a);
    std::uint32_t c;
    // Repeats are redrawn, which can end only because the count check above guarantees a third
    // position: with count 3, a = 0 and b = 2, only c = 1 passes.
    do
        c = source_.Random(count);
    while (c == a || c == b);

    const std::array<TEntryParts, 3> rows = {
        SplitEntry(wordList.Get(a)), SplitEntry(wordList.Get(b)), SplitEntry(wordList.Get(c))};
    TQuizQuestion question;
    question.Direction = static_cast<int>(source_.Random(2)) + 1;
    question.Target = static_cast<int>(source_.Random(3));

    const bool englishAsked = question.Direction == 1;
    const TEntryParts& asked = rows[static_cast<std::size_t>(question.Target)];
    const std::string& askedWord = englishAsked ? asked.EnglishWord : asked.SpanishWord;
    const std::string& askedInfo = englishAsked ? asked.EnglishInfo : asked.SpanishInfo;
    // A note follows its word in parentheses without a space: "bank" with the note "river" gives
    // "bank(river)".
    question.Prompt = askedInfo.empty() ? askedWord : askedWord + "(" + askedInfo + ")";
    for (std::size_t row = 0; row < rows.size(); ++row)
        question.Options[row] = englishAsked ? rows[row].SpanishWord : rows[row].EnglishWord;
    question.Answer = question.Options[static_cast<std::size_t>(question.Target)];

    currentAnswer_ = question.Answer;
    return question;
}

std::string_view TQuiz::CheckAnswer(std::string_view chosen) const {
    return chosen == currentAnswer_ ? "Correct" : "Incorrect";
}
