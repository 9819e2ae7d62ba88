#include "quiz/Quiz.h"
#include "quiz/LinearCongruentialRandom.h"
#include "wordlist/WordList.h"

#include <gtest/gtest.h>

#include <array>
#include <deque>
#include <string>
#include <utility>
#include <vector>

namespace {

// Answers Random from a script, and records every call, so a test can see the
// order in which a draw asks.
class TScriptedRandom final : public TRandomSource {
  public:
    explicit TScriptedRandom(std::deque<std::uint32_t> answers) : answers_(std::move(answers)) {}

    void Randomize() override { calls.push_back("Randomize"); }
    std::uint32_t Random(std::uint32_t range) override {
        calls.push_back("Random(" + std::to_string(range) + ")");
        // The script must hold a number for each call, retries included, since front() on an empty
        // deque is undefined. The number is not checked against range, so the script has to stay
        // below it.
        const std::uint32_t answer = answers_.front();
        answers_.pop_front();
        return answer;
    }

    std::vector<std::string> calls;

  private:
    std::deque<std::uint32_t> answers_;
};

TWordList ListOf(const std::string& text) {
    TWordList list;
    list.LoadText(text);
    return list;
}

// Sorted: 0 "cat = gato", 1 "dog = perro", 2 "house(noun) = casa(f)".
const TWordList kThree = ListOf("dog = perro\r\ncat = gato\r\nhouse(noun) = casa(f)\r\n");

TEST(QuizTest, DrawsThreeDifferentEntriesInAFixedOrderOfCalls) {
    // a = 1, b retried until it differs from a, c until it differs from both.
    TScriptedRandom random({1, 1, 0, 0, 1, 2, /*direction*/ 0, /*target*/ 2});
    TQuiz quiz(random);
    const auto question = quiz.DrawQuestion(kThree);
    ASSERT_TRUE(question.has_value());
    EXPECT_EQ(random.calls, (std::vector<std::string>{"Randomize", "Random(3)", "Random(3)",
                                                      "Random(3)", "Random(3)", "Random(3)",
                                                      "Random(3)", "Random(2)", "Random(3)"}));
    EXPECT_EQ(question->Direction, 1);
    EXPECT_EQ(question->Target, 2);
    EXPECT_EQ(question->Prompt, "house(noun)");
    // Options keep the order of the draw, rows 1, 0 and 2, not the order of the list. Target
    // counts within the options, so 2 is the third one drawn.
    EXPECT_EQ(question->Options, (std::array<std::string, 3>{"perro", "gato", "casa"}));
    EXPECT_EQ(question->Answer, "casa");
}

TEST(QuizTest, SpanishToEnglishAsksTheSpanishSideWithItsNote) {
    // Rows 2, 0 and 1 are drawn. Target 0 is the first of these, so the question is about row 2,
    // the house, and not about row 0.
    TScriptedRandom random({2, 0, 1, /*direction*/ 1, /*target*/ 0});
    TQuiz quiz(random);
    const auto question = quiz.DrawQuestion(kThree);
    ASSERT_TRUE(question.has_value());
    EXPECT_EQ(question->Direction, 2);
    EXPECT_EQ(question->Prompt, "casa(f)");
    EXPECT_EQ(question->Options, (std::array<std::string, 3>{"house", "cat", "dog"}));
    EXPECT_EQ(quiz.CheckAnswer("house"), "Correct");
    EXPECT_EQ(quiz.CheckAnswer("House"), "Incorrect");
    EXPECT_EQ(quiz.CheckAnswer("cat"), "Incorrect");
}

TEST(QuizTest, TheAskedSideWithoutANoteGivesTheBareWord) {
    TScriptedRandom random({2, 0, 1, /*direction*/ 0, /*target*/ 1});
    TQuiz quiz(random);
    EXPECT_EQ(quiz.DrawQuestion(kThree)->Prompt, "cat");
}

TEST(QuizTest, SeveralTranslationsOnOneLine) {
    // The literal is cut after \xF1 because a hex escape takes in all the hex digits that follow
    // it, and the "a" of "as" is one.
    const TWordList list = ListOf("address = direcci\xF3n(la), se\xF1"
                                  "as(las)\r\nb = c\r\nd = e\r\n");
    TScriptedRandom english({0, 1, 2, 0, 0});
    TQuiz englishQuiz(english);
    const auto asked = englishQuiz.DrawQuestion(list);
    EXPECT_EQ(asked->Prompt, "address");
    EXPECT_EQ(asked->Answer, "direcci\xF3n");

    TScriptedRandom spanish({0, 1, 2, 1, 0});
    TQuiz spanishQuiz(spanish);
    const auto reversed = spanishQuiz.DrawQuestion(list);
    EXPECT_EQ(reversed->Prompt, "direcci\xF3n(la), se\xF1"
                                "as(las)");
    EXPECT_EQ(reversed->Answer, "address");
}

TEST(QuizTest, EqualAnswerWordsAreBothCorrect) {
    const TWordList list = ListOf("dog = perro\r\nhound = perro\r\ncat = gato\r\n");
    // Sorted, the rows are cat, dog, hound. Drawing 1, 2, 0 gives the options perro, perro, gato,
    // and target 1 asks for hound. The check goes by the text, so picking the perro that came from
    // dog is right too.
    TScriptedRandom random({1, 2, 0, 0, 1});
    TQuiz quiz(random);
    const auto question = quiz.DrawQuestion(list);
    EXPECT_EQ(question->Options[0], question->Options[1]);
    EXPECT_EQ(quiz.CheckAnswer(question->Options[0]), "Correct");
}

TEST(QuizTest, BeforeAnyDrawEveryAnswerIsIncorrect) {
    TQuiz quiz;
    EXPECT_EQ(quiz.CheckAnswer("Answer 1"), "Incorrect");
    EXPECT_EQ(quiz.CheckAnswer(""), "Correct");
}

TEST(QuizTest, FewerThanThreeEntriesDrawNothing) {
    TScriptedRandom random({0, 1});
    TQuiz quiz(random);
    for (const char* text : {"", "a = b\r\n", "a = b\r\nc = d\r\n"})
        EXPECT_FALSE(quiz.DrawQuestion(ListOf(text)).has_value()) << text;
    // Not even Randomize may be called: the size has to be checked first, because a third
    // different row could never be found and the retries would not end.
    EXPECT_TRUE(random.calls.empty());
}

TEST(QuizTest, DefaultGeneratorFollowsItsRecurrence) {
    TLinearCongruentialRandom random(1);
    // The rows are one sequence from seed 1, so their order matters: each draw starts from the
    // state the one before it left. The last draw is one less than the seed checked below, which
    // fits a 32-bit state multiplied by the range and cut to its high 32 bits.
    const std::vector<std::pair<std::uint32_t, std::uint32_t>> rangeAndDraw = {
        {0, 0}, {1000, 861}, {0x80000000u, 435039310}, {3, 0}, {0xFFFFFFFFu, 2884733761u}};
    for (const auto& [range, draw] : rangeAndDraw)
        EXPECT_EQ(random.Random(range), draw) << range;
    EXPECT_EQ(random.Seed(), 2884733762u);
}

// Seeded from the clock, the draws from a range of three fall on each of its
// values alike, as the choices of a question need.
TEST(QuizTest, DefaultGeneratorDrawsEveryValueOfItsRangeAlike) {
    TLinearCongruentialRandom random;
    random.Randomize();
    std::array<int, 3> draws{};
    for (int i = 0; i < 3000; ++i) {
        const std::uint32_t draw = random.Random(3);
        ASSERT_LT(draw, 3u);
        ++draws[draw];
    }
    // From seeds taken all over a day, no value came farther than 130 from a
    // third; a draw that misses a value, or favours one, is far outside.
    for (std::size_t value = 0; value < draws.size(); ++value)
        EXPECT_NEAR(draws[value], 1000, 200) << value;
}

TEST(QuizTest, AQuestionAboutAGivenEntryPutsItAtADrawnPlaceAmongTwoOthers) {
    const TWordList four = ListOf("dog = perro\r\ncat = gato\r\nhouse(noun) = casa(f)\r\n"
                                  "tree = \xE1rbol\r\n");
    // Sorted: 0 cat, 1 dog, 2 house, 3 tree. Others retried until they differ
    // from the asked entry and each other.
    TScriptedRandom random({2, 0, 0, 3, /*place*/ 1, /*direction*/ 1});
    TQuiz quiz(random);
    const auto question = quiz.DrawQuestionAbout(four, 2);
    ASSERT_TRUE(question.has_value());
    EXPECT_EQ(random.calls,
              (std::vector<std::string>{"Randomize", "Random(4)", "Random(4)", "Random(4)",
                                        "Random(4)", "Random(3)", "Random(2)"}));
    EXPECT_EQ(question->Target, 1);
    EXPECT_EQ(question->Prompt, "casa(f)");
    EXPECT_EQ(question->Options, (std::array<std::string, 3>{"cat", "house", "tree"}));
    EXPECT_EQ(quiz.CheckAnswer("house"), "Correct");
    EXPECT_FALSE(quiz.DrawQuestionAbout(four, 4).has_value());
}

} // namespace
