#pragma once

#include <QLabel>

// A one-line label that shows as much of its text as its width holds, ending in
// "…" when shortened; its tooltip then shows the whole text. The text itself
// stays whole.
class TElidedLabel final : public QLabel {
  public:
    using QLabel::QLabel;

    QString ShownText() const;

  protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;
};
