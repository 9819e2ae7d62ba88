/*
 * Emits clicked on the press, not the release, before the label's own handling.
 */
#include "ClickableLabel.h"

#include <QMouseEvent>

void TClickableLabel::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        emit clicked();
    QLabel::mousePressEvent(event);
}
