/*
 * Measures how much of the identity entry is filled in and looks up that entry's schema. The group
 * table fixes which keys count; the JSON overload walks it once, tests each key's value and sums
 * the hits per group and overall. The overload for entry data only converts its input and hands it
 * on, so both follow one rule. The schema and the table are built on first use and then kept.
 */
#include "vaultdata/identity/my_identity.h"

#include "vaultdata/entry_schemas.h"

#include <QJsonValue>

#include <cmath>

namespace tav {

const EntrySchema& myIdentitySchema()
{
    // A throw leaves the static uninitialised, so the next call looks the schema up again.
    static const EntrySchemaPtr schema = [] {
        EntrySchemaPtr found = schemaBySlug(kMyIdentitySlug);
        if (!found)
            throw CatalogueFormatError(QStringLiteral("the catalogue has no schema \"my-identity\""));
        return found;
    }();
    return *schema;
}

const QList<std::pair<QString, QStringList>>& myIdentityCompletenessGroups()
{
    static const QList<std::pair<QString, QStringList>> groups{
        {QStringLiteral("Identity"),
         {QStringLiteral("legalFirstName"), QStringLiteral("legalLastName"), QStringLiteral("dateOfBirth"),
          QStringLiteral("placeOfBirthCountry"), QStringLiteral("primaryNationality"),
          QStringLiteral("mothersMaidenName")}},
        {QStringLiteral("Contact"),
         {QStringLiteral("primaryEmail"), QStringLiteral("mobile"), QStringLiteral("currentAddress")}},
        {QStringLiteral("Legal anchors"),
         {QStringLiteral("maritalStatus"), QStringLiteral("habitualResidence"), QStringLiteral("taxResidence")}},
        {QStringLiteral("Government IDs"),
         {QStringLiteral("primaryIdType"), QStringLiteral("primaryIdCountry"), QStringLiteral("primaryIdNumber"),
          QStringLiteral("primaryIdExpiresOn")}},
    };
    return groups;
}

MyIdentityGroupCompleteness MyIdentityCompleteness::group(const QString& name) const
{
    // An unknown name yields zero counts and a zero ratio, the same as a group without keys.
    for (const auto& [groupName, value] : groups)
        if (groupName == name)
            return value;
    return {};
}

namespace {

bool isFilled(const QJsonValue& value)
{
    if (value.isString())
        return !value.toString().trimmed().isEmpty();
    // Zero is a finite number and counts as filled.
    if (value.isDouble())
        return std::isfinite(value.toDouble());
    return false;
}

} // namespace

MyIdentityCompleteness computeMyIdentityCompleteness(const QJsonObject& data)
{
    MyIdentityCompleteness out;
    int filledSum = 0;
    int totalSum = 0;
    for (const auto& [name, keys] : myIdentityCompletenessGroups()) {
        MyIdentityGroupCompleteness group;
        group.total = int(keys.size());
        for (const QString& key : keys)
            if (isFilled(data.value(key)))
                ++group.filled;
        group.ratio = group.total == 0 ? 0.0 : double(group.filled) / group.total;
        filledSum += group.filled;
        totalSum += group.total;
        out.groups.append({name, group});
    }
    // With 6 + 3 + 3 + 4 = 16 keys, a full Identity group alone gives 6 / 16 = 0.375, where
    // averaging the four group ratios would give 0.25.
    out.ratio = totalSum == 0 ? 0.0 : double(filledSum) / totalSum;
    // Exact comparison holds here: equal counts divide to exactly 1.0.
    out.isComplete = out.ratio == 1.0;
    return out;
}

MyIdentityCompleteness computeMyIdentityCompleteness(const EntryData& data)
{
    QJsonObject json;
    for (const QString& key : data.keys())
        json.insert(key, data.value(key));
    return computeMyIdentityCompleteness(json);
}

} // namespace tav
