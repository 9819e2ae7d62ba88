#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>

// A change to the word list that was not made, because making it could lose or
// damage words: data.txt was not read whole, the entry to change is no longer
// in it, or another copy of the program or another program is busy with it.
// Neither the list nor the file has changed. What the learner is told of it is
// the windows' to say (ui/text/StoreTexts.h).
class EChangeRefused final : public std::runtime_error {
  public:
    enum class TWhy {
        AnotherCopySaving,
        AnotherProgramWriting,
        FileUnreadable,
        FileCutByNul,
        NotEnoughMemory,
        // The entry to delete or replace is no longer in the file.
        EntryGone,
    };

    EChangeRefused(TWhy why, std::string fileName, std::string entry = {}, bool edit = false,
                   std::size_t linesBeforeNul = 0)
        : std::runtime_error("the change was refused"), why_(why), fileName_(std::move(fileName)),
          entry_(std::move(entry)), edit_(edit), linesBeforeNul_(linesBeforeNul) {}

    TWhy Why() const { return why_; }
    const std::string& FileName() const { return fileName_; }
    // For EntryGone: the entry, and whether the change was an edit of it.
    const std::string& Entry() const { return entry_; }
    bool Edit() const { return edit_; }
    // For FileCutByNul: the lines before the NUL byte.
    std::size_t LinesBeforeNul() const { return linesBeforeNul_; }

  private:
    TWhy why_;
    std::string fileName_;
    std::string entry_;
    bool edit_;
    std::size_t linesBeforeNul_;
};
