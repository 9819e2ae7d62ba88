#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

// Milliseconds since 1970 UTC of a time written as YYYY-MM-DDTHH:MM[:SS[.fff]]
// followed by Z or an offset +HH:MM / -HH:MM; nothing for any other text.
std::optional<std::int64_t> ParseIsoTime(std::string_view text);

// The calendar day, universal time, of a time in milliseconds since 1970 UTC,
// counted from 1 January 1970 (earlier times give negative days).
std::int64_t UtcDay(std::int64_t timeMs);
