/*
 * Finds a line's number by linear probing: a slot holds half a hash and an index into the lines,
 * whose order is the numbering. The slot count is a power of two, so a mask picks the slot, and
 * growing re-places the slots but changes no number.
 */
#include "LineTable.h"

#include <functional>

namespace {

// The upper half: the lower one places the slot.
std::uint32_t TagOf(std::uint64_t hash) {
    return static_cast<std::uint32_t>(hash >> 32);
}

} // namespace

std::uint64_t TLineTable::HashOf(std::string_view line) {
    return std::hash<std::string_view>{}(line);
}

void TLineTable::Prefetch(std::uint64_t hash) const {
    if (!slots_.empty())
        __builtin_prefetch(&slots_[hash & (slots_.size() - 1)]);
}

void TLineTable::Reserve(std::size_t lines) {
    // At most half full, so that a probe meets few others.
    std::size_t slots = 16;
    // 1000 lines get 2048 slots, the first power of two not below 2000.
    while (slots < 2 * lines)
        slots *= 2;
    if (slots > slots_.size())
        Grow(slots);
    lines_.reserve(lines);
}

// Ends at the line's slot or at the first free one, where it would go. Needs a table with a free
// slot, or the loop would not end.
std::size_t TLineTable::Probe(std::string_view line, std::uint64_t hash) const {
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t at = hash & mask;; at = (at + 1) & mask) {
        const TSlot& slot = slots_[at];
        if (slot.Number == kNone || (slot.Tag == TagOf(hash) && lines_[slot.Number] == line))
            return at;
    }
}

std::uint32_t TLineTable::Find(std::string_view line, std::uint64_t hash) const {
    if (slots_.empty())
        return kNone;
    return slots_[Probe(line, hash)].Number;
}

std::pair<std::uint32_t, bool> TLineTable::Insert(std::string_view line, std::uint64_t hash) {
    // Grows before probing, as growing moves the slots: the ninth line turns 16 slots into 32.
    if (2 * (lines_.size() + 1) > slots_.size())
        Grow(slots_.empty() ? 16 : 2 * slots_.size());
    TSlot& slot = slots_[Probe(line, hash)];
    if (slot.Number != kNone)
        return {slot.Number, false};
    slot = {TagOf(hash), static_cast<std::uint32_t>(lines_.size())};
    lines_.push_back(line);
    return {slot.Number, true};
}

void TLineTable::Grow(std::size_t slots) {
    std::vector<TSlot> old = std::move(slots_);
    slots_.assign(slots, TSlot{});
    const std::size_t mask = slots - 1;
    for (const TSlot& slot : old) {
        if (slot.Number == kNone)
            continue;
        // The tag lacks the hash's lower half, so the hash is made anew; a caller's hash must
        // therefore come from HashOf.
        std::size_t at = HashOf(lines_[slot.Number]) & mask;
        while (slots_[at].Number != kNone)
            at = (at + 1) & mask;
        slots_[at] = slot;
    }
}

void TLineTable::CopyLinesTo(std::vector<char>& store) {
    std::size_t bytes = 0;
    for (const std::string_view line : lines_)
        bytes += line.size();
    store.clear();
    // With all the room taken first, no insertion moves the bytes that earlier views already point
    // to.
    store.reserve(bytes);
    for (std::string_view& line : lines_) {
        const std::size_t at = store.size();
        store.insert(store.end(), line.begin(), line.end());
        line = {store.data() + at, line.size()};
    }
}
