#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// What tells two file contents apart without keeping either: the length and a
// 64-bit hash of the bytes. Built up piece by piece, so that a large file is
// hashed as it is read.
class TContentHash final {
  public:
    void Add(std::string_view bytes);

    static TContentHash Of(std::string_view bytes);
    // Throws EFileError("Cannot open file <fileName>").
    static TContentHash OfFile(const std::string& fileName);

    // The written form, one line of text, and back; nothing for a text that is
    // not one.
    std::string ToText() const;
    static std::optional<TContentHash> FromText(std::string_view text);

    friend bool operator==(const TContentHash&, const TContentHash&) = default;

  private:
    std::uint64_t length_ = 0;
    std::uint64_t state_ = 0xcbf29ce484222325;
};
