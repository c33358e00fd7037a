#pragma once

#include <QString>

namespace tav {

// An ISO-8601 date or time as its local date in the long year-month-day form
// of the language ("March 5, 2025", "5 mars 2025"): a pattern of ours per
// language with the language's month names. The text itself when it does not
// read. The one long date of the application's pages.
QString longInviteDate(const QString& iso, const QString& locale);

} // namespace tav
