/*
 * Turns vault records into an eligibility verdict in two steps. conciergeEligibilityInputs reduces
 * the entries to a section count and one earliest creation text, and evaluateConciergeEligibility
 * weighs those two against the required days and percentage. The current time comes in as nowMs
 * rather than from a clock read here.
 */
#include "features/concierge/data/concierge_eligibility.h"

#include <QDateTime>
#include <QSet>

#include <cmath>

namespace tav {

namespace {

constexpr std::int64_t msPerDay = 86'400'000;
constexpr int fixedSections = 8;

std::optional<std::int64_t> msOf(const QString& iso)
{
    QDateTime at = QDateTime::fromString(iso, Qt::ISODateWithMs);
    if (!at.isValid())
        at = QDateTime::fromString(iso, Qt::ISODate);
    if (!at.isValid())
        return std::nullopt;
    return at.toMSecsSinceEpoch();
}

} // namespace

ConciergeEligibility evaluateConciergeEligibility(int sectionCount, const std::optional<QString>& earliestCreatedAt,
                                                  std::int64_t nowMs)
{
    ConciergeEligibility out;
    const std::int64_t since = (earliestCreatedAt ? msOf(*earliestCreatedAt) : std::nullopt).value_or(nowMs);
    const std::int64_t elapsed = nowMs - since;
    // The integer division drops a part day: 29.9 days count as 29 and miss the required 30.
    out.vaultAgeDays = elapsed <= 0 ? 0 : elapsed / msPerDay;
    // The cast to double keeps the fraction: 4 sections give 50 and pass, 3 give 37.5, which
    // rounds to 38.
    out.completionPct = int(std::round(double(sectionCount) / fixedSections * 100.0));
    out.ageOk = out.vaultAgeDays >= conciergeRequiredDays;
    out.completionOk = out.completionPct >= conciergeRequiredPct;
    out.eligible = out.ageOk && out.completionOk;
    return out;
}

ConciergeEligibilityInputs conciergeEligibilityInputs(const DemoList<DemoVaultEntry>& entries)
{
    ConciergeEligibilityInputs out;
    QSet<QString> sections;
    for (const auto& entry : entries) {
        sections.insert(entry->sectionId);
        if (!out.earliestCreatedAt || QString::compare(entry->createdAt, *out.earliestCreatedAt) < 0)
            out.earliestCreatedAt = entry->createdAt;
    }
    out.sectionCount = int(sections.size());
    return out;
}

} // namespace tav
