#pragma once

#include <QString>

namespace tav {

// A date of the concierge pages (a certification, a review) as the long date
// of the language ("March 2, 2026", "2 mars 2026"); empty for empty. A text
// that does not read as an ISO-8601 date or date and time is shown as it is
// when shorter than 10 characters, else by its first 10.
QString formatConciergeDate(const QString& text, const QString& language);

} // namespace tav
