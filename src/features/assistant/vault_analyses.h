#pragma once

#include "vaultdata/models.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

namespace tav {

// What the assistant's analyses see of one vault entry.
struct EntrySnapshot {
    QString schemaSlug; // "my-identity", "edit-personal-profile", ...
    QString title;
    EntryData data; // exactly the entry's field values, in their order

    friend bool operator==(const EntrySnapshot&, const EntrySnapshot&) = default;
};

// A date stored in an entry that falls due within the coming year or fell due
// in the last thirty days.
struct ExpiryAlert {
    QString entryTitle;
    QString date;     // the stored value without leading and trailing blanks ("YYYY-MM-DD")
    int daysLeft = 0; // negative once the date has passed

    friend bool operator==(const ExpiryAlert&, const ExpiryAlert&) = default;
};

// A personal fact recorded with different values in different entries.
struct Contradiction {
    QString label;      // the topic: "Nationality" or "Email"
    QStringList values; // distinct (ignoring case), trimmed, in the order first seen

    // The topic, ":" and the values trimmed, in lower case, sorted by code
    // unit and joined by "|": the same whatever order they were found in
    // ("Nationality:british|french"). What a dismissal remembers.
    QString signature() const;

    friend bool operator==(const Contradiction&, const Contradiction&) = default;
};

// How filled in the vault is, from 0 to 1 (not its legal readiness).
struct VaultReadiness {
    double overall = 0;

    friend bool operator==(const VaultReadiness&, const VaultReadiness&) = default;
};

// These analyses are pure and keep no state.

// The dates of every field whose key, in lower case, holds "expiry",
// "expires", "renewal" or "duedate" and whose value reads as an ISO date
// (readIsoCalendarDate), due between 30 days ago and 365 days ahead of now
// (microseconds since the epoch). Days left are the time from now to the
// date's local midnight in whole days, truncated toward zero, so a date of
// tomorrow is 0 days away during today. Smallest days left first; the order
// of equal ones is not fixed.
QList<ExpiryAlert> scanExpiries(const QList<EntrySnapshot>& entries, std::int64_t nowMicros);

// The trimmed text as exactly four ASCII digits, "-", two digits, "-", two
// digits, or nothing. The numbers are not checked against the calendar: they
// carry over as calendar arithmetic does ("2024-02-30" is 1 March 2024,
// "2024-13-01" is 1 January 2025, a day "00" the last of the month before).
std::optional<QDate> readIsoCalendarDate(const QString& text);

// The nationality and the e-mail address recorded differently in the
// identity entry and the personal profile ("primaryNationality" and
// "primaryEmail", keys compared in lower case, values trimmed and compared
// ignoring case), in that topic order.
QList<Contradiction> findContradictions(const QList<EntrySnapshot>& entries);

// One half the identity's completeness plus one half the share of sections
// holding an entry (no share when there are no sections).
VaultReadiness computeVaultReadiness(int sectionsWithEntries, int totalSections, double identityRatio);

} // namespace tav
