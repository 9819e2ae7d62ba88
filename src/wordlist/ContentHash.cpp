/*
 * Condenses bytes into a length and a 64-bit state and converts the pair to and from text. Add
 * does all the mixing, for bytes in memory and for a file read in chunks alike.
 */
#include "ContentHash.h"

#include "FileError.h"
#include "LineSource.h"

#include <charconv>
#include <cstring>

void TContentHash::Add(std::string_view bytes) {
    // Eight bytes at a time, each word mixed in with a multiply and a rotation:
    // fast enough that hashing a list of a million terms costs a few milliseconds.
    constexpr std::uint64_t kMultiplier = 0x9e3779b97f4a7c15;
    length_ += bytes.size();
    // The cuts between calls matter: eight bytes added as two fours are mixed singly, not as one
    // word. Pieces give the hash of the whole only if all but the last are multiples of eight
    // bytes long.
    while (bytes.size() >= 8) {
        std::uint64_t word = 0;
        std::memcpy(&word, bytes.data(), 8);
        state_ = ((state_ ^ word) * kMultiplier);
        // Multiplying carries changes only towards the high bits; this brings them back down.
        state_ ^= state_ >> 29;
        bytes.remove_prefix(8);
    }
    for (const char c : bytes) {
        state_ = (state_ ^ static_cast<unsigned char>(c)) * kMultiplier;
        state_ ^= state_ >> 29;
    }
}

TContentHash TContentHash::Of(std::string_view bytes) {
    TContentHash hash;
    hash.Add(bytes);
    return hash;
}

TContentHash TContentHash::OfFile(const std::string& fileName) {
    TContentHash hash;
    TFileChunks chunks(fileName);
    std::string_view chunk;
    while (chunks.Next(chunk))
        hash.Add(chunk);
    return hash;
}

std::string TContentHash::ToText() const {
    return std::to_string(length_) + " " + std::to_string(state_);
}

std::optional<TContentHash> TContentHash::FromText(std::string_view text) {
    TContentHash hash;
    const char* end = text.data() + text.size();
    const auto [afterLength, lengthError] = std::from_chars(text.data(), end, hash.length_);
    if (lengthError != std::errc() || afterLength == end || *afterLength != ' ')
        return std::nullopt;
    // The digits must run to the very end, and a number too large for 64 bits is refused.
    const auto [afterState, stateError] = std::from_chars(afterLength + 1, end, hash.state_);
    if (stateError != std::errc() || afterState != end)
        return std::nullopt;
    return hash;
}
