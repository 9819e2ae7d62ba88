#pragma once

#include <cstddef>

// Asks the system to back the block with large pages where it can: a word list
// of hundreds of megabytes then takes a few hundred page faults to fill instead
// of tens of thousands, which cost more than the filling itself. Only the
// whole large pages inside the block are meant; the block must not yet be
// written to.
void AdviseLargePages(const void* data, std::size_t bytes);

// Has the system give the block its pages on every core at once, before one
// thread fills it: clearing a fresh page costs more than writing it, and the
// clearing is then shared instead of falling to the thread that first writes.
// Only the whole large pages inside the block are meant.
void FaultInOnAllCores(void* data, std::size_t bytes);
