#pragma once

#include "ui/TextViewer.h"

class TClickableLabel;
struct TWindows;

// The "Help" window shows help.txt. A blank label in its bottom-right corner
// writes the whole word list to exported.txt when clicked.
class TForm4 final : public TTextViewer {
  public:
    explicit TForm4(TWindows& windows);

    // The blank label that exports the word list when clicked.
    TClickableLabel* Label1;

  protected:
    // Each opening starts on "Exit", the first in the tab order.
    void showEvent(QShowEvent* event) override;

  private:
    void Label1Click();

    TWindows& windows_;
};
