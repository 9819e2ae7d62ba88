#pragma once

// Assistive tools read a top-level window made from a plain widget, such as the
// quiz window, as a bare client area, which a screen reader does not announce
// as a window. After this call such a window reads as a window, as the main
// window and the dialogs already do.
void ReportPlainWindowsAsWindows();
