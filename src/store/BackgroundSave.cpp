/*
 * Runs one save on a thread and passes its result back through a state that thread and owner
 * share. The thread stores the outcome and sets Ended under the mutex, then wakes waiters and
 * calls whenEnded. Collect joins the thread and drops the state, which makes room for the next
 * Start.
 */
#include "BackgroundSave.h"

#include <condition_variable>
#include <mutex>
#include <system_error>
#include <utility>

struct TBackgroundSave::TState {
    mutable std::mutex Mutex;
    mutable std::condition_variable EndedNow;
    bool Ended = false;
    TOutcome Outcome;
};

TBackgroundSave& TBackgroundSave::operator=(TBackgroundSave&& other) noexcept {
    // Assigning over a std::thread that is still joinable would terminate the program.
    if (thread_.joinable())
        thread_.join();
    state_ = std::move(other.state_);
    thread_ = std::move(other.thread_);
    return *this;
}

TBackgroundSave::~TBackgroundSave() {
    if (thread_.joinable())
        thread_.join();
}

void TBackgroundSave::Start(std::function<TPutInPlace()> save, std::function<void()> whenEnded) {
    auto state = std::make_shared<TState>();
    auto run = [state, save = std::move(save), whenEnded = std::move(whenEnded)] {
        TOutcome outcome;
        try {
            outcome.Put = save();
        } catch (...) {
            outcome.Failure = std::current_exception();
        }
        {
            const std::lock_guard<std::mutex> hold(state->Mutex);
            state->Outcome = std::move(outcome);
            state->Ended = true;
        }
        state->EndedNow.notify_all();
        if (whenEnded)
            whenEnded();
    };
    try {
        // The thread gets a copy, so that run is still whole for the call below if no thread
        // starts.
        thread_ = std::thread(run);
    } catch (const std::system_error&) {
        run();
    }
    state_ = std::move(state);
}

bool TBackgroundSave::Ended() const {
    if (!state_)
        return false;
    const std::lock_guard<std::mutex> hold(state_->Mutex);
    return state_->Ended;
}

bool TBackgroundSave::WaitFor(std::chrono::milliseconds time) const {
    if (!state_)
        return true;
    std::unique_lock<std::mutex> hold(state_->Mutex);
    // Ended is tested before the first wait, so a save that ended earlier returns true at once.
    return state_->EndedNow.wait_for(hold, time, [this] { return state_->Ended; });
}

TBackgroundSave::TOutcome TBackgroundSave::Collect() {
    if (thread_.joinable())
        thread_.join();
    // Once joined, no thread writes the outcome, so no lock is needed; state_ must not be null
    // here.
    TOutcome outcome = std::move(state_->Outcome);
    state_.reset();
    return outcome;
}
