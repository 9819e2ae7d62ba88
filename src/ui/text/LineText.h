#pragma once

#include <QString>

#include <algorithm>
#include <vector>

// The text of a one-line field with its caret, its selection and its undo
// history, apart from any drawing: a field that shows a few characters of a line
// of megabytes edits the whole line here. Each edit behaves as in a QLineEdit:
// typing replaces the selection, Backspace takes the character before the caret,
// Delete the one after it, and Undo takes back everything since the caret last
// moved by itself.
class TLineText final {
  public:
    const QString& Text() const { return text_; }
    int Size() const { return static_cast<int>(text_.size()); }
    int Caret() const { return caret_; }
    // The other end of the selection; the caret when nothing is selected.
    int Anchor() const { return anchor_; }
    bool HasSelection() const { return caret_ != anchor_; }
    int SelectionStart() const { return std::min(caret_, anchor_); }
    int SelectionEnd() const { return std::max(caret_, anchor_); }
    QString SelectedText() const;

    // Replaces the whole text with nothing selected and no history.
    void SetText(const QString& text, int caret);

    // Moves the caret, taking the selection with it when selecting, or else
    // dropping it.
    void MoveCaret(int position, bool selecting);
    // Selects from the anchor to the caret, as a field's own selection was.
    void Select(int anchor, int caret);
    void SelectAll() { Select(0, Size()); }
    // Selects the word at the position, without the blanks behind it.
    void SelectWordAt(int position);

    // Where the caret goes one character or one word on. Both are found in the
    // stretch of text around the caret, never in the whole line.
    int NextCharacter() const;
    int PreviousCharacter() const;
    int NextWord() const;
    int PreviousWord() const;

    // Puts the text in the place of the selection, or at the caret.
    void Insert(const QString& text);
    // Replaces the characters from `from` to `to` by the text, the caret behind it.
    void Replace(int from, int to, const QString& text);
    void RemoveSelection();
    // The selection, or else the character before the caret (Backspace) or the
    // one after it (Delete).
    void DeleteBackward();
    void DeleteForward();

    // The next edit starts a step of its own in the history.
    void Separate() { separate_ = true; }
    bool CanUndo() const { return done_ > 0; }
    bool CanRedo() const { return done_ < edits_.size(); }
    void Undo();
    void Redo();

  private:
    struct TEdit {
        int at;
        QString removed;
        QString inserted;
        int caretBefore;
        int anchorBefore;
        // Undo takes back this edit and those after it up to the next that starts a step.
        bool startsStep;
    };

    int CursorStep(int from, bool forward, bool byWords) const;

    QString text_;
    int caret_ = 0;
    int anchor_ = 0;
    std::vector<TEdit> edits_;
    // The edits done, the first ones of edits_; those after them are undone.
    std::size_t done_ = 0;
    bool separate_ = true;
};
