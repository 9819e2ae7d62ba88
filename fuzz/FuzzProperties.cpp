#include "FuzzProperties.h"

#include "quiz/LinearCongruentialRandom.h"
#include "quiz/Quiz.h"
#include "wordlist/Collation.h"
#include "wordlist/EntryLine.h"
#include "wordlist/Trim.h"
#include "wordlist/WordList.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>

namespace {

constexpr char kTextSeparator = '|';

// A blank or control character at either end, which taking a line apart trims away.
bool HasBlankEnd(std::string_view text) {
    return TrimControls(text) != text;
}

bool Holds(std::string_view text, char byte) {
    return text.find(byte) != std::string_view::npos;
}

std::string Compose(const TEntryParts& parts) {
    return ComposeEntry(parts.EnglishWord, parts.EnglishInfo, parts.SpanishWord, parts.SpanishInfo);
}

// The last text takes the rest of the input, further "|" included; texts past
// the end of the input are empty.
TEntryParts CutIntoFourTexts(std::string_view input) {
    std::array<std::string_view, 4> texts;
    std::size_t i = 0;
    for (; i + 1 < texts.size(); ++i) {
        const std::size_t separator = input.find(kTextSeparator);
        if (separator == std::string_view::npos)
            break;
        texts[i] = input.substr(0, separator);
        input.remove_prefix(separator + 1);
    }
    texts[i] = input;
    return {std::string(texts[0]), std::string(texts[1]), std::string(texts[2]),
            std::string(texts[3])};
}

// A word survives the line when the trimming cannot reach it and it holds no
// "(", where its note would begin.
bool WordComesBack(std::string_view word) {
    return !word.empty() && !HasBlankEnd(word) && !Holds(word, '(');
}

// The texts a line can carry unchanged: nothing the trimming could reach, and
// no "=" on the English side, where the first "=" would end it early.
bool PartsComeBack(const TEntryParts& parts) {
    return WordComesBack(parts.EnglishWord) && WordComesBack(parts.SpanishWord) &&
           !HasBlankEnd(parts.EnglishInfo) && !HasBlankEnd(parts.SpanishInfo) &&
           !Holds(parts.EnglishWord, '=') && !Holds(parts.EnglishInfo, '=');
}

std::vector<std::string_view> LinesOf(const TWordList& list) {
    std::vector<std::string_view> lines;
    for (std::size_t i = 0; i < list.Count(); ++i)
        lines.push_back(list.Get(i));
    return lines;
}

std::string TextFault(const TWordList& list) {
    std::string fileForm;
    for (const std::string_view line : LinesOf(list))
        fileForm.append(line).append("\r\n");
    return list.Text() == fileForm ? "" : "the file form is not each line followed by CR LF";
}

std::string OrderFault(const TWordList& list) {
    for (std::size_t i = 1; i < list.Count(); ++i)
        if (CompareEntries(list.Get(i - 1), list.Get(i)) > 0)
            return "line " + std::to_string(i) + " sorts before the line above it";
    return {};
}

std::string LinesFault(const TWordList& list, std::vector<std::string> fileLines) {
    std::vector<std::string_view> held = LinesOf(list);
    std::sort(held.begin(), held.end());
    std::sort(fileLines.begin(), fileLines.end());
    return std::equal(held.begin(), held.end(), fileLines.begin(), fileLines.end())
               ? ""
               : "the list does not hold exactly the lines of the file";
}

std::string ReloadFault(const TWordList& list) {
    TWordList reloaded;
    reloaded.LoadText(std::string(list.Text()));
    return reloaded.Text() == list.Text() ? "" : "loading the file form again changes it";
}

std::string SearchFault(const TWordList& list, std::string_view query) {
    const std::string_view needle = TrimControls(query);
    std::vector<std::string_view> holders;
    for (const std::string_view line : LinesOf(list))
        if (!needle.empty() && line.find(needle) != std::string_view::npos)
            holders.push_back(line);
    std::vector<std::string_view> hits;
    for (const std::size_t row : list.Search(query))
        hits.push_back(list.Get(row));
    return hits == holders ? "" : "the search does not find exactly the lines that hold the query";
}

std::string RefusedAddFault(TWordList& list, std::string_view line) {
    const std::string broken = std::string(line.substr(0, line.size() / 2)) + "\n" +
                               std::string(line.substr(line.size() / 2));
    try {
        list.Add(broken);
    } catch (const std::invalid_argument&) {
        return {};
    }
    return "a line with a line break was added";
}

// The list is a copy: the edits must not reach the checks that follow.
std::string EditFault(TWordList list, std::string_view line) {
    const std::string before(list.Text());
    const std::size_t index = list.Add(line);
    if (index >= list.Count() || list.Get(index) != line)
        return "the added line is not where Add said";
    if (std::string fault = OrderFault(list) + TextFault(list); !fault.empty())
        return "after Add: " + fault;
    list.DeleteAt(index);
    if (list.Text() != before)
        return "deleting the added line does not give the old list back";
    if (std::string fault = RefusedAddFault(list, line); !fault.empty())
        return fault;
    return list.Text() == before ? "" : "a refused Add changed the list";
}

std::string PrefixFault(const TWordList& list) {
    if (list.Count() == 0)
        return {};
    const std::size_t index = list.Count() / 2;
    const std::string_view line = list.Get(index);
    return list.FindPrefix(line.substr(0, (line.size() + 1) / 2), index) == index
               ? ""
               : "the search for a line's own beginning, from that line, finds another first";
}

// The clock would make a failing run impossible to repeat: the generator takes
// its seed from the input, and a re-seed leaves it as it is.
class TInputSeededRandom final : public TRandomSource {
  public:
    explicit TInputSeededRandom(std::uint32_t seed) : generator_(seed) {}

