/*
 * Painting and the tooltip check both take the shortened caption from ShownText, which works it
 * out anew from the current text and width, so no stored copy has to follow a resize or a new
 * caption.
 */
#include "ElidedRadioButton.h"

#include "WholeTextTip.h"

#include <QStyleOptionButton>
#include <QStylePainter>

QString TElidedRadioButton::ShownText() const {
    QStyleOptionButton option;
    initStyleOption(&option);
    const int width =
        style()->subElementRect(QStyle::SE_RadioButtonContents, &option, this).width();
    return fontMetrics().elidedText(text(), Qt::ElideRight, width);
}

void TElidedRadioButton::paintEvent(QPaintEvent*) {
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    option.text = ShownText();
    painter.drawControl(QStyle::CE_RadioButton, option);
}

bool TElidedRadioButton::event(QEvent* event) {
    return ShowWholeTextTip(*this, *event, text(), ShownText()) || QRadioButton::event(event);
}
