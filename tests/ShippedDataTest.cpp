/*
 * Checks the data files shipped with the program against the code that reads them. The word list
 * must come through loading and saving, and through splitting and composing its lines, without a
 * change; the reference text must hold its section headings.
 */
#include "files/TextFile.h"
#include "wordlist/EntryLine.h"
#include "wordlist/WordList.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The folder is a macro that the build has to define as a string literal.
const std::string kDataDir = QUELVANA_DATA_DIR;

TEST(ShippedDataTest, WordListIsInTheProgramsOwnOrderAndForm) {
    const std::string file = ReadWholeFile(kDataDir + "/data.txt");
    TWordList list;
    list.LoadText(file);
    // A lower bound, so the list may grow; a file cut short would otherwise pass the comparison
    // below.
    EXPECT_GE(list.Count(), 1300u);
    EXPECT_EQ(list.Text(), file) << "saving the shipped list must not change a byte";
    EXPECT_EQ(list.Get(0), "0 = cero");
}

// An unchanged Edit saves the line it was given, and the quiz shows what the
// line says: SplitEntry then ComposeEntry must give every shipped line back.
TEST(ShippedDataTest, EveryLineSurvivesTheEntryForm) {
    TWordList list;
    list.Load(kDataDir + "/data.txt");
    // Gathers every line that differs, so that one failure shows them all.
    std::string changed;
    for (std::size_t i = 0; i < list.Count(); ++i) {
        const TEntryParts parts = SplitEntry(list.Get(i));
        const std::string composed = ComposeEntry(parts.EnglishWord, parts.EnglishInfo,
                                                  parts.SpanishWord, parts.SpanishInfo);
        if (composed != list.Get(i))
            changed += std::string(list.Get(i)) + "  ->  " + composed + "\n";
    }
    EXPECT_EQ(changed, "");
}

TEST(ShippedDataTest, ReferenceHasItsSections) {
    const std::string text = ReadWholeFile(kDataDir + "/reference.txt");
    for (const char* heading :
         {"\r\nAdjectives:\r\n", "\r\nVerbs:\r\n", "\r\nNumbers:\r\n", "\r\nDays of the week: \r\n",
          "\r\nMonths of the year:\r\n", "\r\nPronuciation Guide:\r\n", "\r\nStress:\r\n"})
        EXPECT_NE(text.find(heading), std::string::npos) << heading;
}

} // namespace
