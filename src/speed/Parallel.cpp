#include "Parallel.h"

#include <algorithm>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include <unistd.h>

#if defined(__linux__)
#include <sched.h>
#endif

namespace {

constexpr std::size_t kLeastBytesPerPart = 1024 * 1024;
// Past this many, the parts of a scan only wait on memory for each other.
constexpr std::size_t kMostParts = 8;

// The cores this process may run on: a machine's own count says nothing of a
// program started with taskset, or in a container given two of them.
std::size_t Cores() {
#if defined(__linux__)
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (::sched_getaffinity(0, sizeof allowed, &allowed) == 0)
        return static_cast<std::size_t>(std::max(1, CPU_COUNT(&allowed)));
#endif
    return std::max(1u, std::thread::hardware_concurrency());
}

// Threads kept waiting for the parts of the next piece of work: starting a
// thread for each part, and unmapping its stack after, costs more than a search
// of a million lines itself.
class TWorkers final {
  public:
    // Runs every part, on the workers and on the calling thread alike, and
    // returns when all are done. The work must not throw.
    void Run(std::size_t parts, const std::function<void(std::size_t)>& work) {
        std::unique_lock lock(mutex_);
        StartWorkers();
        work_ = &work;
        parts_ = parts;
        nextPart_ = 0;
        unfinished_ = parts;
        ++round_;
        wake_.notify_all();
        RunParts(lock);
        finished_.wait(lock, [this] { return unfinished_ == 0; });
        work_ = nullptr;
    }

    // Whether the workers are threads of this process: a child process made by
    // fork has none of its parent's threads.
    bool OfThisProcess() const { return ::getpid() == owner_; }

  private:
    void StartWorkers() {
        const std::size_t wanted = std::min(Cores(), kMostParts) - 1;
        while (threads_.size() < wanted) {
            try {
                // A worker started now serves the round about to begin, which
                // may be under way before the thread first runs.
                threads_.emplace_back([this, before = round_] { Serve(before); });
            } catch (const std::system_error&) {
                // No thread to be had, under a process limit: fewer workers
                // share the parts, and the caller takes its share.
                return;
            }
        }
    }

    // Takes parts while there are parts left; the lock is held between them.
    void RunParts(std::unique_lock<std::mutex>& lock) {
        while (nextPart_ < parts_) {
            const std::size_t part = nextPart_++;
            const std::function<void(std::size_t)>& work = *work_;
            lock.unlock();
            work(part);
            lock.lock();
            if (--unfinished_ == 0)
                finished_.notify_all();
        }
    }

    void Serve(std::uint64_t served) {
        std::unique_lock lock(mutex_);
        for (;;) {
            wake_.wait(lock, [&] { return round_ != served; });
            served = round_;
            RunParts(lock);
        }
    }

    const pid_t owner_ = ::getpid();
    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable finished_;
    const std::function<void(std::size_t)>* work_ = nullptr;
    std::size_t parts_ = 0;
    std::size_t nextPart_ = 0;
    std::size_t unfinished_ = 0;
    std::uint64_t round_ = 0;
    std::vector<std::thread> threads_;
};

// One piece of work runs on the workers at a time; a second one asked for
// meanwhile, from another thread, runs on its own thread, part after part.
std::mutex& WorkersInUse() {
    static std::mutex inUse;
    return inUse;
}

// The workers of this process, made for its first piece of work; only while
// WorkersInUse is held. They live as long as the process and are never joined:
// at exit they simply end with it, wherever they wait. A child process made by
// fork makes workers of its own.
TWorkers& Workers() {
    static TWorkers* workers = nullptr;
    if (!workers || !workers->OfThisProcess())
        workers = new TWorkers;
    return *workers;
}

} // namespace

std::size_t PartsFor(std::size_t bytes) {
    return std::max<std::size_t>(1, std::min({Cores(), kMostParts, bytes / kLeastBytesPerPart}));
}

std::size_t PiecesFor(std::size_t bytes) {
    constexpr std::size_t kPiecesPerThread = 4;
    return std::max<std::size_t>(
        1, std::min(std::min(Cores(), kMostParts) * kPiecesPerThread, bytes / kLeastBytesPerPart));
}

void RunParts(std::size_t parts, const std::function<void(std::size_t)>& work) {
    std::vector<std::exception_ptr> failures(parts);
    const std::function<void(std::size_t)> run = [&](std::size_t part) {
        try {
            work(part);
        } catch (...) {
            failures[part] = std::current_exception();
        }
    };
    std::unique_lock inUse(WorkersInUse(), std::try_to_lock);
    if (parts > 1 && inUse.owns_lock()) {
        Workers().Run(parts, run);
    } else {
        for (std::size_t part = 0; part < parts; ++part)
            run(part);
    }
    for (const std::exception_ptr& failure : failures)
        if (failure)
            std::rethrow_exception(failure);
}

std::size_t FindFirstByte(std::string_view text, char byte) {
    const std::size_t pieces = PiecesFor(text.size());
    if (pieces == 1)
        return text.find(byte);
    std::vector<std::size_t> found(pieces, std::string_view::npos);
    const std::size_t pieceSize = text.size() / pieces;
    RunParts(pieces, [&](std::size_t piece) {
        const std::size_t start = pieceSize * piece;
        const std::size_t length = piece + 1 == pieces ? text.size() - start : pieceSize;
        const std::size_t at = text.substr(start, length).find(byte);
        if (at != std::string_view::npos)
            found[piece] = start + at;
    });
    return *std::min_element(found.begin(), found.end());
}
