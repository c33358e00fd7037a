#pragma once

#include "core/async_value.h"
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

// The status a page goes by: the value once it has arrived, `pending` while
// it loads or after it failed without one; a value beyond the known ones
// counts as `unverified`.
KycStatus shownKycStatus(const AsyncValue<KycStatus>& value);
// "verified", "pending" or "unverified".
QString kycStatusKey(KycStatus status);

// "requested", "accepted", ... and the word a page shows for it.
QString connectionStatusKey(ConnectionStatus status);
QString connectionStatusLabel(const AppLocalizations& messages, ConnectionStatus status);

// "awaitingReview", "approved" or "rejected", and the word a page shows for it.
QString reviewStatusKey(ReviewStatus status);
QString reviewStatusLabel(const AppLocalizations& messages, ReviewStatus status);

// The messages of a page's language, English for a language we lack.
const AppLocalizations& professionalMessages(const QString& locale);

} // namespace tav
