#include "vaultdata/health_score.h"

#include <cmath>

namespace tav {

HealthScore computeHealthScore(const QHash<QString, int>& countsBySection)
{
    HealthScore score;
    const QList<VaultSection>& sections = vaultSections();
    score.total = int(sections.size());
    for (const VaultSection& section : sections) {
        if (countsBySection.value(section.id, 0) > 0)
            ++score.filled;
        else
            score.missing.append(section);
    }
    // std::lround rounds halves away from zero: 1 of 8 is 12.5 % and shows as 13.
    score.percent = score.total == 0 ? 0 : int(std::lround(score.filled * 100.0 / score.total));
    return score;
}

} // namespace tav
