#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// A run of consecutive lines of the word list in their file form, each followed
// by CR LF, with where each begins. A block just loaded views its part of the
// buffer the load read, which it shares with the other blocks of that load; its
// first change gives it bytes of its own. Lines are found by 32-bit offsets,
// half the room of a list-wide index.
class TLineBlock final {
  public:
    // The lines in bytes, a part of the shared buffer; starts holds where each
    // begins and, last, the size of bytes.
    TLineBlock(std::shared_ptr<const std::string> buffer, std::string_view bytes,
               std::vector<std::uint32_t> starts);
    // A block of its own bytes.
    TLineBlock(std::string bytes, std::vector<std::uint32_t> starts);

    std::size_t Count() const { return starts_.size() - 1; }
    std::string_view Bytes() const { return buffer_ ? view_ : std::string_view(own_); }
    // The line without its line break.
    std::string_view Get(std::size_t index) const {
        return Bytes().substr(starts_[index], starts_[index + 1] - starts_[index] - 2);
    }
    // Where the line begins in Bytes(); Start(Count()) is the size of Bytes().
    std::size_t Start(std::size_t index) const { return starts_[index]; }
    // The line that holds the byte at the offset, looked for from the line
    // `from` on: finds come in text order and mostly close together, so the
    // search gallops forward before it halves.
    std::size_t LineHolding(std::size_t from, std::size_t offset) const;

    // The line is stored as it is: it must hold no CR, LF or NUL.
    void Insert(std::size_t index, std::string_view line);
    void Erase(std::size_t index);
    // Moves the lines from the index on into a new block.
    TLineBlock SplitOff(std::size_t index);

  private:
    // Refuses a block whose offsets would not fit in 32 bits.
    static void CheckSize(std::size_t bytes);
    void MakeOwn(std::size_t room);

    // The buffer the bytes lie in, while the block views it; empty once the
    // block has bytes of its own.
    std::shared_ptr<const std::string> buffer_;
    std::string_view view_;
    std::string own_;
    std::vector<std::uint32_t> starts_;
};
