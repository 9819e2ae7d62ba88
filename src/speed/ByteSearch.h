#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

// Marks every line of the text that holds the needle: line n of the text is
// line firstLine + n of the bits, bit b of word w standing for line w * 64 + b,
// which must reach as far as the text's lines. A mark is or'ed into its word
// and no other bit is touched, so that searches of the texts that follow one
// another in a list may mark the same words one after the other. Each line of
// the text ends in LF, and the bytes after the last LF, if any, are a line too.
// The needle must not be empty and must hold no LF, so that a find lies inside
// one line. On x86-64 the search runs on vector instructions, a whole vector
// of places tried at once and the lines counted by their line feeds in the
// same pass, so that a search that finds most lines costs little more than one
// that finds none.
void MarkLinesHolding(std::string_view text, std::string_view needle,
                      std::span<std::uint64_t> lines, std::size_t firstLine);

// The same search on the instructions that every processor of its kind has,
// whatever more this one has: the tests try both.
void MarkLinesHoldingOnBaseInstructions(std::string_view text, std::string_view needle,
                                        std::span<std::uint64_t> lines, std::size_t firstLine);
