/*
 * Paints a label's text shortened to its width and offers the whole text as a tooltip. ShownText
 * works the shortened form out anew at each call, so painting and tooltip follow the current font
 * and width.
 */
#include "ElidedLabel.h"

#include "WholeTextTip.h"

#include <QPainter>
#include <QStyle>

QString TElidedLabel::ShownText() const {
    return fontMetrics().elidedText(text(), Qt::ElideRight, contentsRect().width());
}

void TElidedLabel::paintEvent(QPaintEvent* event) {
    const QString shown = ShownText();
    // Text that fits is left to QLabel's own painting.
    if (shown == text()) {
        QLabel::paintEvent(event);
        return;
    }
    QPainter painter(this);
    style()->drawItemText(&painter, contentsRect(),
                          QStyle::visualAlignment(layoutDirection(), alignment()), palette(),
                          isEnabled(), shown, foregroundRole());
}

bool TElidedLabel::event(QEvent* event) {
    return ShowWholeTextTip(*this, *event, text(), ShownText()) || QLabel::event(event);
}
