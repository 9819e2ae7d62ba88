#pragma once

#include "files/LineSource.h"

#include <cstddef>
#include <stdexcept>
#include <string>

// The lines of two versions of a list put together: every line of either, as
// often as the version that has it more often, so that nothing either holds is
// lost. What was deleted is for the records of changes to say, not for this.
//
// Every source must give its lines in the list's order, as a list this program
// saved holds them; a source that does not is refused with ELinesOutOfOrder.
// The result is in the file form, sorted and each line followed by CR LF, so
// that the same sides always give the same bytes, on any computer.
struct TMergedLines {
    std::string Text;
    // Lines of the result that ours did not hold.
    std::size_t Added = 0;
};

class ELinesOutOfOrder final : public std::runtime_error {
  public:
    ELinesOutOfOrder() : std::runtime_error("the lines are not in the list's order") {}
};

// The text grows as needed; reserving the size of both sides together
// beforehand saves all the growing, and the copying that goes with it.
TMergedLines UniteLines(TLineSource& ours, TLineSource& theirs, std::size_t reserve = 0);

// How two versions of a list differ: the lines of each that the other lacks,
// a line held more often counted as often as it is held more often.
struct TLineDifference {
    std::size_t OnlyInFirst = 0;
    std::size_t OnlyInSecond = 0;
};
TLineDifference CountDifference(TLineSource& first, TLineSource& second);
