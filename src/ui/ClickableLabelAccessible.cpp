/*
 * Puts a press action in front of the actions every widget has, and answers it with the label's
 * own clicked(), so its handlers run as for the mouse.
 */
#include "ClickableLabelAccessible.h"

#include "ClickableLabel.h"

TClickableLabelAccessible::TClickableLabelAccessible(TClickableLabel* label)
    : QAccessibleWidget(label, QAccessible::Button) {}

QStringList TClickableLabelAccessible::actionNames() const {
    return QStringList{pressAction()} + QAccessibleWidget::actionNames();
}

void TClickableLabelAccessible::doAction(const QString& actionName) {
    if (actionName == pressAction())
        emit static_cast<TClickableLabel*>(widget())->clicked();
    else
        QAccessibleWidget::doAction(actionName);
}
