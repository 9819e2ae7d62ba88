#pragma once

#include <string>

class QPlainTextEdit;

// Shows a Windows-1252 text file in a text box, read with the line rules of the
// word list's file. Throws EFileError("Cannot open file <fileName>"); the box is
// then left as it was.
void LoadTextFile(QPlainTextEdit& memo, const std::string& fileName);
