/*
 * Enter without modifiers clicks the button; the keypad's Enter counts too, as its modifier bit is
 * masked out.
 */
#include "PushButton.h"

#include <QKeyEvent>

void TPushButton::keyPressEvent(QKeyEvent* event) {
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        click();
        return;
    }
    QPushButton::keyPressEvent(event);
}
