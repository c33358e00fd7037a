#pragma once

#include "vaultdata/entry_schema.h"
#include "vaultdata/models.h"

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <utility>

namespace tav {

// The owner's identity entry: its schema is the catalogue's "my-identity", and
// it lives in a section of the same name, outside the eight of the dashboard.
inline const QString kMyIdentitySlug = QStringLiteral("my-identity");

// The catalogue's identity schema.
const EntrySchema& myIdentitySchema();

// The groups whose keys are measured, in display order, each with its keys in
// order: exactly the schema's required fields. "Profession & languages" is
// not measured.
const QList<std::pair<QString, QStringList>>& myIdentityCompletenessGroups();

struct MyIdentityGroupCompleteness {
    int filled = 0;
    int total = 0;
    double ratio = 0; // filled / total; 0 for a group without keys

    friend bool operator==(const MyIdentityGroupCompleteness&, const MyIdentityGroupCompleteness&) = default;
};

struct MyIdentityCompleteness {
    // By English group name, in the order of the completeness groups.
    QList<std::pair<QString, MyIdentityGroupCompleteness>> groups;
    // Filled keys over measured keys: keys are weighted, groups are not averaged.
    double ratio = 0;
    bool isComplete = false; // ratio is exactly 1

    // The group of that name, or an empty one.
    MyIdentityGroupCompleteness group(const QString& name) const;

    friend bool operator==(const MyIdentityCompleteness&, const MyIdentityCompleteness&) = default;
};

// The figure of the dashboard's identity ring.
struct IdentityProgress {
    double ratio = 0;

    friend bool operator==(const IdentityProgress&, const IdentityProgress&) = default;
};

// Counts a measured key as filled when its value is a text whose trimmed
// length is above 0 or a finite number; absent keys, null, blank texts,
// non-finite numbers, booleans, lists and objects never count.
MyIdentityCompleteness computeMyIdentityCompleteness(const QJsonObject& data);
// The same over an entry's texts.
MyIdentityCompleteness computeMyIdentityCompleteness(const EntryData& data);

} // namespace tav
