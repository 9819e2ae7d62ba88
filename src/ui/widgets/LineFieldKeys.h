#pragma once

#include "ui/text/LineText.h"

#include <QClipboard>
#include <QKeyEvent>

#include <functional>

// What the keys of a one-line field do to its whole text, as they do in a line
// edit: caret moves with and without selecting, undo and redo, the clipboard's
// keys and the deleting ones.

// What a key needs of the field that the text alone cannot do.
struct TLineFieldClipboard {
    std::function<void(QClipboard::Mode)> CopySelection;
    std::function<void(QClipboard::Mode)> Paste;
};

// The key's work on the text; false where the key is none of these. A field
// that may not be edited only moves, selects and copies.
bool ApplyLineFieldKey(TLineText& text, const QKeyEvent& event, bool editable,
                       const TLineFieldClipboard& clipboard);
// A key that types its text, as a line edit takes it.
bool TypesText(const QKeyEvent& event);
