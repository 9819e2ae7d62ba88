#include "wordlist/TextFile.h"
#include "wordlist/WordList.h"

#include <gtest/gtest.h>

#include <string>

namespace {

const std::string kDataDir = QUELVANA_DATA_DIR;

TEST(ShippedDataTest, WordListIsInTheProgramsOwnOrderAndForm) {
    const std::string file = ReadWholeFile(kDataDir + "/data.txt");
    TWordList list;
    list.LoadText(file);
    EXPECT_GE(list.Count(), 1300u);
    EXPECT_EQ(list.Text(), file) << "saving the shipped list must not change a byte";
    EXPECT_EQ(list.Get(0), "0 = cero");
}

TEST(ShippedDataTest, ReferenceHasItsSections) {
    const std::string text = ReadWholeFile(kDataDir + "/reference.txt");
    for (const char* heading :
         {"\r\nAdjectives:\r\n", "\r\nVerbs:\r\n", "\r\nNumbers:\r\n", "\r\nDays of the week: \r\n",
          "\r\nMonths of the year:\r\n", "\r\nPronuciation Guide:\r\n", "\r\nStress:\r\n"})
        EXPECT_NE(text.find(heading), std::string::npos) << heading;
}

} // namespace
