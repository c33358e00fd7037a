// The shipped translation files: every translatable text of the sixteen entry
// schemas and of the business wizards has a non-blank translation in French,
// Spanish and Arabic, and no file keeps a key the catalogues no longer have.

#include "features/pellory/wizard_catalogue.h"
#include "features/pellory/wizard_i18n.h"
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
    // A set because group and option keys carry no schema slug: the same option text in two
    // schemas gives one key, and so needs one translation.
    QSet<QString> keys;
    for (const EntrySchemaPtr& schema : entrySchemas()) {
        keys.insert(entryConfigKey(schema->slug, QStringLiteral("title")));
        keys.insert(entryConfigKey(schema->slug, QStringLiteral("subtitle")));
        for (const QString& group : schema->groups)
            keys.insert(entryGroupKey(group));
        for (const FieldDef& field : schema->fields) {
            keys.insert(entryFieldKey(schema->slug, field.key, QStringLiteral("label")));
            // Optional texts add a key just when the schema has them. Adding it regardless would
            // demand a translation of a text that does not exist; leaving it out makes a leftover
            // key in a file count as stale.
            if (field.placeholder)
                keys.insert(entryFieldKey(schema->slug, field.key, QStringLiteral("placeholder")));
            if (field.helpText)
                keys.insert(entryFieldKey(schema->slug, field.key, QStringLiteral("helpText")));
            // The option's own English text is the key, so "Watch" gives "entryOptions.Watch".
            // Rewording an option therefore changes its key, and the translation files have to
            // follow.
            for (const QString& option : field.options)
                keys.insert(entryOptionKey(option));
        }
    }
    return keys;
}

// Every overlay key of the business wizards: each title and, of the wizards
// whose steps are written, every text of their steps, categories and fields.
QSet<QString> wizardKeys()
{
    QSet<QString> keys;
    for (const WizardConfigPtr& wizard : pelloryWizards()) {
        const QString& slug = wizard->slug;
        // The wizard's title is stored under the name "label", not "title" as for entry schemas.
        keys.insert(wizardConfigKey(slug, QStringLiteral("label")));
        // A wizard with an empty step list adds nothing here, so its title is the one text
        // required of the files.
        for (const WizardStepDef& step : wizard->steps) {
            // These three texts are required of a step without a presence check, unlike the
            // optional texts of a category below.
            for (const char* name : {"title", "sectionTitle", "sectionDescription"})
                keys.insert(wizardStepKey(slug, step.number, QLatin1String(name)));
            for (const WizardCategory& category : step.categories) {
                // Captures the current slug, step and category by reference, so it must not
                // outlive this turn of the loop.
                auto categoryKey = [&](const char* name) {
                    keys.insert(wizardCategoryKey(slug, step.number, category.key, QLatin1String(name)));
                };
                categoryKey("title");
                if (category.description)
                    categoryKey("description");
                if (category.addButtonLabel)
                    categoryKey("addButtonLabel");
                if (category.itemLabel)
                    categoryKey("itemLabel");
                for (const WizardField& field : category.fields) {
                    keys.insert(wizardFieldKey(slug, step.number, category.key, field.key, QStringLiteral("label")));
                    if (field.placeholder)
                        keys.insert(wizardFieldKey(slug, step.number, category.key, field.key, QStringLiteral("placeholder")));
                    for (const QString& option : field.options)
                        keys.insert(wizardOptionKey(option));
                }
            }
        }
    }
    return keys;
}

// Tells which keys of a file the stale check may judge. Keys under other prefixes are passed over,
// so a new family of catalogue keys needs its prefix here, or its leftovers go unnoticed.
bool isCatalogueKey(const QString& key)
{
    for (const char* prefix : {"entrySchemas.", "entryGroups.", "entryOptions.", "wizardSchema.", "wizardOptions."})
        if (key.startsWith(QLatin1String(prefix)))
            return true;
    return false;
}

} // namespace

// The parameter is the language code handed to the loader.
class ShippedTranslations : public ::testing::TestWithParam<const char*> {};

