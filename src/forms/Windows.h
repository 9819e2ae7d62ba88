#pragma once

class TForm1;
class Tadd;
class Tquiz;
class TForm4;
class Tref;

// The one instance of each window, through which the windows reach each other.
// The window set fills it in as it creates them.
struct TWindows {
    TForm1* Form1 = nullptr;
    Tadd* add = nullptr;
    Tquiz* quiz = nullptr;
    TForm4* Form4 = nullptr;
    Tref* ref = nullptr;
};
