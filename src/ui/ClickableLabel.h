#pragma once

#include <QLabel>

// A label that reports a click of the left mouse button, and, where it has been
// let take the focus, Space or Enter pressed on it.
class TClickableLabel final : public QLabel {
    Q_OBJECT

  public:
    using QLabel::QLabel;

  signals:
    void clicked();

  protected:
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
};
