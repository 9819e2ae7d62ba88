#pragma once

#include <cstddef>
#include <functional>
#include <span>
#include <string_view>

// Receives, in ascending order and a batch at a time, the lines that a search
// found, each by its number from 0.
using TLinesFound = std::function<void(std::span<const std::size_t>)>;

// Hands to found every line of the text that holds the needle. Each line of the
// text ends in LF, and the bytes after the last LF, if any, are a line too. The
// needle must not be empty and must hold no LF, so that a find lies inside one
// line. On x86-64 the search runs on vector instructions, a whole vector of
// places tried at once and the lines counted by their line feeds in the same
// pass, so that a search that finds most lines costs little more than one that
// finds none.
void FindLinesHolding(std::string_view text, std::string_view needle, const TLinesFound& found);

// The same search on the instructions that every processor of its kind has,
// whatever more this one has: the tests try both.
void FindLinesHoldingOnBaseInstructions(std::string_view text, std::string_view needle,
                                        const TLinesFound& found);
