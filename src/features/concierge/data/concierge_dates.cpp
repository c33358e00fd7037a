/*
 * Formats a date for display, using the language's long form for ISO text and a shortened raw text
 * otherwise.
 */
#include "features/concierge/data/concierge_dates.h"

#include "l10n/long_date.h"

namespace tav {

QString formatConciergeDate(const QString& text, const QString& language)
{
    if (text.isEmpty())
        return {};
    if (readsAsIsoDate(text))
        return longInviteDate(text, language);
    return text.left(10);
}

} // namespace tav
