#pragma once

#include "features/vault/data/models.h"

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

// The prefill of a new entry of `schemaSlug`: for each of `fieldKeys` in order
// that the map covers and whose identity value is not empty, that value,
// unchanged (spaces included). Empty for the identity schema itself.
EntryData buildProfilePrefill(const QString& schemaSlug, const QStringList& fieldKeys, const EntryData& profile);

// Whether a field shows as filled from the profile: false for every field of
// the identity schema, else whether the map covers the key (a sub-field's
// dotted key never is). The profile's values play no part.
bool hasProfileSource(const QString& schemaSlug, const QString& fieldKey);

} // namespace tav
