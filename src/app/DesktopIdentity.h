#pragma once

// Tells the desktop which menu entry the program's windows belong to, so that
// it shows the entry's name and icon for them, and puts that icon on the
// windows themselves for the window managers that draw one. Needs the
// application object.
void IdentifyToDesktop();
