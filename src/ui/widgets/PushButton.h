#pragma once

#include <QPushButton>

// The push button of every window. Besides Space, Enter presses it while it has
// the focus, as learners know from other programs; a button that does not have
// the focus never reacts to Enter here, so a dialog's default button stays as
// the dialog sets it.
class TPushButton final : public QPushButton {
  public:
    using QPushButton::QPushButton;

  protected:
    void keyPressEvent(QKeyEvent* event) override;
};
