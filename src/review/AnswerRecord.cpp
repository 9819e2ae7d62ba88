#include "AnswerRecord.h"

#include <array>
#include <optional>

namespace {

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
    files_.Append(answer.TimeMs, {answer.Line, std::string(GradeName(answer.Grade))});
}

TAnswerReading TAnswerRecord::ReadAll() const {
    TRecordReading records = files_.ReadAll();
    TAnswerReading reading;
    reading.DamagedLines = records.DamagedLines;
    reading.NewerFiles = std::move(records.NewerFiles);
    reading.Answers.reserve(records.Entries.size());
    for (TRecordEntry& entry : records.Entries) {
        // A newer version may add fields behind these two.
        const std::optional<TGrade> grade =
            entry.Fields.size() >= 2 ? GradeNamed(entry.Fields[1]) : std::nullopt;
        if (!grade) {
            ++reading.DamagedLines;
            continue;
        }
        reading.Answers.push_back({entry.TimeMs, std::move(entry.Fields[0]), *grade});
    }
    return reading;
}
