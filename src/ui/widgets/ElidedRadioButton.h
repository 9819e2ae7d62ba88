#pragma once

#include <QRadioButton>

// A radio button whose caption shows as much as its width holds, ending in "…"
// when shortened; its tooltip then shows the whole caption. The caption itself
// stays whole.
class TElidedRadioButton final : public QRadioButton {
  public:
    using QRadioButton::QRadioButton;

    QString ShownText() const;

  protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;
};
