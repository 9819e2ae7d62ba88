#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

// Lines, each once, numbered in the order they came: an open-addressing table
// of their hashes, so that a million lines take no allocation each and a
// look-up mostly one read of memory. The table keeps views of the lines: their
// bytes must stay where they are while it is used.
class TLineTable final {
  public:
    static constexpr std::uint32_t kNone = 0xFFFFFFFF;

    static std::uint64_t HashOf(std::string_view line);

    // Room for so many lines without growing.
    void Reserve(std::size_t lines);
    // The number of the line; kNone where it is not in the table.
    std::uint32_t Find(std::string_view line) const { return Find(line, HashOf(line)); }
    std::uint32_t Find(std::string_view line, std::uint64_t hash) const;
    // The number of the line, the next one (Size()) where it is new; true for
    // a new line.
    std::pair<std::uint32_t, bool> Insert(std::string_view line) {
        return Insert(line, HashOf(line));
    }
    std::pair<std::uint32_t, bool> Insert(std::string_view line, std::uint64_t hash);
    // Asks for the memory a look-up of the hash reads first, so that the
    // look-ups of many lines wait on memory together rather than in turn.
    void Prefetch(std::uint64_t hash) const;

    // Copies the bytes of every line, one after the other, into the store,
    // which then holds them for the table in place of where they were.
    void CopyLinesTo(std::vector<char>& store);

    std::size_t Size() const { return lines_.size(); }
    std::string_view Line(std::uint32_t number) const { return lines_[number]; }

  private:
    // Half of each line's hash tells most other lines apart without reading
    // them; eight bytes a slot keep the table small enough for the caches.
    struct TSlot {
        std::uint32_t Tag = 0;
        std::uint32_t Number = kNone;
    };
    std::size_t Probe(std::string_view line, std::uint64_t hash) const;
    void Grow(std::size_t slots);

    std::vector<TSlot> slots_;
    std::vector<std::string_view> lines_;
};
