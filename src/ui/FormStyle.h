#pragma once

#include <QFont>
#include <QString>

#include <initializer_list>

class QLabel;
class QWidget;

// The windows are laid out in fixed pixel positions, in a sans serif that has the
// metrics the layouts were drawn for.
QFont FormFont(int pixelSize, bool bold);

// A label at (x, y) that sizes itself to its text.
QLabel* AddLabel(QWidget* parent, const QString& text, int x, int y, const QFont& font);

// Tab moves through the widgets in the given order.
void SetTabOrder(std::initializer_list<QWidget*> widgets);

// Places a top-level window in the centre of its screen.
void CentreOnScreen(QWidget& window);
