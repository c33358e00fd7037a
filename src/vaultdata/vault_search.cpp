/*
 * Tests a section against a search query by substring, trying the displayed and catalogue texts
 * first and the section's keywords only when none of those matches.
 */
#include "vaultdata/vault_search.h"

namespace tav {

bool matchesSectionQuery(const QString& query, const VaultSection& section, const QString& localizedDescription,
                         const QString& localizedLabel)
{
    const QString q = query.trimmed().toLower();
    if (q.isEmpty())
        return true;
    QStringList texts = {localizedLabel, localizedDescription, section.title, section.subtitle};
    texts += sectionPreviewItems(section.id);
    for (const QString& text : texts)
        if (text.toLower().contains(q))
            return true;
    // Keywords are compared as stored, so one holding capitals cannot match; "my passport" would
    // still find a keyword "passport".
    for (const QString& keyword : sectionKeywords(section.id))
        if (keyword.contains(q) || q.contains(keyword))
            return true;
    return false;
}

} // namespace tav
