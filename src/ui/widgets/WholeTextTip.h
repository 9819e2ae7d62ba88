#pragma once

class QEvent;
class QString;
class QWidget;

// Answers a tooltip request of a widget that shows its text shortened with the
// whole text, and returns whether it did; a widget that shows all of its text
// leaves the request to its own tooltip.
bool ShowWholeTextTip(QWidget& widget, QEvent& event, const QString& text, const QString& shown);
