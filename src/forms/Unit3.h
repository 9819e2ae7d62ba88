#pragma once

#include "quiz/Quiz.h"

#include <QWidget>

#include <array>

class QAbstractButton;
class QButtonGroup;
class QLabel;
class QPushButton;
class QRadioButton;
struct TWindows;

// The "Test yourself" window: three-choice questions drawn from the word list.
// It does not block the main window, so words can be looked up meanwhile.
class Tquiz final : public QWidget {
  public:
    explicit Tquiz(TWindows& windows);

    void FormCreate();
    // Shows the window, or brings it to the front when it is already shown.
    void ShowWindow();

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

  private:
    void Button1Click();
    void Button2Click();
    void RadioButtonClick(const QAbstractButton& choice);
    void AnnounceQuestion();
    void UncheckChoices();
    void ShowLabelText(QLabel& label, const QString& text);

    TWindows& windows_;
    TQuiz quiz_;
    QLabel* heading_;
    QButtonGroup* choices_;
};
