/*
 * Converts between Windows-1252 bytes and Unicode through one table for 0x80 to 0x9F; elsewhere a
 * byte and its character share the same number. Decoding gives one QChar for each byte and cannot
 * fail, while encoding stops at the first character without a byte.
 */
#include "Windows1252.h"

#include <QList>

#include <array>

namespace {

// The characters of the bytes 0x80 to 0x9F.
constexpr std::array<char16_t, 32> kHighControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

char16_t CharacterOf(unsigned char byte) {
    return byte >= 0x80 && byte < 0xA0 ? kHighControls[byte - 0x80] : char16_t{byte};
}

// Characters from 0x80 to 0x9F must go through the table too: U+0081 is in it and gives byte 0x81,
// but U+0080 is not and gives nothing, as byte 0x80 stands for U+20AC.
std::optional<char> ByteOf(char32_t character) {
    if (character < 0x80 || (character >= 0xA0 && character <= 0xFF))
        return static_cast<char>(character);
    for (std::size_t i = 0; i < kHighControls.size(); ++i)
        if (kHighControls[i] == character)
            return static_cast<char>(0x80 + i);
    return std::nullopt;
}

} // namespace

QString DecodeWindows1252(std::string_view bytes) {
    QString text(static_cast<qsizetype>(bytes.size()), Qt::Uninitialized);
    QChar* out = text.data();
    // The cast to unsigned char keeps bytes from 0x80 up from turning negative where char is
    // signed.
    for (const char byte : bytes)
        *out++ = QChar(CharacterOf(static_cast<unsigned char>(byte)));
    return text;
}

TEncoded EncodeWindows1252(const QString& text) {
    TEncoded encoded;
    encoded.Bytes.reserve(static_cast<std::size_t>(text.size()));
    // Code points, not QChars, so that a character beyond U+FFFF is reported whole.
    for (const char32_t character : text.toUcs4()) {
        const std::optional<char> byte = ByteOf(character);
        if (!byte) {
            encoded.Unstorable = character;
            break;
        }
        encoded.Bytes += *byte;
    }
    return encoded;
}

std::optional<char32_t> FirstCharacterNotForEntryLines(const QString& text) {
    // CR, LF and NUL need tests of their own because ByteOf accepts them.
    for (const char32_t character : text.toUcs4())
        if (character == U'\r' || character == U'\n' || character == U'\0' || !ByteOf(character))
            return character;
    return std::nullopt;
}

QString DescribeCharacter(char32_t character) {
    // Pads to four digits, so a tab gives U+0009; longer codes stay whole.
    const QString code = QString::number(character, 16).toUpper().rightJustified(4, u'0');
    if (character < 0x20)
        return QStringLiteral("U+%1").arg(code);
    return QStringLiteral("\"%1\" (U+%2)").arg(QString::fromUcs4(&character, 1), code);
}
