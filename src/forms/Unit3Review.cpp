// The quiz window's review of due terms: the same question, choices, verdict
// and keys as the random quiz, with the terms the scheduler picks, the right
// answer after a wrong choice, and the review's figures below.
#include "ReviewSettingsDialog.h"
#include "Unit1.h"
#include "Unit3.h"
#include "Windows.h"
#include "records/DeviceName.h"
#include "records/StateFolder.h"
#include "review/ReviewSession.h"
#include "ui/Announcement.h"
#include "ui/FormStyle.h"
#include "ui/HandlerBoundary.h"
#include "ui/MessageBoxes.h"
#include "ui/TextEdge.h"

#include <QDate>
#include <QDateTime>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>

#include <filesystem>

namespace {

// The window's height without the review's part, and with it.
constexpr int kQuizHeight = 162;
constexpr int kReviewHeight = 240;

// Milliseconds since the start of 1970 in UTC. Each caller reads the clock afresh, so a review
// left open past midnight moves on to the new day with its next question.
std::int64_t Now() {
    return QDateTime::currentMSecsSinceEpoch();
}

// Qt gives the offset in seconds, so two hours ahead of UTC comes out as 7200 * 1000 = 7,200,000.
std::int64_t UtcOffsetMs() {
    return static_cast<std::int64_t>(QDateTime::currentDateTime().offsetFromUtc()) * 1000;
}

QLabel* AddReviewLabel(QWidget* parent, const char* name, const QRect& geometry,
                       const QFont& font) {
    auto* label = AddControl<QLabel>(parent, name, geometry, font);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return label;
}

} // namespace

// Runs its body once per window: a set ReviewNote means the controls exist, and a second pass
// would add duplicates. Qt keeps children added to a window already on screen hidden, so
// ShowReviewControls has to follow.
void Tquiz::BuildReviewControls() {
    if (ReviewNote)
        return;
    const QFont plain = FormFont(11, false);
    const QFont bold = FormFont(11, true);
    ReviewNote = AddReviewLabel(this, "ReviewNote", {8, 152, 374, 30}, bold);
    ReviewFigures = AddReviewLabel(this, "ReviewFigures", {8, 184, 374, 16}, plain);
    MoreNewTerms =
        AddButton(this, "MoreNewTerms", QStringLiteral("More new terms"), {8, 206, 112, 25}, bold);
    RandomQuiz =
        AddButton(this, "RandomQuiz", QStringLiteral("Random quiz"), {128, 206, 112, 25}, bold);
    ReviewSettings = AddButton(this, "ReviewSettings", QStringLiteral("Review settings"),
                               {248, 206, 134, 25}, bold);
    SetTabOrder({RadioButton1, RadioButton2, RadioButton3, Button1, Button2, MoreNewTerms,
                 RandomQuiz, ReviewSettings});
    connect(MoreNewTerms, &QPushButton::clicked, this, [this] { MoreNewTermsClick(); });
    connect(RandomQuiz, &QPushButton::clicked, this, [this] { RandomQuizClick(); });
    connect(ReviewSettings, &QPushButton::clicked, this, [this] { ReviewSettingsClick(); });
}

// Needs the controls built, since the pointers are null before that. Showing them also shows
// MoreNewTerms, which AskReviewQuestion or ShowNothingDue then sets to suit, so call this before
// the question is asked.
void Tquiz::ShowReviewControls(bool shown) {
    for (QWidget* control : std::initializer_list<QWidget*>{ReviewNote, ReviewFigures, MoreNewTerms,
                                                            RandomQuiz, ReviewSettings})
        control->setVisible(shown);
    resize(width(), shown ? kReviewHeight : kQuizHeight);
}

void Tquiz::ShowReview() {
    RunHandler([this] {
        // The session is made at the first opening and kept after the review is left, so DueNote
        // and TermEdited go on using it during the random quiz.
        if (!review_) {
            const std::string fileName = windows_.Form1->Store().FileName();
            // The session gets the folder of the word list. A bare file name such as "data.txt"
            // has an empty parent path, which becomes ".".
            std::filesystem::path folder = std::filesystem::path(fileName).parent_path();
            review_ = std::make_unique<TReviewSession>(
                folder.empty() ? std::filesystem::path(".") : folder,
                ThisDeviceName(ProgramStateFolder()), UtcOffsetMs(),
                static_cast<std::uint32_t>(Now()));
        }
        BuildReviewControls();
        // Set before the click below, because Button1Click looks at this flag to choose between a
        // review question and a random one.
        reviewing_ = true;
        beyondNewAllowance_ = false;
        LoadReview();
        ShowReviewControls(true);
        Present();
        // One announcement: the figures, then the first question.
        figuresToSay_ = true;
        Button1->click();
    });
}

