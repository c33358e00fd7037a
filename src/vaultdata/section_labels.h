#pragma once

#include <QString>

#include <optional>
#include <span>

namespace tav {

class AppLocalizations;

// The display name of a section: the business label for a business id, the
// personal label for a catalogue id, the identity page's title for the
// owner's identity, the id itself for any other.
QString sectionFullLabel(const AppLocalizations& messages, const QString& sectionId);
// The one-line description of a section; "" for an id outside both catalogues.
QString sectionDescriptor(const AppLocalizations& messages, const QString& sectionId);

} // namespace tav
