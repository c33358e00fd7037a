#pragma once

#include "vaultdata/entry_schema.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace tav {

// Which entry fields the document assistant may ever write. Fields holding
// secrets (safe mode), decisions only the owner makes (human only) and
// attachments or entry references (structural) are closed to it, and so are
// the destruction schema and sections as a whole. Pure: constant tables over
// the entry catalogue, built once, safe from any thread.
enum class FieldClassification {
    proposable,
    humanOnly,
    safeMode,
    structural,
};

// The key is one of the secret-holding keys closed in every schema.
bool requiresSafeMode(const QString& fieldKey);
// The key is one of the owner's-decision keys closed in every schema.
bool isHumanOnlyField(const QString& fieldKey);
// The destruction schema.
bool isHumanOnlySchema(const QString& schemaSlug);
// The personal and the business destruction sections.
bool isHumanOnlySection(const QString& sectionId);

// The classification of a field of a catalogue schema; nothing for a schema or
// a field the table does not list.
std::optional<FieldClassification> classifyField(const QString& schemaSlug, const QString& fieldKey);

// Every schema slug the classification table lists, and the field keys it
// lists for one of them, both in catalogue order.
QStringList classifiedSchemaSlugs();
QStringList classifiedFieldKeys(const QString& schemaSlug);

// Whether the assistant may propose and write this field of that schema: not
// in a human-only schema, of one of the ten plain input types, neither a
// human-only nor a safe-mode key, and classified proposable. The section rule
// is the caller's (isHumanOnlySection).
bool isWritableField(const QString& schemaSlug, const FieldDef& field);

// The catalogue labels (untranslated) of the schema's safe-mode fields, in
// field order; empty for a slug the catalogue does not know.
QStringList safeModeFieldLabels(const QString& schemaSlug);

} // namespace tav
