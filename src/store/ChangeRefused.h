#pragma once

#include <stdexcept>

// A change to the word list that was not made, because making it could lose or
// damage words: data.txt was not read whole, the entry to change is no longer
// in it, or another copy of the program is busy with it. Neither the list nor
// the file has changed. The message is the one the user sees.
class EChangeRefused final : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};
