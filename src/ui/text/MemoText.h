#pragma once

#include <QString>

class QPlainTextEdit;

// The text of a multi-line box as its user's program sees it: every line break
// is CR LF, and every other character stays as typed, a no-break space too. A
// lone CR, left where the LF of a break was deleted, stays in the text; the box
// shows it as the symbol for a carriage return, on the same line.
QString MemoText(const QPlainTextEdit& memo);
void SetMemoText(QPlainTextEdit& memo, const QString& text);

// Adds the text at the very end, wherever the caret was, and leaves the caret
// behind it with nothing selected.
void AppendToMemo(QPlainTextEdit& memo, const QString& text);