// Needs an existing session. Any notice from loading is shown in a box that must be closed before
// the caller goes on, so at an opening it comes ahead of the first question.
void Tquiz::LoadReview() {
    review_->Load(windows_.Form1->WordList(), Now());
    if (const std::optional<std::string> notice = review_->RecordNotice())
        TMessageBoxes::Show(QString::fromStdString(*notice), windowTitle());
}

// Reached through Button1Click, which has already unchecked the choices and cleared the selection
// and verdict.
void Tquiz::AskReviewQuestion() {
    ReviewNote->clear();
    // Emptied before the early returns below: with nothing due or too few terms, a later choice
    // must not grade the previous term.
    reviewLine_.reset();
    const TWordList& list = windows_.Form1->WordList();
    const std::optional<TReviewTerm> term = review_->Next(list, Now(), beyondNewAllowance_);
    if (!term) {
        ShowNothingDue();
        return;
    }
    const std::optional<TQuizQuestion> question =
        quiz_.DrawQuestionAbout(list, list.Find(term->Line));
    if (!question) {
        TMessageBoxes::Show(QStringLiteral("The quiz needs at least three terms in the word list."),
                            windowTitle());
        return;
    }
    // ShowNothingDue may have disabled them at the last "Next".
    for (QRadioButton* choice : {RadioButton1, RadioButton2, RadioButton3})
        choice->setEnabled(true);
    MoreNewTerms->setVisible(false);
    ShowLabelText(*Label2, DecodeWindows1252(question->Prompt));
    RadioButton1->setText(DecodeWindows1252(question->Options[0]));
    RadioButton2->setText(DecodeWindows1252(question->Options[1]));
    RadioButton3->setText(DecodeWindows1252(question->Options[2]));
    // From here the next choice is graded. The line is kept as text, not as a position, so it
    // still names the term if the list changes before the answer.
    reviewLine_ = term->Line;
    reviewAnswer_ = DecodeWindows1252(question->Answer);
    ShowReviewFigures();
    AnnounceQuestion();
}

// The choices are disabled because they still carry the previous question's texts. Whether any
// term was never asked decides three things together: the advice in the note, whether MoreNewTerms
// is visible, and which button gets the focus.
void Tquiz::ShowNothingDue() {
    const TReview& review = review_->Review();
    const TReviewFigures figures = review.Figures(Now());
    ShowLabelText(*Label2, QStringLiteral("Nothing is due."));
    for (QRadioButton* choice : {RadioButton1, RadioButton2, RadioButton3})
        choice->setEnabled(false);
    const std::optional<std::int64_t> nextDay = review.NextDueDay();
    QString note = nextDay ? QStringLiteral("The next term is due %1.").arg(DueText(*nextDay))
                           : QStringLiteral("No term is due yet.");
    note += figures.NeverAsked > 0
                ? QStringLiteral(" Go on with new terms, or take the random quiz.")
                : QStringLiteral(" Take the random quiz meanwhile.");
    ReviewNote->setText(note);
    MoreNewTerms->setVisible(figures.NeverAsked > 0);
    ShowReviewFigures();
    (figures.NeverAsked > 0 ? MoreNewTerms : RandomQuiz)->setFocus();
    // The figures are in what is said here.
    figuresToSay_ = false;
    Announce(*this, Label2->text() + u' ' + note + u' ' + ReviewFigures->text());
}

