#pragma once

class QPlainTextEdit;

// Keeps the line that holds the caret at the top of a text box that is one line
// high, whatever scrolls it: typing, a line break, text put back, a wrapped line.
// Left to itself, such a box scrolls by its own count of the lines that fit,
// which can take it past its last line, so that it shows neither text nor caret.
void KeepCaretLineShown(QPlainTextEdit& memo);
