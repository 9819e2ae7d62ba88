/*
 * Checks that bytes turned into text and back stay the same, and that text the code page cannot
 * hold is reported by its first offending character.
 */
#include "ui/text/Windows1252.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(Windows1252Test, EveryByteShowsAndComesBackUnchanged) {
    std::string bytes;
    for (int byte = 0; byte < 256; ++byte)
        bytes += static_cast<char>(byte);
    const QString text = DecodeWindows1252(bytes);
    // One UTF-16 unit for each byte means that a position in the text is also a position in the
    // bytes.
    ASSERT_EQ(text.size(), 256);
    EXPECT_EQ(text.at(0x80), QChar(0x20AC));
    EXPECT_EQ(text.at(0x81), QChar(0x81)) << "an undefined byte stands for its C1 control";
    EXPECT_EQ(text.at(0xF1), QChar(0xF1));
    const TEncoded back = EncodeWindows1252(text);
    EXPECT_FALSE(back.Unstorable.has_value());
    EXPECT_EQ(back.Bytes, bytes);
}

TEST(Windows1252Test, CharactersOutsideTheCodePageAreNamed) {
    EXPECT_EQ(EncodeWindows1252(QString::fromUtf8("ab字c")).Unstorable, U'字');
    // This character takes two UTF-16 units, which must be reported as one code point.
    EXPECT_EQ(EncodeWindows1252(QString::fromUtf8("😀")).Unstorable, U'😀');
    EXPECT_EQ(EncodeWindows1252(QString(QChar(0x80))).Unstorable, U'\u0080')
        << "0x80 holds the euro sign, so its C1 control cannot be stored";
    // A line feed has a byte of its own, but inside an entry it would split the line in two.
    EXPECT_EQ(FirstCharacterNotForEntryLines(QStringLiteral("a\nb")), U'\n');
    EXPECT_FALSE(FirstCharacterNotForEntryLines(QString::fromUtf8("€ ñ")).has_value());
    EXPECT_EQ(DescribeCharacter(U'字'), QString::fromUtf8("\"字\" (U+5B57)"));
}

} // namespace
