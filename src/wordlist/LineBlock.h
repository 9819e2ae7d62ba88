#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// What a load read, each line followed by CR LF, and where the lines of each
// block of it begin, the blocks' starts one after another.
struct TLoadedLines {
    std::string Bytes;
    std::vector<std::uint32_t> Starts;
};

// A run of consecutive lines of the word list in their file form, each followed
// by CR LF, with where each begins. A block just loaded views its part of what
// the load read, which it shares with the other blocks of that load; its first
// change gives it bytes and starts of its own. Lines are found by 32-bit
// offsets, half the room of a list-wide index.
class TLineBlock final {
  public:
    // The lines in bytes, a part of the loaded bytes; starts, a part of the
    // loaded starts, holds where each begins in bytes and, last, its size.
    TLineBlock(std::shared_ptr<const TLoadedLines> loaded, std::string_view bytes,
               std::span<const std::uint32_t> starts);
    // A block of its own bytes.
    TLineBlock(std::string bytes, std::vector<std::uint32_t> starts);

    std::size_t Count() const { return Starts().size() - 1; }
    std::string_view Bytes() const { return loaded_ ? view_ : std::string_view(own_); }
    // The line without its line break.
    std::string_view Get(std::size_t index) const {
        const std::span<const std::uint32_t> starts = Starts();
        return Bytes().substr(starts[index], starts[index + 1] - starts[index] - 2);
    }
    // Where the line begins in Bytes(); Start(Count()) is the size of Bytes().
    std::size_t Start(std::size_t index) const { return Starts()[index]; }

    // The line is stored as it is: it must hold no CR, LF or NUL.
    void Insert(std::size_t index, std::string_view line);
    void Erase(std::size_t index);
    // Moves the lines from the index on into a new block.
    TLineBlock SplitOff(std::size_t index);

  private:
    std::span<const std::uint32_t> Starts() const {
        return loaded_ ? viewStarts_ : std::span<const std::uint32_t>(ownStarts_);
    }
    // Refuses a block whose offsets would not fit in 32 bits.
    static void CheckSize(std::size_t bytes);
    void MakeOwn(std::size_t room);

    // What the block views, while it has nothing of its own.
    std::shared_ptr<const TLoadedLines> loaded_;
    std::string_view view_;
    std::span<const std::uint32_t> viewStarts_;
    std::string own_;
    std::vector<std::uint32_t> ownStarts_;
};
