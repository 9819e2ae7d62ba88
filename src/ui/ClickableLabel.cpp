/*
 * Reports a click as soon as the left button or Space, Return or Enter goes down, and leaves other
 * keys to QLabel.
 */
#include "ClickableLabel.h"

#include <QKeyEvent>
#include <QMouseEvent>

void TClickableLabel::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        emit clicked();
    QLabel::mousePressEvent(event);
}

void TClickableLabel::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        emit clicked();
        event->accept();
        return;
    default:
        QLabel::keyPressEvent(event);
    }
}
