/*
 * Gives the system advice on the whole 2 MiB pages inside a block, and on Linux can also have them
 * filled in by several threads. The advice comes first, so that the pages are populated with it
 * already in force.
 */
#include "LargePages.h"

#include "Parallel.h"

#include <cstdint>

#if defined(__linux__)
#include <sys/mman.h>
#endif

void AdviseLargePages(const void* data, std::size_t bytes) {
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    constexpr std::uintptr_t kLargePage = 2 * 1024 * 1024;
    const auto address = reinterpret_cast<std::uintptr_t>(data);
    // The start rounds up and the end down, so neighbouring memory is left out: 4 MiB from address
    // 3 MiB gives the single page from 4 to 6 MiB.
    const std::uintptr_t first = (address + kLargePage - 1) & ~(kLargePage - 1);
    const std::uintptr_t end = (address + bytes) & ~(kLargePage - 1);
    // A refusal only leaves the pages as they are.
    if (end > first)
        ::madvise(reinterpret_cast<void*>(first), end - first, MADV_HUGEPAGE);
#else
    (void)data;
    (void)bytes;
#endif
}

void PrepareOnAllCores(const void* data, std::size_t bytes) {
    AdviseLargePages(data, bytes);
#if defined(__linux__) && defined(MADV_POPULATE_WRITE)
    constexpr std::uintptr_t kLargePage = 2 * 1024 * 1024;
    const auto address = reinterpret_cast<std::uintptr_t>(data);
    const std::uintptr_t first = (address + kLargePage - 1) & ~(kLargePage - 1);
    const std::uintptr_t end = (address + bytes) & ~(kLargePage - 1);
    if (end <= first)
        return;
    const std::size_t pages = (end - first) / kLargePage;
    // No more parts than pages, so no part is empty.
    const std::size_t parts = std::min(pages, PartsFor(bytes));
    RunParts(parts, [&](std::size_t part) {
        // Multiplying before dividing leaves no gap: 5 pages in 2 parts split into pages 0 to 1
        // and 2 to 4.
        const std::uintptr_t from = first + pages * part / parts * kLargePage;
        const std::uintptr_t to = first + pages * (part + 1) / parts * kLargePage;
        ::madvise(reinterpret_cast<void*>(from), to - from, MADV_POPULATE_WRITE);
    });
#endif
}
