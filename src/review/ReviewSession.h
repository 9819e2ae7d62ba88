#pragma once

#include "AnswerRecord.h"
#include "Review.h"
#include "ReviewSettings.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

class TWordList;

// A review as the quiz window runs it: the settings and every computer's
// answers read from the word list's folder, each answer recorded in this
// computer's own file as it is given. Nothing is read before a review is
// asked for.
class TReviewSession final {
  public:
    TReviewSession(std::filesystem::path listFolder, std::string device, std::int64_t utcOffsetMs,
                   std::uint32_t seed);

    // Reads the settings, the answers and the word list's record of changes,
    // and replays the answers over the list.
    void Load(const TWordList& list, std::int64_t nowMs);
    // What the learner is to be told of the records read, once in a run:
    // lines that were passed over, files of a newer version. Nothing when
    // there is nothing to tell or it was told.
    std::optional<std::string> RecordNotice();

    // Asks the review for the next term (see TReview::Next).
    std::optional<TReviewTerm> Next(const TWordList& list, std::int64_t nowMs,
                                    bool beyondNewAllowance);
    // Records the answer in this computer's file, then schedules the term.
    // Throws EFileError "Cannot create file <name>", with nothing scheduled.
    const TTermSchedule& Answer(std::string_view line, bool correct, std::int64_t nowMs);

    // An Edit made while the review is open: the term keeps its schedule.
    void Renamed(std::string_view from, std::string_view to) { review_.Renamed(from, to); }

    const TReview& Review() const { return review_; }
    const TReviewSettings& Settings() const { return settings_; }
    // Keeps the settings in their file and schedules by them from the next Load.
    void ChangeSettings(const TReviewSettings& settings);

  private:
    std::filesystem::path listFolder_;
    TAnswerRecord record_;
    TReviewSettings settings_;
    std::int64_t utcOffsetMs_;
    std::uint32_t seed_;
    TReview review_;
    std::size_t damagedLines_ = 0;
    std::size_t newerFiles_ = 0;
    bool told_ = false;
};
