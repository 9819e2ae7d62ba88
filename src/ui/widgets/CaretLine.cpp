/*
 * Scrolls a text box to the caret's line whenever the caret, the scroll value or the scroll range
 * changes.
 */
#include "CaretLine.h"

#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextLayout>

void KeepCaretLineShown(QPlainTextEdit& memo) {
    QScrollBar& scroll = *memo.verticalScrollBar();
    // The box scrolls by whole lines: the scroll value is the number of the top line.
    const auto showCaretLine = [&memo, &scroll] {
        const QTextCursor caret = memo.textCursor();
        const QTextBlock block = caret.block();
        int line = block.firstLineNumber();
        if (const QTextLayout* layout = block.layout(); layout && layout->lineCount() > 0)
            line += layout->lineForTextPosition(caret.positionInBlock()).lineNumber();
        scroll.setValue(line);
    };
    // Setting the value from its own signal comes to rest, since an unchanged value emits nothing.
    QObject::connect(&scroll, &QScrollBar::valueChanged, &memo, showCaretLine);
    QObject::connect(&scroll, &QScrollBar::rangeChanged, &memo, showCaretLine);
    QObject::connect(&memo, &QPlainTextEdit::cursorPositionChanged, &memo, showCaretLine);
}
