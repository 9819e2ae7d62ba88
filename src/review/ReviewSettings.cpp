/*
 * Reads and writes the review's settings as lines of key=value. Reading starts from the defaults
 * and replaces a value only when its text passes the checks, so one bad line costs no other
 * setting. Writing replaces the file whole, so lines with keys unknown here are not carried over.
 */
#include "ReviewSettings.h"

#include "quiz/Fsrs.h"
#include "files/TextFile.h"

#include <charconv>
#include <cstdio>
#include <fstream>
#include <string_view>
#include <system_error>

namespace {

template <typename TNumber> std::optional<TNumber> NumberIn(std::string_view text) {
    TNumber value{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The number must fill the whole text: "20" is taken, "20x", "20 " and an empty value are not.
    if (error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

} // namespace

TReviewSettings TReviewSettings::Read(const std::filesystem::path& listFolder) {
    TReviewSettings settings;
    std::ifstream in(listFolder / kFileName);
    std::string line;
    // A file that can't be opened gives no lines, and the defaults stand. Where a key comes twice,
    // the last acceptable value holds.
    while (std::getline(in, line)) {
        // A carriage return left in the value would fail the checks below.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        const std::size_t equals = line.find('=');
        if (equals == std::string::npos)
            continue;
        const std::string_view key = std::string_view(line).substr(0, equals);
        const std::string_view value = std::string_view(line).substr(equals + 1);
        if (key == "retention") {
            const std::optional<double> retention = NumberIn<double>(value);
            // The small margin admits a bound that rounding has moved slightly.
            if (retention && *retention >= TFsrs::kLowestRetention - 1e-9 &&
                *retention <= TFsrs::kHighestRetention + 1e-9)
                settings.Retention = *retention;
        } else if (key == "new-per-day") {
            const std::optional<int> count = NumberIn<int>(value);
            if (count && *count >= 0 && *count <= kMostNewPerDay)
                settings.NewPerDay = *count;
        } else if (key == "new-order") {
            if (value == "list")
                settings.NewOrder = TNewOrder::ListOrder;
            else if (value == "random")
                settings.NewOrder = TNewOrder::Random;
        }
    }
    return settings;
}

void TReviewSettings::Write(const std::filesystem::path& listFolder) const {
    char retention[16];
    // Two decimals are kept, so 0.876 is read back as 0.88.
    std::snprintf(retention, sizeof retention, "%.2f", Retention);
    const std::string text =
        std::string("retention=") + retention + "\n" + "new-per-day=" + std::to_string(NewPerDay) +
        "\n" + "new-order=" + (NewOrder == TNewOrder::Random ? "random" : "list") + "\n";
    ReplaceFileAtomically((listFolder / kFileName).string(), {text});
}
