// The schema translation overlay: reading translation files, localising entry
// schemas and wizards, and following the language shown.

#include "features/pellory/wizard_i18n.h"
#include "l10n/l10n.h"
#include "l10n/schema_i18n.h"
#include "prefs/preferences.h"
#include "support/test_scope.h"
#include "vaultdata/entry_schema_i18n.h"
#include "vaultdata/entry_schemas.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

using namespace tav;

namespace {

// A folder of translation files written by the test.
struct Fixtures {
    // The folder is a member and so exists before this body runs, which lets the constructor write
    // into it straight away.
    Fixtures()
    {
        // Seven entries, two of them blank on purpose: the placeholder of spaces and the empty
        // "Watch" must both fall back to English. The spaces around "Catégorie" show whether
        // stored text is trimmed.
        write("fr", R"({"entrySchemas.edit-valuable.title": "Objet de valeur",
                        "entrySchemas.edit-valuable.fields.itemName.label": "Nom de l'objet",
                        "entrySchemas.edit-valuable.fields.itemName.placeholder": "   ",
                        "entrySchemas.edit-valuable.fields.category.label": "  Catégorie ",
                        "entryGroups.Item": "Objet",
                        "entryOptions.Destroy": "Détruire",
                        "entryOptions.Watch": ""})");
        // Holds one usable string beside a number, to show that one wrong value rejects the whole
        // file and not just its own entry.
        write("de", R"({"entrySchemas.edit-valuable.title": "Wertgegenstand", "entryOptions.Share": 3})");
        // Cut off after a comma, so the JSON does not parse.
        write("xx", R"({"entrySchemas.edit-valuable.title": "Broken",)");
        // Valid JSON, but an array where an object is expected.
        write("yy", R"(["entrySchemas.edit-valuable.title"])");
    }
    // Writes the text to "schema_<code>.json", the file name the loader looks for; "fr" becomes
    // "schema_fr.json". A file already there is replaced.
    void write(const char* code, const char* json)
    {
        QFile file(dir.filePath(QStringLiteral("schema_%1.json").arg(QLatin1String(code))));
        // Throws because the constructor calls this, and the fatal assertions of GoogleTest cannot
        // be used in a constructor. The file is flushed and closed when it goes out of scope.
        if (!file.open(QIODevice::WriteOnly) || file.write(json) < 0)
            throw std::runtime_error("cannot write fixture");
    }
    QString path() const { return dir.path(); }

    // Deletes the folder with its files on destruction, so a test must keep its Fixtures object
    // alive until it has loaded what it needs.
    QTemporaryDir dir;
};

EntrySchemaPtr valuable() { return schemaBySlug(QStringLiteral("edit-valuable")); }

// Builds a small wizard that covers the cases localising has to tell apart: a step without
// categories, a field with options and a placeholder, and a field with neither but with a
// condition.
WizardConfigPtr sampleWizard()
{
    WizardField kind{QStringLiteral("kind"), QStringLiteral("Kind"), WizardFieldType::select, true,
                     {QStringLiteral("LLC"), QStringLiteral("Sole trader")}, {}, QStringLiteral("Pick one"), std::nullopt};
    // Shown when "kind" has the value "LLC". The condition names a field key and an option value,
    // neither of which is a text to translate.
    WizardField note{QStringLiteral("note"), QStringLiteral("Note"), WizardFieldType::text, false, {}, {}, std::nullopt,
                     WizardShowIf{QStringLiteral("kind"), QStringLiteral("LLC")}};
    WizardCategory owners{QStringLiteral("owners"), QStringLiteral("Owners"), QStringLiteral("people"),
                          WizardOptionality::required_, {kind, note}, QStringLiteral("Who owns it"),
                          QStringLiteral("Add owner"), QStringLiteral("Owner")};
    WizardStepDef one{1, QStringLiteral("Basics"), QStringLiteral("Basics"), QStringLiteral("Start here."), {}};
    WizardStepDef two{2, QStringLiteral("Ownership"), QStringLiteral("Who owns what"), QStringLiteral("Owners."), {owners}};
    return std::make_shared<const WizardConfig>(WizardConfig{QStringLiteral("business-overview"),
                                                             QStringLiteral("Business overview"), QStringLiteral("store"),
                                                             QStringLiteral("business-overview"), {one, two}});
}

} // namespace

