/*
 * Answers a tooltip event with the whole text at the pointer only when the shown text differs from
 * it.
 */
#include "WholeTextTip.h"

#include <QHelpEvent>
#include <QToolTip>

bool ShowWholeTextTip(QWidget& widget, QEvent& event, const QString& text, const QString& shown) {
    if (event.type() != QEvent::ToolTip || shown == text)
        return false;
    QToolTip::showText(static_cast<QHelpEvent&>(event).globalPos(), text, &widget);
    return true;
}
