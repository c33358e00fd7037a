// The writable-field policy: its classification table against the entry
// catalogue, its key sets, and the rules of isWritableField over one table.
#include "features/assistant/field_policy.h"
#include "vaultdata/entry_schemas.h"

#include <gtest/gtest.h>

using namespace tav;

namespace {

const FieldDef& fieldOf(const QString& slug, const QString& key)
{
    static const FieldDef missing;
    const EntrySchemaPtr schema = schemaBySlug(slug);
    const FieldDef* field = schema ? schema->field(key) : nullptr;
    return field ? *field : missing;
}

TEST(FieldPolicy, ClassifiesEveryCatalogueFieldInCatalogueOrder)
{
    QStringList slugs;
    for (const EntrySchemaPtr& schema : entrySchemas()) {
        slugs.append(schema->slug);
        QStringList keys;
        for (const FieldDef& field : schema->fields)
            keys.append(field.key);
        EXPECT_EQ(classifiedFieldKeys(schema->slug), keys) << schema->slug.toStdString();
        for (const QString& key : keys)
            EXPECT_TRUE(classifyField(schema->slug, key).has_value())
                << schema->slug.toStdString() << " " << key.toStdString();
    }
    EXPECT_EQ(classifiedSchemaSlugs(), slugs);
    EXPECT_EQ(slugs.size(), 16);
}

TEST(FieldPolicy, NoClosedKeyIsProposableAnywhere)
{
    for (const QString& slug : classifiedSchemaSlugs())
        for (const QString& key : classifiedFieldKeys(slug))
            if (requiresSafeMode(key) || isHumanOnlyField(key))
                EXPECT_NE(classifyField(slug, key), FieldClassification::proposable)
                    << slug.toStdString() << " " << key.toStdString();
}

TEST(FieldPolicy, Rules)
{
    const QString identity = QStringLiteral("edit-identity-document");
    EXPECT_TRUE(isWritableField(identity, fieldOf(identity, QStringLiteral("documentNumber"))));
    EXPECT_FALSE(isWritableField(identity, fieldOf(identity, QStringLiteral("accessInstructions"))));
    EXPECT_EQ(classifyField(identity, QStringLiteral("accessInstructions")), FieldClassification::safeMode);
    EXPECT_FALSE(isWritableField(identity, fieldOf(identity, QStringLiteral("documentScans"))));
    EXPECT_EQ(classifyField(identity, QStringLiteral("documentScans")), FieldClassification::structural);
    EXPECT_FALSE(isWritableField(identity, fieldOf(identity, QStringLiteral("deliveryPreference"))));

    const QString destroy = QStringLiteral("edit-destroy-entry");
    const EntrySchemaPtr destroySchema = schemaBySlug(destroy);
    ASSERT_TRUE(destroySchema);
    for (const FieldDef& field : destroySchema->fields)
        EXPECT_FALSE(isWritableField(destroy, field)) << field.key.toStdString();
    EXPECT_EQ(classifyField(destroy, QStringLiteral("preDestructionEvidence")), FieldClassification::structural);
    EXPECT_TRUE(isHumanOnlySchema(destroy));
    EXPECT_TRUE(isHumanOnlySection(QStringLiteral("to-be-destroyed")));
    EXPECT_TRUE(isHumanOnlySection(QStringLiteral("pro-destroy")));
    EXPECT_FALSE(isHumanOnlySection(QStringLiteral("personal-identification")));

    // A schema the catalogue does not know: no classification, nothing
    // writable, even a plain text field; its safe-mode keys still closed.
    const QString unknown = QStringLiteral("edit-spaceship");
    FieldDef plain;
    plain.key = QStringLiteral("notes");
    EXPECT_EQ(classifyField(unknown, plain.key), std::nullopt);
    EXPECT_FALSE(isWritableField(unknown, plain));
    EXPECT_TRUE(safeModeFieldLabels(unknown).isEmpty());
    EXPECT_TRUE(requiresSafeMode(QStringLiteral("accessInstructions")));
    EXPECT_TRUE(isHumanOnlyField(QStringLiteral("beneficiaries")));
    EXPECT_FALSE(requiresSafeMode(QStringLiteral("notes")));

    // A plain type is required even where the table says proposable.
    FieldDef nested = fieldOf(identity, QStringLiteral("notes"));
    EXPECT_TRUE(isWritableField(identity, nested));
    nested.type = FieldType::nestedObject;
    EXPECT_FALSE(isWritableField(identity, nested));

    EXPECT_EQ(safeModeFieldLabels(QStringLiteral("edit-asset-entry")),
              (QStringList{"Access instructions", "2FA backup codes", "Seed phrase / recovery words",
                           "BIP39 passphrase (optional 25th word)", "Hardware wallet PIN", "Exchange 2FA backup codes",
                           "AI model / API access details"}));
    EXPECT_TRUE(safeModeFieldLabels(QStringLiteral("edit-personal-profile")).isEmpty());
}

} // namespace
