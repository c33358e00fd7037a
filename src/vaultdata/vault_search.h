#pragma once

#include "vaultdata/entry_schemas.h"

#include <QString>

namespace tav {

// Whether a section answers a search query: the trimmed, lower-cased query is
// found in the localised label or description, the catalogue title or subtitle,
// or an example kind of the section; failing that, a keyword of the section
// contains the query or the query contains the keyword. A blank query matches
// every section.
bool matchesSectionQuery(const QString& query, const VaultSection& section, const QString& localizedDescription,
                         const QString& localizedLabel);

} // namespace tav
