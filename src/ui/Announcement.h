#pragma once

class QString;
class QWidget;

// Has a screen reader say the text at once, as the result of what the learner
// just did in the window ("13 results", "Correct"). Qt offers no announcement
// of its own, and the change of a control's name or description, which Orca
// speaks for the control with the focus, reaches Orca without its text. A
// notification that appears is spoken: the window holds an empty one that
// nobody sees, which appears again with each text. Where the focus is not in
// the window yet (it has just opened, or a message box over it has just
// closed), the text waits for it, so that what the reader says of the focus
// does not cut the text off.
void Announce(QWidget& window, const QString& text);
