// The identity schema as the catalogue holds it, the completeness rule and
// the prefill other forms take from the identity.
#include "features/entry_editor/profile_autofill.h"
#include "vaultdata/entry_schemas.h"
#include "vaultdata/identity/my_identity.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonValue>

#include <limits>

using namespace tav;

namespace {

// Checks the identity schema, the completeness figures computed from an entry's data, and the
// prefill that other schemas take from an identity. The tests call plain functions on values in
// memory, with no vault or window. The helper here flattens the completeness groups in their
// order; the schema test compares that list with the required fields, and the completeness cases
// build their data from it, so moving a key between groups shows up in both. The expected counts
// are written out (45 fields, 16 measured keys split 6, 3, 3 and 4), so a change to the schema has
// to be matched here.
QStringList measuredKeys()
{
    QStringList keys;
    for (const auto& [name, groupKeys] : myIdentityCompletenessGroups())
        keys += groupKeys;
    return keys;
}

TEST(MyIdentitySchema, IsTheCatalogueSchemaWithTheRequiredFieldsMeasured)
{
    const EntrySchema& schema = myIdentitySchema();
    EXPECT_EQ(schema.slug, QStringLiteral("my-identity"));
    EXPECT_EQ(schema.sectionId, QStringLiteral("my-identity"));
    EXPECT_EQ(schema.titleFieldKey, QStringLiteral("legalFullName"));
    EXPECT_EQ(schema.fields.size(), 45);
    EXPECT_EQ(schema.groups, QStringList({QStringLiteral("Identity"), QStringLiteral("Contact"),
                                          QStringLiteral("Legal anchors"), QStringLiteral("Government IDs"),
                                          QStringLiteral("Profession & languages")}));
    QStringList required;
    for (const FieldDef& field : schema.fields)
        if (field.required)
            required.append(field.key);
    // Order counts as well as content: the required fields in schema order must equal the measured
    // keys read group after group. A required field outside the groups, a measured key that is
    // optional, or a reordering on one side each fails here.
    EXPECT_EQ(required, measuredKeys());
    EXPECT_EQ(required.size(), 16);

    QStringList groupNames;
    for (const auto& [name, keys] : myIdentityCompletenessGroups())
        groupNames.append(name);
    // The fifth schema group, "Profession & languages", has no measured keys, so the completeness
    // groups must be exactly the first four, in schema order.
    EXPECT_EQ(groupNames, schema.groups.mid(0, 4));

    // The secondary ID's issuing country is always shown, like its number.
    const FieldDef* country = schema.field(QStringLiteral("secondaryIdCountry"));
    // Stops the test on a missing field, since the next line dereferences the pointer.
    ASSERT_NE(country, nullptr);
    EXPECT_FALSE(country->showIf.has_value());
}

struct CompletenessCase {
    const char* what;
    QJsonObject data;
    QList<int> filledPerGroup; // Identity, Contact, Legal anchors, Government IDs
};

// Gives all 16 measured keys the same value, so a single row tests one kind of value in every
// group at once.
QJsonObject allMeasured(const QJsonValue& value)
{
    QJsonObject out;
    for (const QString& key : measuredKeys())
        out.insert(key, value);
    return out;
}

TEST(MyIdentityCompleteness, CountsFilledMeasuredKeys)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // "mobile" belongs to Contact, so removing it takes only that group from 3 to 2 and leaves 6 +
    // 2 + 3 + 4 = 15 filled.
    QJsonObject fifteen = allMeasured(QStringLiteral("x"));
    fifteen.remove(QStringLiteral("mobile"));
    const QJsonObject first = {{QStringLiteral("legalFirstName"), 12}};
    // The rule these rows pin down: a text counts once it holds more than whitespace, and a finite
    // number counts even when it is 0. NaN, infinities, booleans, lists, objects and null leave a
    // key unfilled, as does a missing key. Filled fields outside the measured set change nothing.
    const CompletenessCase cases[] = {
        {"no entry", {}, {0, 0, 0, 0}},
        {"blanks", allMeasured(QStringLiteral(" \t\n ")), {0, 0, 0, 0}},
        {"empty texts", allMeasured(QString()), {0, 0, 0, 0}},
        {"the number 12", first, {1, 0, 0, 0}},
        {"zero", {{QStringLiteral("primaryIdNumber"), 0}}, {0, 0, 0, 1}},
        {"NaN", {{QStringLiteral("legalFirstName"), nan}}, {0, 0, 0, 0}},
        {"infinity", {{QStringLiteral("legalFirstName"), inf}, {QStringLiteral("mobile"), -inf}}, {0, 0, 0, 0}},
        {"true", allMeasured(true), {0, 0, 0, 0}},
        {"lists and objects",
         {{QStringLiteral("legalFirstName"), QJsonArray{QStringLiteral("x")}},
          {QStringLiteral("mobile"), QJsonObject{{QStringLiteral("a"), QStringLiteral("b")}}}},
         {0, 0, 0, 0}},
        {"null", allMeasured(QJsonValue::Null), {0, 0, 0, 0}},
        {"15 of 16", fifteen, {6, 2, 3, 4}},
        {"all 16", allMeasured(QStringLiteral("x")), {6, 3, 3, 4}},
        {"only fields that are not measured",
         {{QStringLiteral("legalMiddleName"), QStringLiteral("Ann")},
          {QStringLiteral("profession"), QStringLiteral("Architect")},
          {QStringLiteral("secondaryIdCountry"), QStringLiteral("FR")}},
         {0, 0, 0, 0}},
    };
    const QList<int> totals{6, 3, 3, 4};
    for (const CompletenessCase& c : cases) {
        const MyIdentityCompleteness result = computeMyIdentityCompleteness(c.data);
        // An assertion, because the loop below indexes four groups and would read past the end of
        // a shorter list.
        ASSERT_EQ(result.groups.size(), 4) << c.what;
        int filled = 0;
        for (int i = 0; i < 4; ++i) {
            const MyIdentityGroupCompleteness& group = result.groups[i].second;
            EXPECT_EQ(result.groups[i].first, myIdentityCompletenessGroups()[i].first) << c.what;
            EXPECT_EQ(group.filled, c.filledPerGroup[i]) << c.what << " group " << i;
            EXPECT_EQ(group.total, totals[i]) << c.what;
            // Compared exactly, with no tolerance: the ratio has to be the plain quotient as a
            // double, not a value that was rounded for display.
            EXPECT_EQ(group.ratio, double(c.filledPerGroup[i]) / totals[i]) << c.what;
            filled += c.filledPerGroup[i];
        }
        // Keys are weighted, groups are not averaged.
        EXPECT_EQ(result.ratio, filled / 16.0) << c.what;
        EXPECT_EQ(result.isComplete, filled == 16) << c.what;
    }
    EXPECT_EQ(computeMyIdentityCompleteness(fifteen).ratio, 15.0 / 16.0);
    EXPECT_EQ(computeMyIdentityCompleteness(EntryData{{QStringLiteral("mobile"), QStringLiteral("+33")}}).group(
                  QStringLiteral("Contact")),
              (MyIdentityGroupCompleteness{1, 3, 1.0 / 3}));
}