    void Randomize() override {}
    std::uint32_t Random(std::uint32_t range) override { return generator_.Random(range); }

  private:
    TLinearCongruentialRandom generator_;
};

std::string QuizFault(const TWordList& list, std::uint32_t seed) {
    TInputSeededRandom random(seed);
    TQuiz quiz(random);
    const std::optional<TQuizQuestion> question = quiz.DrawQuestion(list);
    if (list.Count() < TQuiz::kMinimumEntries)
        return question ? "a question was drawn from too few entries" : "";
    if (!question)
        return "no question was drawn from enough entries";
    if ((question->Direction != 1 && question->Direction != 2) || question->Target < 0 ||
        question->Target >= static_cast<int>(question->Options.size()))
        return "the question has no valid direction or target";
    if (question->Answer != question->Options[static_cast<std::size_t>(question->Target)] ||
        quiz.CheckAnswer(question->Answer) != "Correct")
        return "the answer is not the asked entry's choice";
    return {};
}

std::string Reversed(std::string_view text) {
    return {text.rbegin(), text.rend()};
}

std::string_view MiddleThird(std::string_view text) {
    return text.substr(text.size() / 3, text.size() / 3 + 1);
}

std::uint32_t SeedOf(std::string_view input) {
    return static_cast<std::uint32_t>(std::hash<std::string_view>{}(input));
}

} // namespace

std::string EntryLineFault(std::string_view input) {
    const TEntryParts split = SplitEntry(input);
    if (SplitEntry(Compose(split)) != split)
        return "a line taken apart, composed and taken apart again gives other texts";
    const TEntryParts parts = CutIntoFourTexts(input);
    const TEntryParts back = SplitEntry(Compose(parts));
    return !PartsComeBack(parts) || back == parts ? ""
                                                  : "a composed line taken apart gives other texts";
}

std::string WordListFault(std::string_view input) {
    TWordList list;
    list.LoadText(std::string(input));
    const std::vector<std::string> fileLines = FileLines(input);
    // The first line of the file is a text with no line break in it that the
    // list mostly holds, so it makes a query and, reversed, a line to add.
    const std::string firstLine = fileLines.empty() ? "" : fileLines.front();
    for (const std::string& fault :
         {TextFault(list), OrderFault(list), LinesFault(list, fileLines), ReloadFault(list),
          SearchFault(list, firstLine), SearchFault(list, MiddleThird(firstLine)),
          EditFault(list, Reversed(firstLine)), PrefixFault(list), QuizFault(list, SeedOf(input))})
        if (!fault.empty())
            return fault;
    return {};
}

std::vector<std::string> FileLines(std::string_view bytes) {
    std::vector<std::string> lines;
    std::string line;
    for (std::size_t i = 0; i < bytes.size() && bytes[i] != '\0'; ++i) {
        if (bytes[i] != '\r' && bytes[i] != '\n') {
            line += bytes[i];
            continue;
        }
        lines.push_back(std::move(line));
        line.clear();
        if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n')
            ++i;
    }
    // Only a line with something in it is still open here: a line break at the
    // very end has ended the last line already.
    if (!line.empty())
        lines.push_back(std::move(line));
    return lines;
}
