/*
 * Keeps a review's schedule in memory in step with the files of the word list's folder. Load
 * rebuilds it from the settings, answers and changes on disk; Next and Answer then work on that
 * state. Changed settings are written at once but reach the schedule only at the next Load.
 */
#include "ReviewSession.h"

#include "TermRenames.h"
#include "records/ChangeRecord.h"
#include "wordlist/WordList.h"

// The path parameter is moved from first, so the later members read listFolder_, which must stay
// declared before them.
TReviewSession::TReviewSession(std::filesystem::path listFolder, std::string device,
                               std::int64_t utcOffsetMs, std::uint32_t seed)
    : listFolder_(std::move(listFolder)), record_(listFolder_, device),
      settings_(TReviewSettings::Read(listFolder_)), utcOffsetMs_(utcOffsetMs), seed_(seed),
      review_(settings_, utcOffsetMs, seed) {}

void TReviewSession::Load(const TWordList& list, std::int64_t nowMs) {
    settings_ = TReviewSettings::Read(listFolder_);
    // The answers are replayed from the first, so they need an empty review; the same seed starts
    // its random draws over.
    review_ = TReview(settings_, utcOffsetMs_, seed_);
    const TAnswerReading answers = record_.ReadAll();
    const TChangeRecord changes(listFolder_, record_.Device());
    review_.Load(list, answers.Answers, TTermRenames(changes.Files().ReadAll()), nowMs);
    damagedLines_ = answers.DamagedLines;
    newerFiles_ = answers.NewerFiles.size();
}

std::optional<std::string> TReviewSession::RecordNotice() {
    if (told_ || (damagedLines_ == 0 && newerFiles_ == 0))
        return std::nullopt;
    // Load renews the counts but leaves this set, so a later Load brings no second notice.
    told_ = true;
    std::string notice;
    if (damagedLines_ > 0)
        notice = std::to_string(damagedLines_) +
                 (damagedLines_ == 1 ? " line of the review's answers was"
                                     : " lines of the review's answers were") +
                 " damaged and could not be read; the others are used.";
    if (newerFiles_ > 0)
        notice += std::string(notice.empty() ? "" : " ") +
                  "A newer version of Quelvana wrote some of the answers: what this version "
                  "understands of them is used, and their files are left as they are.";
    return notice;
}

std::optional<TReviewTerm> TReviewSession::Next(const TWordList& list, std::int64_t nowMs,
                                                bool beyondNewAllowance) {
    return review_.Next(list, nowMs, beyondNewAllowance);
}

const TTermSchedule& TReviewSession::Answer(std::string_view line, bool correct,
                                            std::int64_t nowMs) {
    // The grade is taken before Answered, which ends the term's being new: a first right answer is
    // recorded as Hard, not Good.
    record_.Append({nowMs, line, review_.GradeOf(line, correct)});
    review_.Answered(line, correct, nowMs);
    return *review_.ScheduleOf(line);
}

void TReviewSession::ChangeSettings(const TReviewSettings& settings) {
    settings.Write(listFolder_);
    settings_ = settings;
}
