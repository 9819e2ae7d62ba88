#pragma once

#include <cstddef>

// Asks the system to back the block with large pages where it can: a word list
// of hundreds of megabytes then takes a few hundred page faults to fill instead
// of tens of thousands, which cost more than the filling itself. Only the
// whole large pages inside the block are meant; the block must not yet be
// written to.
void AdviseLargePages(const void* data, std::size_t bytes);

// The same, and the pages are then made ready on every core at once, so that
// the system's clearing of fresh pages is shared among them instead of falling
// to the one thread that first writes the block.
void PrepareOnAllCores(const void* data, std::size_t bytes);
