/*
 * Copies values from the identity entry into a new entry of another schema. Two questions decide
 * each field: whether the schema takes values at all, and which identity key the field's key maps
 * to. buildProfilePrefill and hasProfileSource ask both through the same helpers, so the mark on a
 * field follows the same rules as the prefill.
 */
#include "features/entry_editor/profile_autofill.h"

#include "vaultdata/identity/my_identity.h"

namespace tav {

const QList<std::pair<QString, QString>>& profileFieldMap()
{
    // Several targets may share one source, but each target stands here once; profileSourceKey
    // returns the first match, so a second row for the same target would have no effect.
    static const QList<std::pair<QString, QString>> map{
        {QStringLiteral("address"), QStringLiteral("currentAddress")},
        {QStringLiteral("ownerAddress"), QStringLiteral("currentAddress")},
        {QStringLiteral("primaryAddress"), QStringLiteral("currentAddress")},
        {QStringLiteral("email"), QStringLiteral("primaryEmail")},
        {QStringLiteral("primaryEmail"), QStringLiteral("primaryEmail")},
        {QStringLiteral("ownerEmail"), QStringLiteral("primaryEmail")},
        {QStringLiteral("phone"), QStringLiteral("mobile")},
        {QStringLiteral("mobile"), QStringLiteral("mobile")},
        {QStringLiteral("primaryPhone"), QStringLiteral("mobile")},
        {QStringLiteral("ownerPhone"), QStringLiteral("mobile")},
        {QStringLiteral("fullName"), QStringLiteral("legalFullName")},
        {QStringLiteral("legalName"), QStringLiteral("legalFullName")},
        {QStringLiteral("taxResidence"), QStringLiteral("taxResidence")},
        {QStringLiteral("habitualResidence"), QStringLiteral("habitualResidence")},
        {QStringLiteral("jurisdictionOfResidence"), QStringLiteral("habitualResidence")},
    };
    return map;
}

std::optional<QString> profileSourceKey(const QString& fieldKey)
{
    for (const auto& [target, source] : profileFieldMap())
        if (target == fieldKey)
            return source;
    return std::nullopt;
}

bool prefillsFromProfile(const QString& schemaSlug)
{
    // The schemas whose records are about someone other than the owner.
    static const QStringList aboutOthers{QStringLiteral("edit-person-entry"), QStringLiteral("edit-trusted-person")};
    // A schema named in neither test does prefill, so a new schema about another person has to be
    // added to the list above.
    return schemaSlug != kMyIdentitySlug && !aboutOthers.contains(schemaSlug);
}

EntryData buildProfilePrefill(const QString& schemaSlug, const QStringList& fieldKeys, const EntryData& profile)
{
    EntryData out;
    if (!prefillsFromProfile(schemaSlug))
        return out;
    // With the keys "phone" and "notes" and a profile whose "mobile" is "555", only "phone" is
    // set, to "555"; "notes" has no source and is left out, not set to an empty text.
    for (const QString& key : fieldKeys) {
        const std::optional<QString> source = profileSourceKey(key);
        if (!source)
            continue;
        const QString value = profile.value(*source);
        if (!value.isEmpty())
            out.insert(key, value);
    }
    return out;
}

bool hasProfileSource(const QString& schemaSlug, const QString& fieldKey)
{
    return prefillsFromProfile(schemaSlug) && profileSourceKey(fieldKey).has_value();
}

} // namespace tav