// The result is keyed by the fields of the form being filled, not by the identity's own:
// "ownerEmail" and "email" both take "primaryEmail", "phone" takes "mobile" and "address" takes
// "currentAddress". Requested keys that have no source, such as "notes", are left out.
TEST(ProfileAutofill, BuildsThePrefillOfTheCoveredFields)
{
    const EntryData profile{{QStringLiteral("primaryEmail"), QStringLiteral("owner@example.test")},
                            {QStringLiteral("mobile"), QStringLiteral("   ")},
                            {QStringLiteral("legalFullName"), QString()},
                            {QStringLiteral("currentAddress"), QStringLiteral(" 1 Rue Haute ")},
                            {QStringLiteral("taxResidence"), QStringLiteral("France")}};
    const QStringList keys{QStringLiteral("notes"),       QStringLiteral("ownerEmail"), QStringLiteral("email"),
                           QStringLiteral("phone"),       QStringLiteral("fullName"),   QStringLiteral("address.street"),
                           QStringLiteral("address"),     QStringLiteral("habitualResidence")};
    const EntryData prefill = buildProfilePrefill(QStringLiteral("edit-property"), keys, profile);
    // Texts are copied as they stand: the blank phone and the spaces around the address survive,
    // although completeness treats a blank as unfilled. The empty full name yields no entry at
    // all, and "address.street" does not match through its "address" part.
    const EntryData expected{{QStringLiteral("ownerEmail"), QStringLiteral("owner@example.test")},
                             {QStringLiteral("email"), QStringLiteral("owner@example.test")},
                             {QStringLiteral("phone"), QStringLiteral("   ")},
                             {QStringLiteral("address"), QStringLiteral(" 1 Rue Haute ")}};
    EXPECT_TRUE(prefill == expected) << prefill.keys().join(u',').toStdString();

    // The identity takes nothing from itself even when the profile has values, and an empty
    // profile gives an empty prefill rather than keys with empty texts.
    EXPECT_TRUE(buildProfilePrefill(QStringLiteral("my-identity"), keys, profile).isEmpty());
    EXPECT_TRUE(buildProfilePrefill(QStringLiteral("edit-property"), keys, {}).isEmpty());
}

