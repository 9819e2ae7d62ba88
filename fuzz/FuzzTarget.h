#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

inline std::string_view FuzzInput(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

// A broken property must stop the run as a crash does, so that libFuzzer keeps
// the input that broke it.
inline int StopOnFault(const std::string& fault) {
    if (!fault.empty()) {
        std::fprintf(stderr, "broken property: %s\n", fault.c_str());
        std::abort();
    }
    return 0;
}
