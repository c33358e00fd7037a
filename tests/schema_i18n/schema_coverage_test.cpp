// The shipped translation files: every translatable text of the sixteen entry
// schemas has a non-blank translation in French, Spanish and Arabic, and no
// file keeps a key the catalogue no longer has.

#include "l10n/schema_i18n.h"
#include "vaultdata/entry_schema_i18n.h"
#include "vaultdata/entry_schemas.h"

#include <gtest/gtest.h>

#include <QSet>

using namespace tav;

namespace {

// Every overlay key of the entry catalogue.
QSet<QString> catalogueKeys()
{
    QSet<QString> keys;
    for (const EntrySchemaPtr& schema : entrySchemas()) {
        keys.insert(entryConfigKey(schema->slug, QStringLiteral("title")));
        keys.insert(entryConfigKey(schema->slug, QStringLiteral("subtitle")));
        for (const QString& group : schema->groups)
            keys.insert(entryGroupKey(group));
        for (const FieldDef& field : schema->fields) {
            keys.insert(entryFieldKey(schema->slug, field.key, QStringLiteral("label")));
            if (field.placeholder)
                keys.insert(entryFieldKey(schema->slug, field.key, QStringLiteral("placeholder")));
            if (field.helpText)
                keys.insert(entryFieldKey(schema->slug, field.key, QStringLiteral("helpText")));
            for (const QString& option : field.options)
                keys.insert(entryOptionKey(option));
        }
    }
    return keys;
}

bool isEntryKey(const QString& key)
{
    return key.startsWith(QLatin1String("entrySchemas.")) || key.startsWith(QLatin1String("entryGroups."))
        || key.startsWith(QLatin1String("entryOptions."));
}

} // namespace

class ShippedTranslations : public ::testing::TestWithParam<const char*> {};

TEST_P(ShippedTranslations, CoverEveryCatalogueText)
{
    const SchemaI18n i18n = loadSchemaI18n(QLatin1String(GetParam()));
    ASSERT_FALSE(i18n.isEmpty()) << "the file is missing or unusable";
    const QSet<QString> keys = catalogueKeys();

    QStringList missing;
    for (const QString& key : keys)
        if (i18n.strings().value(key).trimmed().isEmpty())
            missing.append(key);
    missing.sort();
    EXPECT_TRUE(missing.isEmpty()) << missing.size() << " keys without a translation:\n"
                                   << missing.join(u'\n').toStdString();

    QStringList stale;
    for (auto it = i18n.strings().begin(); it != i18n.strings().end(); ++it)
        if (isEntryKey(it.key()) && !keys.contains(it.key()))
            stale.append(it.key());
    stale.sort();
    EXPECT_TRUE(stale.isEmpty()) << "keys the catalogue does not have:\n" << stale.join(u'\n').toStdString();
}

TEST_P(ShippedTranslations, TranslateLabelsWhileOptionValuesStay)
{
    const SchemaI18n i18n = loadSchemaI18n(QLatin1String(GetParam()));
    for (const EntrySchemaPtr& schema : entrySchemas()) {
        const EntrySchemaPtr localized = localizeEntrySchema(schema, i18n);
        EXPECT_NE(localized->title, schema->title) << schema->slug.toStdString();
        for (qsizetype i = 0; i < schema->fields.size(); ++i) {
            EXPECT_EQ(localized->fields[i].options, schema->fields[i].options);
            EXPECT_EQ(localized->fields[i].optionLabels.size(), schema->fields[i].options.size());
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Languages, ShippedTranslations, ::testing::Values("fr", "es", "ar"));
