#include "Review.h"

#include "wordlist/WordList.h"

#include <algorithm>
#include <unordered_set>

namespace {

constexpr std::int64_t kDayMs = 24 * 60 * 60 * 1000;

} // namespace

TReview::TReview(const TReviewSettings& settings, std::int64_t utcOffsetMs, std::uint32_t seed)
    : fsrs_(settings.Retention), settings_(settings), utcOffsetMs_(utcOffsetMs), random_(seed) {}

std::int64_t TReview::Day(std::int64_t timeMs) const {
    const std::int64_t local = timeMs + utcOffsetMs_;
    return local >= 0 ? local / kDayMs : -((-local + kDayMs - 1) / kDayMs);
}

void TReview::Count(std::int64_t day, TGrade grade) {
    auto& [answered, right] = answersByDay_[day];
    ++answered;
    right += grade != TGrade::Again;
}

void TReview::Apply(const std::string& key, std::int64_t timeMs, TGrade grade) {
    const std::int64_t day = Day(timeMs);
    auto [where, isNew] = schedules_.try_emplace(key);
    TTermSchedule& schedule = where->second;
    schedule.Memory = isNew ? fsrs_.First(day, grade) : fsrs_.Next(schedule.Memory, day, grade);
    schedule.LastGrade = grade;
    if (isNew)
        ++firstAnswers_[day];
    Count(day, grade);
}

void TReview::Load(const TWordList& list, const std::vector<TReviewAnswer>& answers,
                   const TTermRenames& renames, std::int64_t nowMs) {
    schedules_.clear();
    firstAnswers_.clear();
    answersByDay_.clear();
    schedules_.reserve(answers.size() / 4);
    // Each line once: the line its term has now.
    std::unordered_map<std::string_view, std::string> current;
    const auto inList = [&list](std::string_view line) { return list.Find(line) < list.Count(); };
    for (const TReviewAnswer& answer : answers) {
        auto known = current.find(answer.Line);
        if (known == current.end())
            known = current.emplace(answer.Line, std::string(renames.Current(answer.Line, inList)))
                        .first;
        Apply(known->second, answer.TimeMs, answer.Grade);
    }
    PlanDay(list, Day(nowMs));
}

void TReview::PlanDay(const TWordList& list, std::int64_t today) {
    due_.clear();
    nextDue_ = 0;
    plannedDay_ = today;
    nextDueDay_.reset();
    neverAsked_ = 0;
    learned_ = 0;
    newCursor_ = 0;
    for (std::size_t i = 0; i < list.Count(); ++i) {
        const std::string_view line = list.Get(i);
        const auto found = schedules_.find(line);
        if (found == schedules_.end()) {
            ++neverAsked_;
            continue;
        }
        const TTermSchedule& schedule = found->second;
        learned_ += schedule.LastGrade != TGrade::Again;
        const std::int64_t dueDay = schedule.Memory.DueDay();
        if (dueDay <= today)
            due_.push_back({dueDay, schedule.Memory.Stability, std::string(line)});
        else if (!nextDueDay_ || dueDay < *nextDueDay_)
            nextDueDay_ = dueDay;
    }
    std::sort(due_.begin(), due_.end(), [](const TDue& a, const TDue& b) {
        return a.DueDay != b.DueDay ? a.DueDay < b.DueDay : a.Stability < b.Stability;
    });
}

std::optional<std::string> TReview::NewTerm(const TWordList& list) {
    const std::size_t count = list.Count();
    if (settings_.NewOrder == TReviewSettings::TNewOrder::Random && count > 0) {
        // A few tries at random, then the first unasked term from a random
        // place on: fast while most terms are new, and sure when few are.
        std::uniform_int_distribution<std::size_t> pick(0, count - 1);
        for (int attempt = 0; attempt < 16; ++attempt) {
            const std::string_view line = list.Get(pick(random_));
            if (!schedules_.contains(line))
                return std::string(line);
        }
        const std::size_t start = pick(random_);
        for (std::size_t step = 0; step < count; ++step) {
            const std::string_view line = list.Get((start + step) % count);
            if (!schedules_.contains(line))
                return std::string(line);
        }
        return std::nullopt;
    }
    for (; newCursor_ < count; ++newCursor_) {
        const std::string_view line = list.Get(newCursor_);
        if (!schedules_.contains(line))
            return std::string(line);
    }
    return std::nullopt;
}

std::optional<TReviewTerm> TReview::Next(const TWordList& list, std::int64_t nowMs,
                                         bool beyondNewAllowance) {
    if (Day(nowMs) != plannedDay_)
        PlanDay(list, Day(nowMs));
    // The day's new terms come first, so that a short session still brings
    // them in; then the due ones.
    if (Figures(nowMs).NewToday > 0)
        if (std::optional<std::string> line = NewTerm(list))
            return TReviewTerm{std::move(*line), true};
    // A term asked and passed over with "Next" is not asked again that day.
    while (nextDue_ < due_.size()) {
        const std::string& line = due_[nextDue_++].Line;
        const TTermSchedule* schedule = ScheduleOf(line);
        if (schedule && schedule->Memory.DueDay() <= plannedDay_ && list.Find(line) < list.Count())
            return TReviewTerm{line, false};
    }
    if (!beyondNewAllowance)
        return std::nullopt;
    std::optional<std::string> line = NewTerm(list);
    if (!line)
        return std::nullopt;
    return TReviewTerm{std::move(*line), true};
}

TGrade TReview::GradeOf(std::string_view line, bool correct) const {
    return !correct ? TGrade::Again : ScheduleOf(line) ? TGrade::Good : TGrade::Hard;
}

TReviewAnswer TReview::Answered(std::string_view line, bool correct, std::int64_t nowMs) {
    const TTermSchedule* before = ScheduleOf(line);
    const bool isNew = before == nullptr;
    const TGrade grade = GradeOf(line, correct);
    const bool wasLearned = before && before->LastGrade != TGrade::Again;
    TReviewAnswer answer{nowMs, std::string(line), grade};
    Apply(answer.Line, nowMs, grade);
    const TTermSchedule& after = *ScheduleOf(line);
    neverAsked_ -= isNew && neverAsked_ > 0;
    if (wasLearned && grade == TGrade::Again)
        --learned_;
    else if (!wasLearned && grade != TGrade::Again)
        ++learned_;
    const std::int64_t dueDay = after.Memory.DueDay();
    if (dueDay > plannedDay_ && (!nextDueDay_ || dueDay < *nextDueDay_))
        nextDueDay_ = dueDay;
    return answer;
}

TReviewFigures TReview::Figures(std::int64_t nowMs) const {
    TReviewFigures figures;
    figures.DueToday = due_.size() - nextDue_;
    const std::int64_t today = Day(nowMs);
    const auto firstToday = firstAnswers_.find(today);
    const std::size_t introduced = firstToday == firstAnswers_.end() ? 0 : firstToday->second;
    const auto allowance = static_cast<std::size_t>(settings_.NewPerDay);
    figures.NewToday = std::min(neverAsked_, allowance > introduced ? allowance - introduced : 0);
    figures.NeverAsked = neverAsked_;
    figures.Learned = learned_;
    for (auto it = answersByDay_.lower_bound(today - 29); it != answersByDay_.end(); ++it) {
        figures.AnsweredIn30Days += it->second.first;
        figures.RightIn30Days += it->second.second;
    }
    return figures;
}

const TTermSchedule* TReview::ScheduleOf(std::string_view line) const {
    const auto found = schedules_.find(line);
    return found == schedules_.end() ? nullptr : &found->second;
}
