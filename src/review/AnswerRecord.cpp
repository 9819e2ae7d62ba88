/*
 * Writes each answer as a record of two fields, the entry line and the grade's name, and turns
 * such records back into answers. The reading owns the files' text, and its answers are views of
 * that text or of a string unescaped from it.
 */
#include "AnswerRecord.h"

#include <array>
#include <optional>

namespace {

// In the order of the grades' values, which start at 1: "good" at index 2 is grade 3. The files
// hold these words.
constexpr std::array<std::string_view, 4> kGradeNames = {"again", "hard", "good", "easy"};

std::optional<TGrade> GradeNamed(std::string_view name) {
    for (std::size_t i = 0; i < kGradeNames.size(); ++i)
        if (kGradeNames[i] == name)
            return static_cast<TGrade>(i + 1);
    return std::nullopt;
}

std::string_view GradeName(TGrade grade) {
    return kGradeNames[static_cast<std::size_t>(grade) - 1];
}

} // namespace

TAnswerRecord::TAnswerRecord(std::filesystem::path listFolder, std::string device)
    : files_(std::move(listFolder), "answers", std::move(device)) {}

void TAnswerRecord::Append(const TReviewAnswer& answer) const {
    files_.Append(answer.TimeMs, {std::string(answer.Line), std::string(GradeName(answer.Grade))});
}

TAnswerReading TAnswerRecord::ReadAll() const {
    TAnswerReading reading;
    reading.Text = files_.ReadText();
    reading.DamagedLines = reading.Text.DamagedLines;
    reading.NewerFiles = std::move(reading.Text.NewerFiles);
    reading.Answers.reserve(reading.Text.Lines.size());
    for (const TRecordLine& record : reading.Text.Lines) {
        // A newer version may add fields behind these two.
        std::string_view fields = record.Fields;
        std::string_view line;
        std::string_view gradeName;
        const std::optional<TGrade> grade =
            TRecordFiles::TakeField(fields, line) && TRecordFiles::TakeField(fields, gradeName)
                ? GradeNamed(gradeName)
                : std::nullopt;
        if (!grade) {
            ++reading.DamagedLines;
            continue;
        }
        // An escape begins with a backslash, so other lines need no copy. A deque leaves its
        // strings in place as it grows, which keeps earlier views valid.
        if (line.find('\\') != std::string_view::npos)
            line = reading.UnescapedLines.emplace_back(TRecordFiles::Unescaped(line));
        reading.Answers.push_back({record.TimeMs, line, *grade});
    }
    return reading;
}
