#pragma once

#include "quiz/Quiz.h"

#include <QWidget>

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

class QAbstractButton;
class QButtonGroup;
class QLabel;
class QPushButton;
class QRadioButton;
class TReviewSession;
struct TReviewSettings;
struct TWindows;

// The "Test yourself" window: three-choice questions drawn from the word list.
// It does not block the main window, so words can be looked up meanwhile.
class Tquiz final : public QWidget {
  public:
    explicit Tquiz(TWindows& windows);

    void FormCreate();
    // Shows the window, or brings it to the front when it is already shown.
    void ShowWindow();
    // Shows the window reviewing the due terms, and asks the first.
    void ShowReview();
    // Keeps the settings and reviews by them from the next question on.
    void ApplyReviewSettings(const TReviewSettings& settings);
    // When the review asks the term next, for the status line; nothing while no
    // review has been opened since the program started.
    std::optional<QString> DueNote(std::string_view line) const;
    // An Edit replaced the entry line: an open review keeps the term's
    // schedule for the new line.
    void TermEdited(std::string_view from, std::string_view to);
    ~Tquiz() override;

    // The word asked.
    QLabel* Label2;
    // The answer the learner chose.
    QLabel* Label1;
    // Whether that answer was right.
    QLabel* Label3;
    QRadioButton* RadioButton1;
    QRadioButton* RadioButton2;
    QRadioButton* RadioButton3;
    // "Next": draws the next question.
    QPushButton* Button1;
    // "Exit".
    QPushButton* Button2;
    // Shown only once a review has been opened.
    QLabel* ReviewNote = nullptr;
    QLabel* ReviewFigures = nullptr;
    QPushButton* MoreNewTerms = nullptr;
    QPushButton* RandomQuiz = nullptr;
    QPushButton* ReviewSettings = nullptr;

  protected:
    void keyPressEvent(QKeyEvent* event) override;

  private:
    void Button1Click();
    void Button2Click();
    void RadioButtonClick(const QAbstractButton& choice);
    // Shows the window, or brings it to the front.
    void Present();
    void AnnounceQuestion();
    void UncheckChoices();
    void ShowLabelText(QLabel& label, const QString& text);

    // The review's part of the window (Unit3Review.cpp).
    void BuildReviewControls();
    void ShowReviewControls(bool shown);
    // Back to the random quiz: the review's part hidden, the question shown
    // left as it is but no longer graded.
    void LeaveReview();
    void LoadReview();
    void AskReviewQuestion();
    void ShowNothingDue();
    // Grades the first choice of a review question; what the learner is to
    // hear of it after the verdict.
    QString GradeReviewChoice(bool correct);
    void ShowReviewFigures();
    QString DueText(std::int64_t day) const;
    void MoreNewTermsClick();
    void RandomQuizClick();
    void ReviewSettingsClick();

    TWindows& windows_;
    TQuiz quiz_;
    QLabel* heading_;
    QButtonGroup* choices_;
    std::unique_ptr<TReviewSession> review_;
    bool reviewing_ = false;
    // New terms beyond the day's allowance, once the learner asked for them.
    bool beyondNewAllowance_ = false;
    // The term asked and its answer, until its first choice grades it.
    std::optional<std::string> reviewLine_;
    QString reviewAnswer_;
    // The review's figures are said with the first question after it opens.
    bool figuresToSay_ = false;
};
