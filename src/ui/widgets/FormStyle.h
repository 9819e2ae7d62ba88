#pragma once

#include <QFont>
#include <QRect>
#include <QString>

#include <initializer_list>
#include <utility>

class QLabel;
class QPushButton;
class QWidget;
class TLineField;

// The windows are laid out in fixed pixel positions, in a sans serif that has the
// metrics the layouts were drawn for.
QFont FormFont(int pixelSize, bool bold);

// A control of a window, named and placed as the window's layout gives it; any
// further arguments go to its constructor after the parent.
template <typename TControl, typename... TArguments>
TControl* AddControl(QWidget* parent, const char* name, const QRect& geometry, const QFont& font,
                     TArguments&&... arguments) {
    auto* control = new TControl(parent, std::forward<TArguments>(arguments)...);
    control->setObjectName(QString::fromLatin1(name));
    control->setGeometry(geometry);
    control->setFont(font);
    return control;
}

// A push button that Space and, while it has the focus, Enter press.
QPushButton* AddButton(QWidget* parent, const char* name, const QString& caption,
                       const QRect& geometry, const QFont& font);

// A one-line text box that holds a line of any length and draws only what fits
// of it: a word list line can be megabytes long.
TLineField* AddLineEdit(QWidget* parent, const char* name, const QRect& geometry,
                        const QFont& font);

// A label at (x, y) that sizes itself to its text.
QLabel* AddLabel(QWidget* parent, const QString& text, int x, int y, const QFont& font);

// Tab moves through the widgets in the given order.
void SetTabOrder(std::initializer_list<QWidget*> widgets);

// Places a top-level window in the centre of its screen.
void CentreOnScreen(QWidget& window);
