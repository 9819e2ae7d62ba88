#pragma once

#include "TemporaryFolder.h"
#include "files/TextFile.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

// Holds each save of data.txt once its new version is written beside the
// file, until the test lets the saves go: a large list being written, for as
// long as the test needs. A save held longer than a test can last goes on.
// Keeps what each save put in place.
class TSaveGate final {
  public:
    explicit TSaveGate(const TTemporaryFolder& folder) : folder_(folder) {}

    TFileSteps Steps() {
        return [this](TFileStep step) {
            std::unique_lock<std::mutex> hold(mutex_);
            if (step == TFileStep::Published)
                published_.push_back(folder_.Read("data.txt"));
            if (step != TFileStep::Written)
                return;
            ++held_;
            opened_.wait_for(hold, std::chrono::seconds(20), [this] { return open_; });
        };
    }
    std::vector<std::string> Published() const {
        const std::lock_guard<std::mutex> hold(mutex_);
        return published_;
    }
    // How many saves came to the gate.
    int Held() const {
        const std::lock_guard<std::mutex> hold(mutex_);
        return held_;
    }
    void Open() {
        {
            const std::lock_guard<std::mutex> hold(mutex_);
            open_ = true;
        }
        opened_.notify_all();
    }

  private:
    mutable std::mutex mutex_;
    std::condition_variable opened_;
    const TTemporaryFolder& folder_;
    int held_ = 0;
    bool open_ = false;
    std::vector<std::string> published_;
};
