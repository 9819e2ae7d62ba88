/*
 * Makes the fonts and controls of forms laid out by pixel positions, and sets the tab order and
 * the place of their windows. Controls are made as children of the parent given, which owns them.
 */
#include "FormStyle.h"

#include "PushButton.h"

#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QWidget>

#include <limits>

QFont FormFont(int pixelSize, bool bold) {
    QFont font(QStringLiteral("Liberation Sans"));
    // Where that family is not installed, the hint has Qt choose another sans serif.
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    return font;
}

QPushButton* AddButton(QWidget* parent, const char* name, const QString& caption,
                       const QRect& geometry, const QFont& font) {
    auto* button = AddControl<TPushButton>(parent, name, geometry, font);
    button->setText(caption);
    return button;
}

QLineEdit* AddLineEdit(QWidget* parent, const char* name, const QRect& geometry,
                       const QFont& font) {
    auto* field = AddControl<QLineEdit>(parent, name, geometry, font);
    // A line edit stops at 32767 characters by default and would cut a longer text off.
    field->setMaxLength(std::numeric_limits<int>::max());
    return field;
}

QLabel* AddLabel(QWidget* parent, const QString& text, int x, int y, const QFont& font) {
    auto* label = new QLabel(text, parent);
    label->setFont(font);
    label->move(x, y);
    label->adjustSize();
    return label;
}

void SetTabOrder(std::initializer_list<QWidget*> widgets) {
    const QWidget* previous = nullptr;
    for (QWidget* widget : widgets) {
        // Qt links two widgets at a time, so the first only becomes the predecessor of the second.
        if (previous)
            QWidget::setTabOrder(const_cast<QWidget*>(previous), widget);
        previous = widget;
    }
}

void CentreOnScreen(QWidget& window) {
    const QScreen* screen = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    QRect frame = window.frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    window.move(frame.topLeft());
}
