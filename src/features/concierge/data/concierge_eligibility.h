#pragma once

#include "surface/demo_surface.h"

#include <QString>

#include <cstdint>
#include <optional>

namespace tav {

// Whether the owner may apply to become a concierge: a vault used for at
// least 30 whole days, in at least half of its eight sections.
struct ConciergeEligibility {
    bool ageOk = false;
    bool completionOk = false;
    int completionPct = 0;
    bool eligible = false;
    std::int64_t vaultAgeDays = 0;

    bool operator==(const ConciergeEligibility&) const = default;
};

inline constexpr int conciergeRequiredDays = 30;
inline constexpr int conciergeRequiredPct = 50;

// From the number of distinct sections in use and the earliest creation time
// of a vault record (ISO-8601), at nowMs. An earliest time that is none or
// does not read counts as now; the age is whole days, 0 for a time not in
// the past; the percentage of eight sections rounds halves away from zero and
// is not capped (nine sections give 113).
ConciergeEligibility evaluateConciergeEligibility(int sectionCount, const std::optional<QString>& earliestCreatedAt,
                                                  std::int64_t nowMs);

// What eligibility reads of the vault records: the distinct section ids (an
// empty id counts as one) and the least "created_at" text in plain character
// order (the empty text least of all), none without records.
struct ConciergeEligibilityInputs {
    int sectionCount = 0;
    std::optional<QString> earliestCreatedAt;

    bool operator==(const ConciergeEligibilityInputs&) const = default;
};
ConciergeEligibilityInputs conciergeEligibilityInputs(const DemoList<DemoVaultEntry>& entries);

} // namespace tav
