#pragma once

#include "files/TextFile.h"

#include <chrono>
#include <exception>
#include <functional>
#include <memory>
#include <thread>

// One save of the word list, run on a thread of its own so that the window
// goes on answering while a large file is written and reaches the disk. At
// most one runs at a time; the owner starts it, and collects its outcome once
// it has ended, on its own thread.
class TBackgroundSave final {
  public:
    struct TOutcome {
        TPutInPlace Put;
        // The error that ended the save (EFileError); null when it ran through.
        std::exception_ptr Failure;
    };

    TBackgroundSave() = default;
    TBackgroundSave(TBackgroundSave&&) noexcept = default;
    TBackgroundSave& operator=(TBackgroundSave&& other) noexcept;
    // Waits for a save that runs: a file is never left half saved.
    ~TBackgroundSave();

    // Runs the save; once it has ended, whenEnded is called on the save's
    // thread, where it may only hand the news on. Nothing may run already.
    // Where no thread can be had, for want of memory or of the processes a
    // user may run, the save runs on the caller's thread before Start returns,
    // and ends as any other.
    void Start(std::function<TPutInPlace()> save, std::function<void()> whenEnded);
    // Started and not collected yet.
    bool Running() const { return state_ != nullptr; }
    // Ended and waiting to be collected.
    bool Ended() const;
    // Waits up to the time for the save to end; true when it has.
    bool WaitFor(std::chrono::milliseconds time) const;
    // Waits for the end of the save and hands over its outcome.
    TOutcome Collect();

  private:
    struct TState;
    std::shared_ptr<TState> state_;
    std::thread thread_;
};
