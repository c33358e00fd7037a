#pragma once

#include "vaultdata/entry_schemas.h"

#include <QHash>
#include <QList>
#include <QString>

namespace tav {

// The vault's completeness over the eight catalogue sections.
struct HealthScore {
    int percent = 0; // filled / total as a percentage, halves rounded up
    int filled = 0;  // sections holding at least one entry
    int total = 0;   // always the number of catalogue sections
    QList<VaultSection> missing; // sections holding no entry, in catalogue order

    friend bool operator==(const HealthScore&, const HealthScore&) = default;
};

// The score from entry counts per section id. A missing count is 0; counts of
// ids outside the catalogue are ignored.
HealthScore computeHealthScore(const QHash<QString, int>& countsBySection);

} // namespace tav
