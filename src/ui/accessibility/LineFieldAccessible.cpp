#include "LineFieldAccessible.h"

#include "ui/widgets/LineField.h"

#include <QFontMetrics>

#include <algorithm>

TLineFieldAccessible::TLineFieldAccessible(TLineField* field)
    : QAccessibleWidget(field, QAccessible::EditableText) {}

TLineField& TLineFieldAccessible::Field() const {
    return *static_cast<TLineField*>(widget());
}

void* TLineFieldAccessible::interface_cast(QAccessible::InterfaceType type) {
    if (type == QAccessible::TextInterface)
        return static_cast<QAccessibleTextInterface*>(this);
    if (type == QAccessible::EditableTextInterface && !Field().isReadOnly())
        return static_cast<QAccessibleEditableTextInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
}

QAccessible::State TLineFieldAccessible::state() const {
    QAccessible::State state = QAccessibleWidget::state();
    state.editable = !Field().isReadOnly();
    state.readOnly = Field().isReadOnly();
    state.selectableText = true;
    return state;
}

QString TLineFieldAccessible::text(QAccessible::Text type) const {
    if (type == QAccessible::Value)
        return Field().Text();
    return QAccessibleWidget::text(type);
}

void TLineFieldAccessible::selection(int selectionIndex, int* startOffset, int* endOffset) const {
    *startOffset = *endOffset = 0;
    if (selectionIndex != 0 || selectionCount() == 0)
        return;
    *startOffset = std::min(Field().Caret(), Field().Anchor());
    *endOffset = std::max(Field().Caret(), Field().Anchor());
}

int TLineFieldAccessible::selectionCount() const {
    return Field().Caret() != Field().Anchor() ? 1 : 0;
}

void TLineFieldAccessible::addSelection(int startOffset, int endOffset) {
    setSelection(0, startOffset, endOffset);
}

void TLineFieldAccessible::removeSelection(int selectionIndex) {
    if (selectionIndex == 0)
        Field().SetCaret(Field().Caret());
}

// A field that holds its text apart shows no selection a tool could set: the
// caret goes to the start of it instead.
void TLineFieldAccessible::setSelection(int selectionIndex, int startOffset, int endOffset) {
    if (selectionIndex != 0)
        return;
    const int size = characterCount();
    const int start = std::clamp(startOffset, 0, size);
    const int end = std::clamp(endOffset, start, size);
    if (size > TLineField::kLongText)
        Field().SetCaret(start);
    else
        Field().setSelection(start, end - start);
}

int TLineFieldAccessible::cursorPosition() const {
    return Field().Caret();
}

void TLineFieldAccessible::setCursorPosition(int position) {
    Field().SetCaret(std::clamp(position, 0, characterCount()));
}

QString TLineFieldAccessible::text(int startOffset, int endOffset) const {
    const QString whole = Field().Text();
    const int size = static_cast<int>(whole.size());
    const int start = std::clamp(startOffset, 0, size);
    const int end = endOffset < 0 ? size : std::clamp(endOffset, start, size);
    return whole.mid(start, end - start);
}

int TLineFieldAccessible::characterCount() const {
    return static_cast<int>(Field().Text().size());
}

// Where the field draws the character, for the characters it shows.
QRect TLineFieldAccessible::characterRect(int offset) const {
    const QString whole = Field().Text();
    if (offset < 0 || offset >= whole.size() || whole.size() > TLineField::kLongText)
        return {};
    const QFontMetrics metrics(Field().font());
    const QRect caret = Field().CaretRect();
    const int x = caret.x() + metrics.horizontalAdvance(whole.left(offset)) -
                  metrics.horizontalAdvance(whole.left(Field().Caret()));
    const QRect local(x, caret.y(), metrics.horizontalAdvance(whole.at(offset)), caret.height());
    return QRect(Field().mapToGlobal(local.topLeft()), local.size());
}

int TLineFieldAccessible::offsetAtPoint(const QPoint& point) const {
    if (Field().Text().size() > TLineField::kLongText)
        return -1;
    return Field().cursorPositionAt(Field().mapFromGlobal(point));
}

void TLineFieldAccessible::scrollToSubstring(int startIndex, int) {
    setCursorPosition(startIndex);
}

QString TLineFieldAccessible::attributes(int, int* startOffset, int* endOffset) const {
    *startOffset = 0;
    *endOffset = characterCount();
    return {};
}

void TLineFieldAccessible::deleteText(int startOffset, int endOffset) {
    replaceText(startOffset, endOffset, QString());
}

void TLineFieldAccessible::insertText(int offset, const QString& text) {
    replaceText(offset, offset, text);
}

void TLineFieldAccessible::replaceText(int startOffset, int endOffset, const QString& text) {
    QString whole = Field().Text();
    const int size = static_cast<int>(whole.size());
    const int start = std::clamp(startOffset, 0, size);
    const int end = std::clamp(endOffset, start, size);
    whole.replace(start, end - start, text);
    Field().SetText(whole);
    Field().SetCaret(start + static_cast<int>(text.size()));
}
