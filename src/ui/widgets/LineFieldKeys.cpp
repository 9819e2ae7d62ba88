/*
 * Turns a key press into one operation on a line's text. ApplyLineFieldKey looks through the table
 * of caret moves first, then tries the editing and clipboard keys, and answers whether the key was
 * one of them. Positions, words and undo are left to TLineText, and the clipboard is reached
 * through the two callbacks. TypesText is a separate test that looks at the event alone.
 */
#include "LineFieldKeys.h"

namespace {

// A key that moves the caret, selecting on the way or not, and where it takes it.
struct TCaretKey {
    QKeySequence::StandardKey key;
    bool selecting;
    // Only works out the position; ApplyLineFieldKey does the move.
    int (*target)(const TLineText& text);
};

int LineStart(const TLineText&) {
    return 0;
}
int LineEnd(const TLineText& text) {
    return text.Size();
}
int NextCharacter(const TLineText& text) {
    return text.NextCharacter();
}
int PreviousCharacter(const TLineText& text) {
    return text.PreviousCharacter();
}
int NextWord(const TLineText& text) {
    return text.NextWord();
}
int PreviousWord(const TLineText& text) {
    return text.PreviousWord();
}

// As on the desktops of this system, Left and Right with a selection go to its
// start and its end.
const TCaretKey kCaretKeys[] = {
    {QKeySequence::MoveToStartOfLine, false, LineStart},
    {QKeySequence::MoveToStartOfBlock, false, LineStart},
    {QKeySequence::SelectStartOfLine, true, LineStart},
    {QKeySequence::SelectStartOfBlock, true, LineStart},
    {QKeySequence::MoveToEndOfLine, false, LineEnd},
    {QKeySequence::MoveToEndOfBlock, false, LineEnd},
    {QKeySequence::SelectEndOfLine, true, LineEnd},
    {QKeySequence::SelectEndOfBlock, true, LineEnd},
    {QKeySequence::MoveToNextChar, false,
     [](const TLineText& text) {
         return text.HasSelection() ? text.SelectionEnd() : text.NextCharacter();
     }},
    {QKeySequence::MoveToPreviousChar, false,
     [](const TLineText& text) {
         return text.HasSelection() ? text.SelectionStart() : text.PreviousCharacter();
     }},
    {QKeySequence::SelectNextChar, true, NextCharacter},
    {QKeySequence::SelectPreviousChar, true, PreviousCharacter},
    {QKeySequence::MoveToNextWord, false, NextWord},
    {QKeySequence::MoveToPreviousWord, false, PreviousWord},
    {QKeySequence::SelectNextWord, true, NextWord},
    {QKeySequence::SelectPreviousWord, true, PreviousWord},
};

} // namespace

// A key that types its text, as a line edit takes it.
bool TypesText(const QKeyEvent& event) {
    const QString text = event.text();
    if (text.isEmpty())
        return false;
    const QChar first = text.front();
    // Format characters are accepted before the modifiers are looked at, so they count as typed
    // even with Ctrl held.
    if (first.category() == QChar::Other_Format)
        return true;
    const Qt::KeyboardModifiers modifiers = event.modifiers();
    // The comparison is exact: Ctrl+Alt, which some keyboard layouts send for AltGr, gets past it
    // and can still type a character.
    if (modifiers == Qt::ControlModifier || modifiers == (Qt::ControlModifier | Qt::ShiftModifier))
        return false;
    // Half of a surrogate pair is not printable by itself, so a character beyond U+FFFF is
    // recognised by its two halves.
    return first.isPrint() || first.category() == QChar::Other_PrivateUse ||
           (first.isHighSurrogate() && text.size() > 1 && text[1].isLowSurrogate());
}

bool ApplyLineFieldKey(TLineText& whole, const QKeyEvent& event, bool editable,
                       const TLineFieldClipboard& clipboard) {
    const auto is = [&event](QKeySequence::StandardKey key) { return event.matches(key); };
    for (const TCaretKey& caretKey : kCaretKeys) {
        if (is(caretKey.key)) {
            // The target is worked out before the caret moves, while the selection that Left and
            // Right go by is still there.
            whole.MoveCaret(caretKey.target(whole), caretKey.selecting);
            return true;
        }
    }
    if (is(QKeySequence::Undo)) {
        // In a field that may not be edited the key does nothing but still counts as handled, as
        // with the other editing keys below.
        if (editable)
            whole.Undo();
    } else if (is(QKeySequence::Redo)) {
        if (editable)
            whole.Redo();
    } else if (is(QKeySequence::SelectAll)) {
        whole.SelectAll();
    } else if (is(QKeySequence::Copy)) {
        clipboard.CopySelection(QClipboard::Clipboard);
    } else if (is(QKeySequence::Paste)) {
        // Ctrl+Shift+Insert pastes what is selected anywhere on the screen.
        const bool selection = event.key() == Qt::Key_Insert &&
                               event.modifiers() == (Qt::ControlModifier | Qt::ShiftModifier);
        if (editable)
            clipboard.Paste(selection ? QClipboard::Selection : QClipboard::Clipboard);
    } else if (is(QKeySequence::Cut)) {
        if (editable && whole.HasSelection()) {
            // The copy comes first, as the removal takes away the text it needs.
            clipboard.CopySelection(QClipboard::Clipboard);
            whole.RemoveSelection();
        }
    } else if (is(QKeySequence::DeleteEndOfLine)) {
        if (editable) {
            whole.Select(whole.Caret(), whole.Size());
            clipboard.CopySelection(QClipboard::Clipboard);
            whole.DeleteForward();
        }
    } else if (is(QKeySequence::DeleteCompleteLine)) {
        if (editable) {
            whole.SelectAll();
            clipboard.CopySelection(QClipboard::Clipboard);
            whole.DeleteForward();
        }
    } else if (is(QKeySequence::Delete)) {
        if (editable)
            whole.DeleteForward();
    } else if (is(QKeySequence::DeleteEndOfWord) || is(QKeySequence::DeleteStartOfWord) ||
               (event.key() == Qt::Key_Backspace && event.modifiers() & Qt::ControlModifier)) {
        if (editable) {
            // An existing selection is deleted as it is; otherwise the selection is first
            // stretched to the word boundary.
            if (!whole.HasSelection())
                whole.MoveCaret(is(QKeySequence::DeleteEndOfWord) ? whole.NextWord()
                                                                  : whole.PreviousWord(),
                                true);
            // With no word to delete, such as Ctrl+Backspace at the start of the line, the
            // selection stays empty, and DeleteForward would act on the text after the caret.
            if (whole.HasSelection())
                whole.DeleteForward();
        }
    } else if (event.key() == Qt::Key_Backspace) {
        // This branch ignores modifiers, so it has to come after the one that takes
        // Ctrl+Backspace.
        if (editable)
            whole.DeleteBackward();
    } else {
        return false;
    }
    return true;
}
