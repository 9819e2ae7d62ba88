/*
 * Pins down how a line such as "house(noun) = casa(f)" is split into two words and two notes, and
 * how the four texts are put together again. One table drives SplitEntry, malformed lines
 * included, and another drives ComposeEntry. The last tests chain the two, to show what a round
 * trip tidies and which texts it returns unchanged.
 */
#include "wordlist/EntryLine.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct TSplitCase {
    const char* name;
    // A row prints as its name, so that the test's name stays short and stable.
    friend void PrintTo(const TSplitCase& row, std::ostream* out) { *out << row.name; }
    std::string line;
    // In the order English word, English note, Spanish word, Spanish note.
    TEntryParts parts;
};

class SplitEntryTest : public testing::TestWithParam<TSplitCase> {};

TEST_P(SplitEntryTest, GivesTheFourTexts) {
    EXPECT_EQ(SplitEntry(GetParam().line), GetParam().parts);
}

// The rows fix these rules. The first '=' divides the line, and without one the whole text is the
// Spanish word. On each side the note starts after the first '(' and loses the side's last byte,
// whatever that byte is: "house(noun" gives "nou", and "house(noun) extra" gives "noun) extr".
// Blanks and control bytes are trimmed from the ends, but the no-break space \xA0 stays. The
// literals with \xF1 are cut in two because the 'a' that follows would be read as another hex
// digit.
INSTANTIATE_TEST_SUITE_P(
    Lines, SplitEntryTest,
    testing::Values(
        TSplitCase{"BothNotes", "house(noun) = casa(f)", {"house", "noun", "casa", "f"}},
        TSplitCase{
            "NoteWithComma", "close(end) = fin(final, el)", {"close", "end", "fin", "final, el"}},
        TSplitCase{"SecondTranslationStaysInTheNote",
                   "address = direcci\xF3n(la), se\xF1"
                   "as(las)",
                   {"address", "", "direcci\xF3n",
                    "la), se\xF1"
                    "as(las"}},
        TSplitCase{"EmptyParentheses", "house() = casa()", {"house", "", "casa", ""}},
        TSplitCase{"BlanksBeforeNotesAndEquals",
                   "house (noun)  = casa (f)",
                   {"house", "noun", "casa", "f"}},
        TSplitCase{"NoNotes", "to go = ir", {"to go", "", "ir", ""}},
        TSplitCase{"OnlyTheFirstEqualsDivides", "a = b = c", {"a", "", "b = c", ""}},
        TSplitCase{"EqualsInsideTheEnglishWord", "x=y = z", {"x", "", "y = z", ""}},
        TSplitCase{"NoEqualsSign", "  no equals sign ", {"", "", "no equals sign", ""}},
        TSplitCase{"EmptyEnglishSide", "= casa", {"", "", "casa", ""}},
        TSplitCase{"EmptySpanishSide", "house =", {"house", "", "", ""}},
        TSplitCase{"Empty", "", {"", "", "", ""}},
        TSplitCase{"BlanksAndControlsOnly", " \t\r\x01 ", {"", "", "", ""}},
        TSplitCase{
            "UnclosedNoteLosesItsLastByte", "house(noun = casa", {"house", "nou", "casa", ""}},
        TSplitCase{"OpeningAsLastByte", "house( = casa", {"house", "", "casa", ""}},
        TSplitCase{"TwoNotes", "house(a)(b) = casa", {"house", "a)(b", "casa", ""}},
        TSplitCase{"NestedNote", "house(a(b)) = casa", {"house", "a(b)", "casa", ""}},
        TSplitCase{"OnlyNotes", "(x) = (y)", {"", "x", "", "y"}},
        TSplitCase{
            "TextAfterTheNote", "house(noun) extra = casa", {"house", "noun) extr", "casa", ""}},
        TSplitCase{"ControlsTrimmedNoBreakSpaceKept",
                   "\t\xA0house\xA0\t(\x1F noun )= \xA0",
                   {"\xA0house\xA0", "noun", "\xA0", ""}}),
    [](const testing::TestParamInfo<TSplitCase>& info) { return std::string(info.param.name); });

struct TComposeCase {
    const char* name;
    // A row prints as its name, so that the test's name stays short and stable.
    friend void PrintTo(const TComposeCase& row, std::ostream* out) { *out << row.name; }
    TEntryParts parts;
    std::string line;
};

class ComposeEntryTest : public testing::TestWithParam<TComposeCase> {};

TEST_P(ComposeEntryTest, BuildsTheLine) {
    const TEntryParts& parts = GetParam().parts;
    EXPECT_EQ(
        ComposeEntry(parts.EnglishWord, parts.EnglishInfo, parts.SpanishWord, parts.SpanishInfo),
        GetParam().line);
}

// Parentheses are left out only for an empty note, so a single blank still gives "( )". Trimming
// is the work of SplitEntry alone: here " a " and "b " keep their blanks.
INSTANTIATE_TEST_SUITE_P(
    Parts, ComposeEntryTest,
    testing::Values(
        TComposeCase{"BothNotes", {"house", "noun", "casa", "f"}, "house(noun) = casa(f)"},
        TComposeCase{"NoNotes", {"house", "", "casa", ""}, "house = casa"},
        TComposeCase{"BlankNoteCountsAsNotEmpty", {"house", " ", "casa", ""}, "house( ) = casa"},
        TComposeCase{"NothingIsTrimmed", {" a ", "\t", "b ", " c"}, " a (\t) = b ( c)"}),
    [](const testing::TestParamInfo<TComposeCase>& info) { return std::string(info.param.name); });

// A line may change on its first round trip: empty parentheses go, as do blanks before a note or
// the equals sign.
TEST(EntryLineTest, SplittingAComposedLineNormalisesIt) {
    const auto recompose = [](const std::string& line) {
        const TEntryParts parts = SplitEntry(line);
        return ComposeEntry(parts.EnglishWord, parts.EnglishInfo, parts.SpanishWord,
                            parts.SpanishInfo);
    };
    EXPECT_EQ(recompose("all(plural) = todos()"), "all(plural) = todos");
    EXPECT_EQ(recompose("church  = iglesia(la)"), "church = iglesia(la)");
    EXPECT_EQ(recompose("house (noun) = casa"), "house(noun) = casa");
    // This line comes back unchanged although its note is "la), se\xF1" "as(las": the outer
    // parentheses that splitting took off are put back around it.
    EXPECT_EQ(recompose("address = direcci\xF3n(la), se\xF1"
                        "as(las)"),
              "address = direcci\xF3n(la), se\xF1"
              "as(las)");
    // The blank is trimmed away here, so recomposing this line would drop the parentheses too.
    EXPECT_EQ(SplitEntry("house( ) = casa").EnglishInfo, "");
}

// The composed line is "ice cream(food (x)) = helado = gelato(el, (m))". Parentheses inside a note
// survive because the note runs from the first '(' to the side's last byte, and the '=' in the
// Spanish word survives because an earlier one has already divided the line. An '=' on the English
// side or a '(' in either word would move the cut.
TEST(EntryLineTest, ComposedPartsComeBackWhenTheyHoldNoSeparators) {
    const TEntryParts parts{"ice cream", "food (x)", "helado = gelato", "el, (m)"};
    EXPECT_EQ(SplitEntry(ComposeEntry(parts.EnglishWord, parts.EnglishInfo, parts.SpanishWord,
                                      parts.SpanishInfo)),
              parts);
}

} // namespace
