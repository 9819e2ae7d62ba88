#pragma once

#include <filesystem>
#include <optional>
#include <string>

// What the learner chose for the review. Kept in review-settings.txt in the
// word list's folder, so that every computer the folder is synced to schedules
// alike; data.txt is never written for them.
struct TReviewSettings {
    enum class TNewOrder { ListOrder, Random };

    // The chance of recall at which a term is asked again, 0.70 to 0.97.
    double Retention = 0.90;
    // New terms brought into the review each day, at most.
    int NewPerDay = 20;
    TNewOrder NewOrder = TNewOrder::ListOrder;

    static constexpr int kMostNewPerDay = 9999;
    static constexpr const char* kFileName = "review-settings.txt";

    // The settings of the file; the defaults for what is missing, not
    // understood or out of range (a file from a newer version keeps what this
    // one understands).
    static TReviewSettings Read(const std::filesystem::path& listFolder);
    // Throws EFileError "Cannot create file <name>".
    void Write(const std::filesystem::path& listFolder) const;

    bool operator==(const TReviewSettings&) const = default;
};
