/*
 * Keeps lines in one byte string with a table of 32-bit starts, whose extra last element is the
 * size of the bytes. Every edit first calls MakeOwn, which turns a view of shared loaded bytes
 * into private storage, and then changes bytes and starts together so that they keep matching.
 */
#include "LineBlock.h"

#include <limits>
#include <stdexcept>
#include <utility>

namespace {

constexpr std::string_view kLineBreak = "\r\n";

} // namespace

TLineBlock::TLineBlock(std::shared_ptr<const TLoadedLines> loaded, std::string_view bytes,
                       std::span<const std::uint32_t> starts)
    : loaded_(std::move(loaded)), view_(bytes), viewStarts_(starts) {
    CheckSize(bytes.size());
}

TLineBlock::TLineBlock(std::string bytes, std::vector<std::uint32_t> starts)
    : own_(std::move(bytes)), ownStarts_(std::move(starts)) {
    CheckSize(own_.size());
}

void TLineBlock::CheckSize(std::size_t bytes) {
    if (bytes > std::numeric_limits<std::uint32_t>::max())
        throw std::length_error("Lines of 4 GiB and more cannot be held");
}

// The loaded bytes are copied out with an eighth more room, so that the next
// edits of the block move its bytes to no new place.
void TLineBlock::MakeOwn(std::size_t room) {
    // Checked before anything changes, so a refused insertion leaves the block as it was.
    CheckSize(Bytes().size() + room);
    if (!loaded_)
        return;
    own_.reserve(view_.size() + view_.size() / 8 + room);
    // The copies must come before the reset: the views point into the loaded lines, which may be
    // freed with the last reference.
    own_ = view_;
    ownStarts_.assign(viewStarts_.begin(), viewStarts_.end());
    loaded_.reset();
    view_ = {};
    viewStarts_ = {};
}

void TLineBlock::Insert(std::size_t index, std::string_view line) {
    const std::size_t length = line.size() + kLineBreak.size();
    MakeOwn(length);
    // An index equal to Count() is valid too: its start is the size of the bytes, so the line is
    // appended.
    const std::uint32_t at = ownStarts_[index];
    // The gap is filled with LF, so its last byte is already right and only the text and the CR
    // remain to be written.
    own_.insert(at, length, '\n');
    line.copy(own_.data() + at, line.size());
    own_[at + line.size()] = '\r';
    ownStarts_.insert(ownStarts_.begin() + static_cast<std::ptrdiff_t>(index), at);
    // Inserting "x" at index 1 into starts 0, 4, 8 gives 0, 4, 4, 8, and adding its 3 bytes behind
    // it gives 0, 4, 7, 11.
    for (auto start = ownStarts_.begin() + static_cast<std::ptrdiff_t>(index) + 1;
         start != ownStarts_.end(); ++start)
        *start += static_cast<std::uint32_t>(length);
}

void TLineBlock::Erase(std::size_t index) {
    MakeOwn(0);
    const std::uint32_t at = ownStarts_[index];
    const std::uint32_t length = ownStarts_[index + 1] - at;
    own_.erase(at, length);
    ownStarts_.erase(ownStarts_.begin() + static_cast<std::ptrdiff_t>(index));
    // The following line takes over the index, so the shift begins there and includes the final
    // size.
    for (auto start = ownStarts_.begin() + static_cast<std::ptrdiff_t>(index);
         start != ownStarts_.end(); ++start)
        *start -= length;
}

TLineBlock TLineBlock::SplitOff(std::size_t index) {
    MakeOwn(0);
    const std::uint32_t at = ownStarts_[index];
    std::vector<std::uint32_t> starts(ownStarts_.begin() + static_cast<std::ptrdiff_t>(index),
                                      ownStarts_.end());
    // The new block counts from its own first byte, so its starts begin at 0 and end with its
    // size.
    for (std::uint32_t& start : starts)
        start -= at;
    TLineBlock rest(own_.substr(at), std::move(starts));
    own_.resize(at);
    // The start at the index stays, as it equals the new size of the bytes and closes the table.
    ownStarts_.resize(index + 1);
    return rest;
}
