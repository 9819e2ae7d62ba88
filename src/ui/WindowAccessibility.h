#pragma once

#include <QAccessible>

class QWidget;

// Installs what assistive tools read of the program's own controls:
// - a top-level window made from a plain widget, such as the quiz window, which
//   they would read as a bare client area, reads as a window, as the main window
//   and the dialogs already do;
// - the one-line fields read whole (LineFieldAccessible.h);
// - the list boxes read as lists of entries (ListBoxAccessible.h);
// - a label that does something when clicked reads as a push button
//   (ClickableLabelAccessible.h);
// - a plain widget given a role (ReportAs) reads in that role.
void ReportPlainWindowsAsWindows();

// The plain widget, such as the frame of a window's status line, reads in the
// role, such as the window's status bar, which a screen reader finds by it.
void ReportAs(QWidget& widget, QAccessible::Role role);