TEST_P(ShippedTranslations, CoverEveryCatalogueText)
{
    const SchemaI18n i18n = loadSchemaI18n(QLatin1String(GetParam()));
    // Stops the test here, since an empty overlay would otherwise report the whole key set as
    // missing and hide the real cause.
    ASSERT_FALSE(i18n.isEmpty()) << "the file is missing or unusable";
    // The plus sign is the set union of both catalogues.
    const QSet<QString> keys = catalogueKeys() + wizardKeys();

    QStringList missing;
    // value() gives an empty string for an absent key, so absent, empty and blank entries all
    // count as missing.
    for (const QString& key : keys)
        if (i18n.strings().value(key).trimmed().isEmpty())
            missing.append(key);
    // QSet has no fixed order; sorting keeps the failure message the same from run to run.
    missing.sort();
    EXPECT_TRUE(missing.isEmpty()) << missing.size() << " keys without a translation:\n"
                                   << missing.join(u'\n').toStdString();

    QStringList stale;
    // The opposite direction: walks the file's keys and looks for those the catalogues no longer
    // produce, such as the old key of a renamed field.
    for (auto it = i18n.strings().begin(); it != i18n.strings().end(); ++it)
        if (isCatalogueKey(it.key()) && !keys.contains(it.key()))
            stale.append(it.key());
    stale.sort();
    EXPECT_TRUE(stale.isEmpty()) << "keys the catalogue does not have:\n" << stale.join(u'\n').toStdString();
}

TEST_P(ShippedTranslations, TranslateLabelsWhileOptionValuesStay)
{
    const SchemaI18n i18n = loadSchemaI18n(QLatin1String(GetParam()));
    for (const EntrySchemaPtr& schema : entrySchemas()) {
        const EntrySchemaPtr localized = localizeEntrySchema(schema, i18n);
        // A title copied over unchanged from English passes the coverage test, as it is not blank,
        // but fails here.
        EXPECT_NE(localized->title, schema->title) << schema->slug.toStdString();
        for (qsizetype i = 0; i < schema->fields.size(); ++i) {
            // Options are the stored values and must stay in English; their translations go into
            // optionLabels. The two lists are matched by index, hence the equal sizes, which are
            // both zero for a field without options.
            EXPECT_EQ(localized->fields[i].options, schema->fields[i].options);
            EXPECT_EQ(localized->fields[i].optionLabels.size(), schema->fields[i].options.size());
        }
    }
}

TEST_P(ShippedTranslations, TranslateWizardsWhileOptionValuesStay)
{
    const SchemaI18n i18n = loadSchemaI18n(QLatin1String(GetParam()));
    for (const WizardConfigPtr& wizard : pelloryWizards()) {
        const WizardConfigPtr localized = localizeWizard(wizard, i18n);
        // Also catches a file that failed to load: an empty overlay hands back the same wizard,
        // whose title is then equal.
        EXPECT_NE(localized->title, wizard->title) << wizard->slug.toStdString();
        // The indexes come from the original and are used on the translated copy, which relies on
        // localising keeping the number and order of steps, categories and fields.
        for (qsizetype s = 0; s < wizard->steps.size(); ++s)
            for (qsizetype c = 0; c < wizard->steps[s].categories.size(); ++c)
                for (qsizetype f = 0; f < wizard->steps[s].categories[c].fields.size(); ++f) {
                    const WizardField& original = wizard->steps[s].categories[c].fields[f];
                    const WizardField& translated = localized->steps[s].categories[c].fields[f];
                    EXPECT_EQ(translated.options, original.options);
                    EXPECT_EQ(translated.optionLabels.size(), original.options.size());
                    // The condition compares against a stored option value, so translating it
                    // would stop it from ever matching.
                    EXPECT_EQ(translated.showIf, original.showIf);
                }
    }
}

// Each test above runs once for each code, which makes nine runs. A further language needs its
// code added here to be checked.
INSTANTIATE_TEST_SUITE_P(Languages, ShippedTranslations, ::testing::Values("fr", "es", "ar"));
