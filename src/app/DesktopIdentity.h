#pragma once

class QWidget;

// Tells the desktop which menu entry the program's windows belong to, so that
// it shows the entry's name and icon for them, and puts that icon on the
// windows themselves for the window managers that draw one, once the main
// window has first been painted: looking the icon up in the icon theme takes
// milliseconds that the learner would otherwise wait for the window. Needs the
// application object; call it before the main window is shown.
void IdentifyToDesktop(QWidget& mainWindow);
