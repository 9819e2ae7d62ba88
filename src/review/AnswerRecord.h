#pragma once

#include "quiz/Fsrs.h"
#include "records/RecordFiles.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

// One answer in a review: the term asked, known by its entry line, when, and
// how it was graded. The line is held elsewhere (by the reading, for one read).
struct TReviewAnswer {
    std::int64_t TimeMs = 0;
    std::string_view Line;
    TGrade Grade = TGrade::Good;
};

// Every computer's answers, as far as they could be read.
struct TAnswerReading {
    // Each computer's answers in the order it wrote them, one computer after
    // the other.
    std::vector<TReviewAnswer> Answers;
    // Lines of the record that were cut short or could not be understood.
    std::size_t DamagedLines = 0;
    // Files a newer version of the program wrote, read as far as understood.
    std::vector<std::string> NewerFiles;
    // What the answers' lines are views of: the files' bytes, and the lines
    // that were escaped there. Moving the reading leaves both in place.
    TRecordText Text;
    std::deque<std::string> UnescapedLines;
};

// The review's answers, which each computer appends to a file of its own in the
// word list's folder (records/answers-<DEVICE>.txt), so that a sync tool
// carries them to the others and never meets two writers of one file. Each
// record holds the entry line and the grade; data.txt is never written.
class TAnswerRecord final {
  public:
    TAnswerRecord(std::filesystem::path listFolder, std::string device);

    // Throws EFileError "Cannot create file <name>".
    void Append(const TReviewAnswer& answer) const;
    TAnswerReading ReadAll() const;
    const std::string& Device() const { return files_.Device(); }

  private:
    TRecordFiles files_;
};
