#pragma once

#include "features/professional/data/professional_records.h"

#include <QSet>

#include <optional>

namespace tav {

class DemoSurfaceController;
struct DemoSurfaceState;

// What the find page filters the directory by. Active while a type, a
// language or a minimum rating above 0 is set; the query alone is not a filter.
struct ProfessionalFilter {
    std::optional<ProfessionalType> type;
    QString language;
    double minRating = 0;
    QString query;

    bool active() const { return type.has_value() || !language.isEmpty() || minRating > 0; }
};

// The professionals that pass, in the directory's order: the type equals the
// chosen one; the language is among the professional's keys; the rating is at
// least the minimum (a rating that is not a number reaches none); the query,
// trimmed and lower-cased, is part of the lower-cased name, firm or one
// specialty.
QList<Professional> filterProfessionals(const FrozenList<Professional>& directory, const ProfessionalFilter& filter);

// The distinct language keys of the whole directory, in ascending order.
QStringList professionalLanguageKeys(const FrozenList<Professional>& directory);

// The ids of the verifiers of the stored business delivery settings, read as
// the tolerant settings reader gives them.
QSet<QString> chosenVerifierIds(const DemoSurfaceState& state);

// Adds the professional to the verifiers of the stored business delivery
// settings, with status "pending", unless a verifier has that id already;
// every other part of the settings, and the matrix, stays. Answers whether it
// added one.
bool chooseVerifier(DemoSurfaceController& surface, const Professional& professional);

} // namespace tav
