#pragma once

#include <QAccessibleWidget>

class TClickableLabel;

// What a screen reader reads of a label that does something when clicked: a
// push button under the label's accessible name, which the reader can press
// as it presses any other.
class TClickableLabelAccessible final : public QAccessibleWidget {
  public:
    explicit TClickableLabelAccessible(TClickableLabel* label);

    QStringList actionNames() const override;
    void doAction(const QString& actionName) override;
};
