#pragma once

#include <functional>

class QString;
class QWidget;

// Has a screen reader say the text at once, as the result of what the learner
// just did in the window ("13 results", "Correct"). From Qt 6.8 on, Qt sends
// announcements of its own; before, it had none, and the change of a control's
// name or description, which Orca speaks for the control with the focus,
// reaches Orca without its text, so a notification that nobody sees appears
// with the text instead. Where the focus is not in
// the window yet (it has just opened, or a message box over it has just
// closed), the text waits for it, so that what the reader says of the focus
// does not cut the text off.
void Announce(QWidget& window, const QString& text);

// Tells the listener, too, each text as it goes to the reader, so that a test
// hears what a reader would be told; an empty listener stops that.
void ListenToAnnouncements(std::function<void(const QString&)> listener);
