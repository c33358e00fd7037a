#pragma once

#include "vaultdata/models.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>

namespace tav {

// The fields of other schemas that new entries fill from the identity entry:
// target field key, then the identity key it is filled from.
const QList<std::pair<QString, QString>>& profileFieldMap();

// The identity key a field key is filled from, or nothing.
std::optional<QString> profileSourceKey(const QString& fieldKey);

// Whether a new entry of `schemaSlug` takes values from the identity: only a
// record about the owner does. The identity itself does not, and neither does
// a record about another person (a family member, a beneficiary, a trusted
// contact), whose name, e-mail and phone are that person's, not the owner's.
bool prefillsFromProfile(const QString& schemaSlug);

// The prefill of a new entry of `schemaSlug`: for each of `fieldKeys` in order
// that the map covers and whose identity value is not empty, that value,
// unchanged (spaces included). Empty for a schema that does not prefill.
EntryData buildProfilePrefill(const QString& schemaSlug, const QStringList& fieldKeys, const EntryData& profile);

// Whether a field shows as filled from the profile: false for every field of
// a schema that does not prefill, else whether the map covers the key (a
// sub-field's dotted key never is). The profile's values play no part.
bool hasProfileSource(const QString& schemaSlug, const QString& fieldKey);

} // namespace tav
