#include "Parallel.h"

#include <algorithm>
#include <exception>
#include <system_error>
#include <thread>
#include <vector>

namespace {

constexpr std::size_t kLeastBytesPerPart = 1024 * 1024;
// Past this many, the parts of a scan only wait on memory for each other.
constexpr std::size_t kMostParts = 8;

} // namespace

std::size_t PartsFor(std::size_t bytes) {
    const std::size_t cores = std::max(1u, std::thread::hardware_concurrency());
    return std::max<std::size_t>(1, std::min({cores, kMostParts, bytes / kLeastBytesPerPart}));
}

void RunParts(std::size_t parts, const std::function<void(std::size_t)>& work) {
    std::vector<std::exception_ptr> failures(parts);
    const auto run = [&](std::size_t part) {
        try {
            work(part);
        } catch (...) {
            failures[part] = std::current_exception();
        }
    };
    {
        std::vector<std::jthread> threads;
        threads.reserve(parts);
        for (std::size_t part = 1; part < parts; ++part) {
            try {
                threads.emplace_back(run, part);
            } catch (const std::system_error&) {
                // No thread to be had, under a process limit: the part runs here.
                run(part);
            }
        }
        if (parts > 0)
            run(0);
    }
    for (const std::exception_ptr& failure : failures)
        if (failure)
            std::rethrow_exception(failure);
}
