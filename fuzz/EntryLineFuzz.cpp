/*
 * Checks entry line splitting and composing on libFuzzer input, aborting on faults.
 */
#include "FuzzProperties.h"
#include "FuzzTarget.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return StopOnFault(EntryLineFault(FuzzInput(data, size)));
}