TEST(SchemaI18nKeys, FormTheDottedKeys)
{
    // Group and option texts enter the key as they are, with spaces, "&" and "/" unescaped. Step
    // numbers follow an "s" without padding, so step 10 gives "s10", and a wizard whose slug is
    // itself "s" still gets a separate step part, as in "s.s2".
    const std::pair<QString, const char*> cases[] = {
        {entryConfigKey("edit-vehicle", "title"), "entrySchemas.edit-vehicle.title"},
        {entryFieldKey("edit-vehicle", "vin", "helpText"), "entrySchemas.edit-vehicle.fields.vin.helpText"},
        {entryGroupKey("Notes & delivery"), "entryGroups.Notes & delivery"},
        {entryOptionKey("Wine / spirits"), "entryOptions.Wine / spirits"},
        {wizardConfigKey("hr", "label"), "wizardSchema.hr.label"},
        {wizardStepKey("s", 2, "title"), "wizardSchema.s.s2.title"},
        {wizardStepKey("legal", 10, "sectionDescription"), "wizardSchema.legal.s10.sectionDescription"},
        {wizardCategoryKey("hr", 1, "staff", "addButtonLabel"), "wizardSchema.hr.s1.staff.addButtonLabel"},
        {wizardFieldKey("hr", 3, "staff", "role", "placeholder"), "wizardSchema.hr.s3.staff.fields.role.placeholder"},
        {wizardOptionKey("Sole trader"), "wizardOptions.Sole trader"},
    };
    for (const auto& [key, expected] : cases)
        EXPECT_EQ(key, QString::fromUtf8(expected));
}

TEST(SchemaI18nFile, ReadsOnlyObjectsOfStrings)
{
    Fixtures fixtures;
    const SchemaI18n fr = loadSchemaI18n(QStringLiteral("fr"), fixtures.path());
    // The two blank entries are counted too: the loader keeps them, and it is tr() that passes
    // over them later.
    EXPECT_EQ(fr.strings().size(), 7);
    EXPECT_TRUE(loadSchemaI18n(QStringLiteral("de"), fixtures.path()).isEmpty()) << "a number spoils the file";
    EXPECT_TRUE(loadSchemaI18n(QStringLiteral("xx"), fixtures.path()).isEmpty()) << "malformed JSON";
    EXPECT_TRUE(loadSchemaI18n(QStringLiteral("yy"), fixtures.path()).isEmpty()) << "not an object";
    EXPECT_TRUE(loadSchemaI18n(QStringLiteral("pt"), fixtures.path()).isEmpty()) << "no such file";
    // The language code becomes part of a file name, so one with path characters must give an
    // empty overlay even though "fr" itself loads from this folder.
    EXPECT_TRUE(loadSchemaI18n(QStringLiteral("../fr"), fixtures.path()).isEmpty()) << "not a plain tag";
    EXPECT_TRUE(loadSchemaI18n(QStringLiteral(""), fixtures.path()).isEmpty());
}

TEST(SchemaI18nFile, EnglishReadsNothing)
{
    Fixtures fixtures;
    // With a well-formed English file in place, an empty result shows that the file is ignored and
    // not merely absent.
    fixtures.write("en", R"({"entrySchemas.edit-valuable.title": "Changed"})");
    EXPECT_TRUE(loadSchemaI18n(QStringLiteral("en"), fixtures.path()).isEmpty());
}