TEST(ProfileAutofill, OnlyARecordAboutTheOwnerTakesTheIdentity)
{
    EntryData profile;
    // Every source in the map gets a value, so a field missing from a prefill is never down to an
    // empty source. Targets that share a source just write the same text again.
    for (const auto& [target, source] : profileFieldMap())
        profile.insert(source, source + QStringLiteral(" of the owner"));
    // Per catalogue schema, the fields a new record takes from the identity.
    const QHash<QString, QStringList> prefilled{
        {QStringLiteral("edit-property"), {QStringLiteral("address")}},
    };
    // Records about another person, and the identity itself, start empty.
    const QStringList empty{QStringLiteral("edit-person-entry"), QStringLiteral("edit-trusted-person"),
                            QStringLiteral("my-identity")};
    // The loop only visits schemas in the catalogue; without this check, a missing slug would go
    // untested unnoticed.
    ASSERT_TRUE(schemaBySlug(QStringLiteral("edit-trusted-person")));
    for (const EntrySchemaPtr& schema : entrySchemas()) {
        QStringList keys;
        for (const FieldDef& f : schema->fields)
            keys.append(f.key);
        const EntryData prefill = buildProfilePrefill(schema->slug, keys, profile);
        QStringList taken = prefill.keys();
        // Sorted so that the comparison does not depend on the order in which the keys come back.
        taken.sort();
        // A slug absent from the table yields an empty list, so a catalogue schema that gains a
        // mapped field key fails here until it is listed.
        EXPECT_EQ(taken, prefilled.value(schema->slug)) << schema->slug.toStdString();
        // This asks whether the schema may take from the identity, not whether it has a matching
        // field: it is true even for schemas whose prefill is empty.
        EXPECT_EQ(prefillsFromProfile(schema->slug), !empty.contains(schema->slug)) << schema->slug.toStdString();
    }
}

// The answer rests on slug and key alone, without checking that the schema has such a field:
// "edit-property" gets true for "email", yet the previous test shows it takes only "address". Keys
// match whole and by case, so "Email" and "address.street" fail.
TEST(ProfileAutofill, MarksTheMappedKeysOfOtherSchemasOnly)
{
    struct Case {
        const char* slug;
        const char* key;
        bool expected;
    } const cases[] = {
        {"edit-property", "email", true},
        {"edit-property", "ownerEmail", true},
        {"edit-property", "jurisdictionOfResidence", true},
        {"edit-property", "primaryEmail", true},
        {"my-identity", "primaryEmail", false},
        {"my-identity", "email", false},
        {"edit-person-entry", "email", false},
        {"edit-trusted-person", "fullName", false},
        {"edit-property", "address.street", false},
        {"edit-property", "Email", false},
        {"edit-property", "notes", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(hasProfileSource(QString::fromUtf8(c.slug), QString::fromUtf8(c.key)), c.expected)
            << c.slug << " " << c.key;
    EXPECT_EQ(profileFieldMap().size(), 15);
}

} // namespace