// Call only while reviewLine_ holds a term, as RadioButtonClick checks; it is dereferenced here
// untested. The exchange empties it, so another choice on the same question still shows a verdict
// but records no second answer.
QString Tquiz::GradeReviewChoice(bool correct) {
    const std::string line = *std::exchange(reviewLine_, std::nullopt);
    const TTermSchedule& schedule = review_->Answer(line, correct, Now());
    const QString next = QStringLiteral("Asked again %1.").arg(DueText(schedule.Memory.DueDay()));
    // Both values go into one arg call, which fills them in a single pass. Chained calls would
    // take a "%1" inside the answer itself for a place to fill.
    const QString note =
        correct ? next : QStringLiteral("The answer is: %1. %2").arg(reviewAnswer_, next);
    ReviewNote->setText(note);
    ShowReviewFigures();
    return QStringLiteral(". ") + note;
}

void Tquiz::ShowReviewFigures() {
    const TReviewFigures figures = review_->Review().Figures(Now());
    // Zero answers are caught first, as the share divides by their number. Adding half the divisor
    // rounds to the nearest percent: 2 right of 3 gives (200 + 1) / 3 = 67, where plain division
    // would give 66.
    const QString share = figures.AnsweredIn30Days == 0
                              ? QStringLiteral("none answered")
                              : QStringLiteral("%1 %").arg(
                                    (100 * figures.RightIn30Days + figures.AnsweredIn30Days / 2) /
                                    figures.AnsweredIn30Days);
    const QLocale english(QLocale::English);
    ReviewFigures->setText(
        QStringLiteral("Due today: %1   New: %2   Learned: %3   Right in 30 days: %4")
            .arg(english.toString(static_cast<qulonglong>(figures.DueToday)),
                 english.toString(static_cast<qulonglong>(figures.NewToday)),
                 english.toString(static_cast<qulonglong>(figures.Learned)), share));
}

// Days are counted from the start of 1970, and review_ must exist. Overdue terms also read
// "today". With today at 100, day 101 is "tomorrow" and day 103 is "in 3 days" with its date.
QString Tquiz::DueText(std::int64_t day) const {
    const std::int64_t today = review_->Review().Day(Now());
    if (day <= today)
        return QStringLiteral("today");
    if (day == today + 1)
        return QStringLiteral("tomorrow");
    const QDate date = QDate(1970, 1, 1).addDays(day);
    return QStringLiteral("in %1 days, on %2")
        .arg(day - today)
        .arg(QLocale(QLocale::English).toString(date, QStringLiteral("ddd d MMM yyyy")));
}

std::optional<QString> Tquiz::DueNote(std::string_view line) const {
    if (!review_)
        return std::nullopt;
    // A null schedule means the review holds none for this line, which the note reports as "new".
    const TTermSchedule* schedule = review_->Review().ScheduleOf(line);
    return QStringLiteral("   (review: %1)")
        .arg(schedule ? QStringLiteral("due ") + DueText(schedule->Memory.DueDay())
                      : QStringLiteral("new"));
}

void Tquiz::TermEdited(std::string_view from, std::string_view to) {
    if (review_)
        review_->Renamed(from, to);
}

// The flag stays set for the following questions too, until ShowReview opens the review again.
void Tquiz::MoreNewTermsClick() {
    RunHandler([this] {
        beyondNewAllowance_ = true;
        Button1->click();
    });
}

void Tquiz::LeaveReview() {
    reviewing_ = false;
    // RadioButtonClick grades by this line alone and does not look at reviewing_, so clearing the
    // flag would not be enough.
    reviewLine_.reset();
    for (QRadioButton* choice : {RadioButton1, RadioButton2, RadioButton3})
        choice->setEnabled(true);
    ShowReviewControls(false);
}

void Tquiz::RandomQuizClick() {
    RunHandler([this] {
        // Must come before the click, which would otherwise ask another review question.
        LeaveReview();
        Button1->click();
    });
}

void Tquiz::ReviewSettingsClick() {
    RunHandler([this] {
        // The dialog starts from the session's present settings; closing it without accepting
        // changes nothing.
        TReviewSettingsDialog dialog(review_->Settings(), this);
        if (dialog.exec() == QDialog::Accepted)
            ApplyReviewSettings(dialog.Settings());
    });
}

// Needs an opened review. The terms are loaded again after the change and the figures redrawn,
// while the question on screen stays and can still be graded.
void Tquiz::ApplyReviewSettings(const TReviewSettings& settings) {
    RunHandler([this, &settings] {
        review_->ChangeSettings(settings);
        LoadReview();
        ShowReviewFigures();
    });
}