TEST(SchemaI18nTr, FallsBackOnMissingOrBlank)
{
    const SchemaI18n i18n({{"a", "  Texte "}, {"b", "   "}, {"c", ""}});
    // Trimming serves only to decide whether a text is blank; the text itself comes back with its
    // spaces.
    EXPECT_EQ(i18n.tr("a", "A"), QStringLiteral("  Texte "));
    EXPECT_EQ(i18n.tr("b", "B"), QStringLiteral("B"));
    EXPECT_EQ(i18n.tr("c", "C"), QStringLiteral("C"));
    EXPECT_EQ(i18n.tr("d", "D"), QStringLiteral("D"));
}

TEST(LocalizeEntrySchema, EmptyOverlayGivesTheSameObject)
{
    const EntrySchemaPtr schema = valuable();
    const EntrySchemaPtr localized = localizeEntrySchema(schema, SchemaI18n());
    // Compares addresses, not contents: with nothing to translate no copy is made.
    EXPECT_EQ(localized.get(), schema.get());
    // Without an overlay the label list stays empty instead of repeating the options, so code that
    // reads it by index has to allow for that.
    EXPECT_TRUE(localized->field(QStringLiteral("category"))->optionLabels.isEmpty());
}

TEST(LocalizeEntrySchema, TranslatesTextsAndKeepsValues)
{
    Fixtures fixtures;
    const SchemaI18n fr = loadSchemaI18n(QStringLiteral("fr"), fixtures.path());
    const EntrySchemaPtr schema = valuable();
    const EntrySchemaPtr localized = localizeEntrySchema(schema, fr);
    // A translated schema must be a new object, because the original is shared with other users of
    // the catalogue.
    ASSERT_NE(localized.get(), schema.get());

    EXPECT_EQ(localized->title, QStringLiteral("Objet de valeur"));
    // The French fixture has no subtitle key, so the English text stays.
    EXPECT_EQ(localized->subtitle, schema->subtitle);
    EXPECT_EQ(localized->slug, schema->slug);
    EXPECT_EQ(localized->titleFieldKey, schema->titleFieldKey);
    // The fixture translates "Item" alone, so the first group changes and the second keeps its
    // English name.
    EXPECT_EQ(localized->groups.first(), QStringLiteral("Objet"));
    EXPECT_EQ(localized->groups.at(1), schema->groups.at(1));

    const FieldDef* name = localized->field(QStringLiteral("itemName"));
    EXPECT_EQ(name->label, QStringLiteral("Nom de l'objet"));
    EXPECT_EQ(name->placeholder, schema->field(QStringLiteral("itemName"))->placeholder) << "blank keeps English";
    // A field names its group by text. It must receive the same translation as the schema's group
    // list, or the field would no longer match its group.
    EXPECT_EQ(name->group, QStringLiteral("Objet"));
    // An absent help text stays absent and does not turn into an empty string.
    EXPECT_FALSE(name->helpText.has_value());

    const FieldDef* category = localized->field(QStringLiteral("category"));
    EXPECT_EQ(category->label, QStringLiteral("  Catégorie ")) << "stored text is used untrimmed";
    EXPECT_EQ(category->options, schema->field(QStringLiteral("category"))->options);
    // Fatal, since the index below would be out of range if the labels were missing.
    ASSERT_EQ(category->optionLabels.size(), category->options.size());
    EXPECT_EQ(category->optionLabels.at(1), QStringLiteral("Watch")) << "empty translation keeps the option";

    const FieldDef* delivery = localized->field(QStringLiteral("deliveryPreference"));
    // The value and its label share index 2: "Destroy" is what gets stored, "Détruire" what is
    // shown.
    EXPECT_EQ(delivery->options.at(2), QStringLiteral("Destroy"));
    EXPECT_EQ(delivery->optionLabels.at(2), QStringLiteral("Détruire"));
    EXPECT_EQ(delivery->optionLabel(2), QStringLiteral("Détruire"));

    // Everything but the texts is unchanged.
    for (qsizetype i = 0; i < schema->fields.size(); ++i) {
        // Starts from the original field and takes over just the five members that may be
        // translated. A difference in any other compared member, such as the key, type or options,
        // then fails the comparison.
        FieldDef expected = schema->fields.at(i);
        const FieldDef& actual = localized->fields.at(i);
        expected.label = actual.label;
        expected.placeholder = actual.placeholder;
        expected.helpText = actual.helpText;
        expected.group = actual.group;
        expected.optionLabels = actual.optionLabels;
        EXPECT_EQ(actual, expected) << actual.key.toStdString();
    }
}

