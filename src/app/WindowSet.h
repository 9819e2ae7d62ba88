#pragma once

#include "forms/Unit1.h"
#include "forms/Windows.h"

#include <memory>

// Creates the five windows once each, in a fixed order: main window, add-a-term
// dialog, quiz, help, reference. All five are built, then each runs its
// creation step in that order; an error there is reported and start-up goes on
// with the next window.
class TWindowSet final {
  public:
    // The main window takes its word list from the source: by default it reads
    // data.txt from the current folder there and then.
    explicit TWindowSet(TForm1::TWordListSource wordListSource = ReadDataFile);
    ~TWindowSet();
    TWindowSet(const TWindowSet&) = delete;
    TWindowSet& operator=(const TWindowSet&) = delete;

    static TWordListStore ReadDataFile();
    // Starts reading data.txt on a thread of its own and returns the source that
    // waits for it. Reading a large file takes about as long as starting the
    // window system, so a caller starts this first and lets the two overlap; a
    // file error reaches the main window's creation step, in its place among
    // the others.
    // With a sync place, the program notes its changes beside data.txt and can
    // undo a merge of the conflict copies a sync tool leaves there.
    static TForm1::TWordListSource StartReadingDataFile(TSyncPlace place = {});

    const TWindows& Windows() const { return windows_; }
    // Shows the main window in the centre of the screen.
    void ShowMainWindow();

  private:
    static TWordListStore ReadDataFileWith(TSyncPlace place);

    TWindows windows_;
    std::unique_ptr<TForm1> form1_;
    std::unique_ptr<Tadd> add_;
    std::unique_ptr<Tquiz> quiz_;
    std::unique_ptr<TForm4> form4_;
    std::unique_ptr<Tref> ref_;
};
