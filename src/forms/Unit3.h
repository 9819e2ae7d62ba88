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

    QLabel* Label2;
    QLabel* Label1;
    QLabel* Label3;
    QRadioButton* RadioButton1;
    QRadioButton* RadioButton2;
    QRadioButton* RadioButton3;
    QPushButton* Button1;
    QPushButton* Button2;

  protected:
    void keyPressEvent(QKeyEvent* event) override;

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
