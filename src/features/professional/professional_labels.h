#pragma once

#include "features/professional/data/professional_records.h"

#include <QString>

#include <optional>

namespace tav {

class AppLocalizations;

// The label of a language key ("english" → "English") in the given messages;
// a key they do not know is shown as it is.
QString professionalLanguageLabel(const AppLocalizations& messages, const QString& key);

// The lower-case name of a type ("lawyer"), and the type such a name names.
QString professionalTypeKey(ProfessionalType type);
std::optional<ProfessionalType> professionalTypeFromKey(const QString& key);

// The label of a type ("Lawyer").
QString professionalTypeLabel(const AppLocalizations& messages, ProfessionalType type);

// A rating with one or two decimals ("4.5", "4.49"), or the "not rated" text when it is not a number.
QString professionalRatingText(const AppLocalizations& messages, double rating);

// Texts of a list as one line, with the language's comma.
QString professionalListText(const QString& locale, const QStringList& parts);

// What the owner's connection with a professional reads: the status of the
// active one when there is one, else of the latest past one, else none.
std::optional<ConnectionStatus> connectionStatusWith(const FrozenList<Connection>& connections,
                                                     const QString& professionalId);

} // namespace tav