TEST(LocalizeEntrySchema, KeepsReferencesAndLocalizesChildren)
{
    const EntrySchemaPtr memory = schemaBySlug(QStringLiteral("edit-memory-entry"));
    // Built directly from pairs, without a file. It serves both halves of the test: the schema
    // from the catalogue and the handmade "x" below.
    const SchemaI18n i18n({{"entrySchemas.edit-memory-entry.fields.peopleInvolvedRefs.label", "Personnes (liées)"},
                           {"entrySchemas.x.fields.street.label", "Rue"}});
    const EntrySchemaPtr localized = localizeEntrySchema(memory, i18n);
    const FieldDef* refs = localized->field(QStringLiteral("peopleInvolvedRefs"));
    EXPECT_EQ(refs->label, QStringLiteral("Personnes (liées)"));
    // The section a reference field points to is an identifier and must survive translation
    // unchanged.
    EXPECT_EQ(refs->refSectionId, QStringLiteral("family-beneficiaries"));
    EXPECT_EQ(refs->type, FieldType::entryRefs);

    FieldDef street;
    street.key = QStringLiteral("street");
    street.label = QStringLiteral("Street");
    FieldDef address;
    address.key = QStringLiteral("address");
    address.label = QStringLiteral("Address");
    address.type = FieldType::nestedObject;
    // The child's text is looked up under the slug and its own key,
    // "entrySchemas.x.fields.street.label"; the parent key "address" does not appear in it.
    address.children = {street};
    const auto nested = std::make_shared<const EntrySchema>(
        EntrySchema{QStringLiteral("x"), QStringLiteral("X"), QStringLiteral("S"), QStringLiteral("s"),
                    QStringLiteral("address"), {}, {address}});
    EXPECT_EQ(localizeEntrySchema(nested, i18n)->fields.first().children.first().label, QStringLiteral("Rue"));
}

