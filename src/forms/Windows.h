#pragma once

#include <string>

class TForm1;
class Tadd;
class Tquiz;
class TForm4;
class Tref;

// The one instance of each window, through which the windows reach each other,
// and the state they share. The window set fills it in as it creates them.
struct TWindows {
    TForm1* Form1 = nullptr;
    Tadd* add = nullptr;
    Tquiz* quiz = nullptr;
    TForm4* Form4 = nullptr;
    Tref* ref = nullptr;

    // Set by the main window's Edit command: the next save in the add-a-term
    // dialog replaces the entry chosen for editing instead of adding beside it.
    bool EditMark = false;
    // The text of that entry. The list may follow a change of data.txt made
    // elsewhere while the dialog is open, so the entry is known by its text.
    std::string EditedEntry;
};
