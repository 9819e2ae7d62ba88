#pragma once

#include "LineSource.h"

#include <cstddef>
#include <stdexcept>
#include <string>

// The lines of a list as two computers left it, each from the same earlier
// version, the base, put back together:
// - a line either side added is kept, once where both added it;
// - a line one side removed, where the other kept it as in the base, stays
//   removed (an edit is a removal and an addition, so it stays made);
// - where both sides changed how often a line is there, each in its own way,
//   the side that has it more often wins, so nothing either side holds is lost.
// Without a base the result is the union: every line of either side, as often
// as the side that has it more often.
//
// Every source must give its lines in the list's order, as a list this program
// saved holds them; a source that does not is refused with ELinesOutOfOrder.
// The result is in the file form, sorted and each line followed by CR LF, so
// that the same sides and base always give the same bytes, on any computer.
struct TMergedLines {
    std::string Text;
    // Lines of the result that ours did not hold, and lines of ours that the
    // result does not.
    std::size_t Added = 0;
    std::size_t Removed = 0;
};

class ELinesOutOfOrder final : public std::runtime_error {
  public:
    ELinesOutOfOrder() : std::runtime_error("the lines are not in the list's order") {}
};

// Null for no base. The text grows as needed; reserving the size of both sides
// together beforehand saves all the growing, and the copying that goes with it.
TMergedLines MergeLines(TLineSource* base, TLineSource& ours, TLineSource& theirs,
                        std::size_t reserve = 0);