TEST(LocalizeWizard, TranslatesEveryLevelAndKeepsValues)
{
    const WizardConfigPtr wizard = sampleWizard();
    EXPECT_EQ(localizeWizard(wizard, SchemaI18n()).get(), wizard.get());

    // Leaves gaps on purpose: the section title, description and item label of the owners step,
    // and the option "LLC", have no entry and must fall back. The title of step 1 is a single
    // space, which counts as blank.
    const SchemaI18n i18n({
        {"wizardSchema.business-overview.label", "Aperçu de l'entreprise"},
        {"wizardSchema.business-overview.s2.title", "Propriété"},
        {"wizardSchema.business-overview.s2.sectionDescription", "Les associés."},
        {"wizardSchema.business-overview.s2.owners.title", "Associés"},
        {"wizardSchema.business-overview.s2.owners.addButtonLabel", "Ajouter un associé"},
        {"wizardSchema.business-overview.s2.owners.fields.kind.label", "Forme"},
        {"wizardSchema.business-overview.s2.owners.fields.kind.placeholder", "Choisissez"},
        {"wizardOptions.Sole trader", "Entrepreneur individuel"},
        {"wizardSchema.business-overview.s1.title", " "},
    });
    const WizardConfigPtr localized = localizeWizard(wizard, i18n);
    EXPECT_EQ(localized->title, QStringLiteral("Aperçu de l'entreprise"));
    EXPECT_EQ(localized->slug, wizard->slug);
    EXPECT_EQ(localized->icon, wizard->icon);
    EXPECT_EQ(localized->sectionKey, wizard->sectionKey);
    EXPECT_EQ(localized->steps.at(0).title, QStringLiteral("Basics"));
    const WizardStepDef& step = localized->steps.at(1);
    // The number is part of the translation keys, and must come through unchanged.
    EXPECT_EQ(step.number, 2);
    EXPECT_EQ(step.title, QStringLiteral("Propriété"));
    EXPECT_EQ(step.sectionTitle, QStringLiteral("Who owns what"));
    EXPECT_EQ(step.sectionDescription, QStringLiteral("Les associés."));
    const WizardCategory& category = step.categories.first();
    EXPECT_EQ(category.title, QStringLiteral("Associés"));
    // An optional equals a plain string only when it holds a value, so this also checks that the
    // description is still present.
    EXPECT_EQ(category.description, QStringLiteral("Who owns it"));
    EXPECT_EQ(category.addButtonLabel, QStringLiteral("Ajouter un associé"));
    EXPECT_EQ(category.itemLabel, QStringLiteral("Owner"));
    EXPECT_EQ(category.optionality, WizardOptionality::required_);
    const WizardField& kind = category.fields.first();
    EXPECT_EQ(kind.label, QStringLiteral("Forme"));
    EXPECT_EQ(kind.placeholder, QStringLiteral("Choisissez"));
    // The extra parentheses are needed because the preprocessor would take the comma inside the
    // braces as separating macro arguments.
    EXPECT_EQ(kind.options, (QStringList{"LLC", "Sole trader"}));
    // "LLC" has no translation and stands in for itself, which keeps the labels in step with the
    // options.
    EXPECT_EQ(kind.optionLabels, (QStringList{"LLC", "Entrepreneur individuel"}));
    const WizardField& note = category.fields.at(1);
    EXPECT_EQ(note.showIf, (WizardShowIf{QStringLiteral("kind"), QStringLiteral("LLC")}));
    EXPECT_FALSE(note.placeholder.has_value());
    // A field without options gets no labels, even when the overlay is not empty.
    EXPECT_TRUE(note.optionLabels.isEmpty());
}

TEST(SchemaCatalog, FollowsTheLanguageShownNotTheStoredSetting)
{
    // A page opened at "/ar/..." while the setting still says French.
    test::TestScope t({{PrefKeys::locale, PreferenceStore::Value(QStringLiteral("fr"))}});
    // A reference to the scope's own catalogue, so the language changes below reach this same
    // object.
    SchemaCatalog& catalog = t.scope->schemaCatalog();
    // The starting language is taken from the localisation object, whatever the stored preference
    // says.
    EXPECT_EQ(catalog.locale(), t.scope->l10n().locale());

    // Attached before the first switch so that no signal is missed. The counts are read without
    // running an event loop, so the catalogue has to emit during setLocale().
    QSignalSpy changed(&catalog, &SchemaCatalog::changed);
    t.scope->l10n().setLocale(QStringLiteral("ar"));
    EXPECT_EQ(changed.count(), 1);
    // The fallback is an empty string, so a missing translation would fail the comparison instead
    // of passing with a default. No folder is given here, so the text comes from the application's
    // own files and not from Fixtures.
    EXPECT_EQ(catalog.value().tr(entryConfigKey(QStringLiteral("edit-vehicle"), QStringLiteral("title")), QString()),
              QStringLiteral("مركبة"));

    t.scope->l10n().setLocale(QStringLiteral("fr"));
    EXPECT_EQ(catalog.value().tr(entryOptionKey(QStringLiteral("Destroy")), QString()), QStringLiteral("Détruire"));

    t.scope->l10n().setLocale(QStringLiteral("en"));
    // One signal for each real change: Arabic, French, English. Switching to English counts as
    // well, although it leaves the overlay empty.
    EXPECT_EQ(changed.count(), 3);
    EXPECT_TRUE(catalog.value().isEmpty());
    // English is already shown, so this must not emit; nor must the unsupported code after it,
    // which leaves the count at 3.
    t.scope->l10n().setLocale(QStringLiteral("en"));
    t.scope->l10n().setLocale(QStringLiteral("de")); // not a language of the application: ignored
    EXPECT_EQ(changed.count(), 3) << "the same language reads nothing again";
}
