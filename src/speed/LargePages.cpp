#include "LargePages.h"

#include "Parallel.h"

#include <algorithm>
#include <cstdint>
#include <utility>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace {

constexpr std::uintptr_t kLargePage = 2 * 1024 * 1024;

// The first and the end address of the whole large pages inside the block.
std::pair<std::uintptr_t, std::uintptr_t> WholeLargePages(const void* data, std::size_t bytes) {
    const auto address = reinterpret_cast<std::uintptr_t>(data);
    return {(address + kLargePage - 1) & ~(kLargePage - 1), (address + bytes) & ~(kLargePage - 1)};
}

} // namespace

void AdviseLargePages(const void* data, std::size_t bytes) {
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    const auto [first, end] = WholeLargePages(data, bytes);
    // A refusal only leaves the pages as they are.
    if (end > first)
        ::madvise(reinterpret_cast<void*>(first), end - first, MADV_HUGEPAGE);
#else
    (void)data;
    (void)bytes;
#endif
}

void FaultInOnAllCores(void* data, std::size_t bytes) {
#if defined(__linux__) && defined(MADV_POPULATE_WRITE)
    // madvise takes whole pages; the large ones leave the fewest calls.
    const auto [firstPage, end] = WholeLargePages(data, bytes);
    if (end <= firstPage)
        return;
    // A name of its own for the lambda below: clang before 16 cannot capture a
    // structured binding.
    const std::uintptr_t first = firstPage;
    const std::size_t pages = (end - first) / kLargePage;
    const std::size_t parts = std::min(pages, PartsFor(bytes));
    RunParts(parts, [&](std::size_t part) {
        const std::uintptr_t from = first + pages * part / parts * kLargePage;
        const std::uintptr_t to = first + pages * (part + 1) / parts * kLargePage;
        // A system without the call leaves the pages to be faulted in as written.
        ::madvise(reinterpret_cast<void*>(from), to - from, MADV_POPULATE_WRITE);
    });
#else
    (void)data;
    (void)bytes;
#endif
}
