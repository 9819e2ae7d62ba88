#pragma once

#include "forms/Windows.h"

#include <memory>

// Creates the five windows once each, in a fixed order: main window, add-a-term
// dialog, quiz, help, reference. Each runs its creation step as it is made; an
// error there is reported and start-up goes on with the next window.
class TWindowSet final {
public:
    TWindowSet();
    ~TWindowSet();
    TWindowSet(const TWindowSet&) = delete;
    TWindowSet& operator=(const TWindowSet&) = delete;

    const TWindows& Windows() const { return windows_; }
    // Shows the main window in the centre of the screen.
    void ShowMainWindow();

private:
    TWindows windows_;
    std::unique_ptr<TForm1> form1_;
    std::unique_ptr<Tadd> add_;
    std::unique_ptr<Tquiz> quiz_;
    std::unique_ptr<TForm4> form4_;
    std::unique_ptr<Tref> ref_;
};
