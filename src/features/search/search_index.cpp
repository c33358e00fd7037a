/*
 * Builds the flat list of places that a search can find, in one language, from the vault sections,
 * the entry schemas and the wizards. buildSearchIndexForLocale chooses the message set and passes
 * its labels and section texts to buildSearchIndex, which emits the cards, the entry types with
 * their fields, and then the wizards through appendWizard. Extra search words come from choice
 * texts, example items and a fixed alias table that is inverted once per build. Alias ids are
 * composed again at each lookup from slugs, step numbers and keys, so renaming one of those in a
 * catalogue drops its aliases without an error.
 */
#include "features/search/search_index.h"

#include "features/pellory/wizard_i18n.h"
#include "l10n/app_localizations.h"
#include "l10n/schema_i18n.h"
#include "navigation/routes.h"
#include "vaultdata/entry_schema_i18n.h"
#include "vaultdata/entry_schemas.h"
#include "vaultdata/section_labels.h"

#include <QHash>

#include <stdexcept>
#include <vector>

namespace tav {

namespace {

// Words that name a place without appearing in its texts, with the places
// ("kind:key") they lead to.
struct AliasRow {
    // Each word of a row applies to each of its ids: the first row, with 3 words and 3 ids, yields
    // 9 pairs.
    std::vector<const char16_t*> words;
    // The pointers refer to string literals, so a row owns no text.
    std::vector<const char16_t*> ids;
};

// The table is built on the first call and lives until the program ends, so the returned reference
// stays valid for callers.
const QList<AliasRow>& aliasTable()
{
    // An id must spell exactly what the lookups compose: wizard-category:digital:s4:cryptoTreasury
    // is the slug digital, step number 4 and the category key cryptoTreasury. A place may stand in
    // several rows and collects the words of them all.
    static const QList<AliasRow> table = {
        {{u"bitcoin", u"btc", u"cryptocurrency"},
         {u"wizard-category:digital:s4:cryptoTreasury", u"wizard-category:financial:s5:crypto",
          u"dashboard-card:assets"}},
        {{u"ethereum"},
         {u"wizard-category:digital:s4:cryptoTreasury", u"wizard-category:digital:s4:smartContractAuthority",
          u"wizard-category:financial:s5:crypto", u"dashboard-card:assets"}},
        {{u"eth"},
         {u"wizard-category:digital:s4:cryptoTreasury", u"wizard-category:digital:s4:smartContractAuthority",
          u"wizard-category:financial:s5:crypto"}},
        {{u"crypto", u"wallet"},
         {u"wizard-category:digital:s4:cryptoTreasury", u"wizard-category:financial:s5:crypto",
          u"dashboard-card:assets", u"personal-entry-type:edit-asset-entry"}},
        {{u"hardware wallet", u"ledger", u"trezor", u"seed phrase", u"recovery phrase", u"private key", u"public key"},
         {u"wizard-category:digital:s4:cryptoTreasury", u"personal-entry-type:edit-asset-entry"}},
        {{u"exchange", u"coinbase", u"binance", u"stablecoin", u"usdc", u"usdt"},
         {u"wizard-category:financial:s5:crypto", u"wizard-category:digital:s4:cryptoTreasury"}},
        {{u"kraken"}, {u"wizard-category:financial:s5:crypto"}},
        {{u"nft", u"defi"},
         {u"wizard-category:digital:s4:smartContractAuthority", u"wizard-category:digital:s4:cryptoTreasury",
          u"personal-entry-type:edit-asset-entry", u"dashboard-card:assets"}},
        {{u"multi-sig", u"multisig", u"multi sig", u"hot wallet", u"paper wallet", u"fireblocks", u"gnosis safe",
          u"shamir"},
         {u"wizard-category:digital:s4:cryptoTreasury"}},
        {{u"smart contract", u"oracle", u"governance", u"dao", u"on-chain", u"on chain"},
         {u"wizard-category:digital:s4:smartContractAuthority"}},
        {{u"treasury"},
         {u"wizard-category:digital:s4:cryptoTreasury", u"wizard-category:financial:s7:treasuryAndHedging",
          u"dashboard-card:financial"}},
        {{u"custody", u"custodial", u"cold storage"},
         {u"wizard-category:digital:s4:cryptoTreasury", u"wizard-category:financial:s5:crypto"}},
        {{u"fasb", u"asu 2023-08", u"asu 2023 08", u"fair value"},
         {u"wizard-category:financial:s7:saleReadyFinancials"}},
        {{u"prime broker"}, {u"wizard-category:financial:s7:treasuryAndHedging"}},
        {{u"ai agent", u"ai agents", u"custom gpt", u"model weights"}, {u"wizard-category:digital:s4:aiAgentEstate"}},
        {{u"llm api", u"openai key", u"anthropic key", u"claude api", u"gpt key"},
         {u"wizard-category:digital:s4:apiKeyRegistry"}},
        {{u"voice clone", u"voice clones", u"digital twin", u"digital twins", u"deepfake"},
         {u"wizard-category:digital:s4:voiceClonesDigitalTwins"}},
        {{u"embedding", u"embeddings", u"vector db", u"vector database", u"rag", u"pinecone", u"weaviate"},
         {u"wizard-category:digital:s4:vectorDatabases"}},
        {{u"aws root", u"gcp owner", u"azure tenant", u"kubernetes admin", u"github org owner", u"vercel team",
          u"cloudflare account", u"salesforce admin", u"hubspot owner", u"slack owner", u"notion workspace",
          u"linear admin", u"intercom owner"},
         {u"wizard-category:digital:s2:adminAccounts"}},
        {{u"terraform state", u"docker registry"}, {u"wizard-category:digital:s1:coreSystems"}},
        {{u"domain dns", u"registrar"}, {u"wizard-category:continuity:s1:domainAndDnsRecovery"}},
        {{u"break glass"}, {u"wizard-category:continuity:s1:breakGlassAccounts"}},
        {{u"password manager"}, {u"wizard-category:continuity:s1:passwordManagerSuccession"}},
        {{u"stripe account"},
         {u"wizard-category:financial:s1:paymentProcessors", u"wizard-category:digital:s2:adminAccounts"}},
        {{u"quickbooks owner"}, {u"wizard-category:financial:s2:accountingSystem"}},
        {{u"trust deed"}, {u"wizard-category:legal:s1:corporateDocuments", u"personal-entry-type:edit-legal-document"}},
        {{u"holographic will", u"professio juris"}, {u"personal-entry-type:edit-legal-document"}},
        {{u"buy sell agreement", u"buy-sell", u"buy sell"}, {u"wizard-category:legal:s6:buySellAgreement"}},
        {{u"key person insurance"}, {u"wizard-category:financial:s6:keyPerson"}},
        {{u"succession plan"},
         {u"wizard-category:business-overview:s5:preferredPath", u"wizard-category:continuity:s5:transferIntent"}},
        {{u"shareholder agreement", u"voting trust"}, {u"wizard-category:legal:s6:ownershipAgreements"}},
        {{u"estate freeze"}, {u"wizard-category:business-overview:s5:preferredPath"}},
    };
    return table;
}

// Turns the table from words with places into places with words, so that each item needs one hash
// lookup instead of a scan. The words of a place keep table order:
// wizard-category:financial:s5:crypto starts with bitcoin, btc, cryptocurrency, ethereum, eth,
// crypto, wallet.
QHash<QString, QStringList> invertedAliases()
{
    QHash<QString, QStringList> out;
    for (const AliasRow& row : aliasTable())
        for (const char16_t* word : row.words)
            for (const char16_t* id : row.ids) {
                // The first mention of an id creates its empty list. The reference is used up
                // before the next insertion, which could move the hash's values.
                QStringList& words = out[QString::fromUtf16(id)];
                const QString w = QString::fromUtf16(word);
                // Two rows may give the same word to the same place; the check keeps it from being
                // listed twice.
                if (!words.contains(w))
                    words.append(w);
            }
    return out;
}

// Gives the short key that the table uses after "dashboard-card:", so the section
// SectionIds::assetsDigitalAccess is looked up as dashboard-card:assets.
QString cardKey(const QString& sectionId)
{
    static const QHash<QString, QString> keys = {
        {SectionIds::personalIdentification, QStringLiteral("personal")},
        {SectionIds::familyBeneficiaries, QStringLiteral("family")},
        {SectionIds::assetsDigitalAccess, QStringLiteral("assets")},
        {SectionIds::homePossessions, QStringLiteral("home")},
        {SectionIds::legalFinancialDocuments, QStringLiteral("legalDocs")},
        {SectionIds::memoriesPersonalNotes, QStringLiteral("memories")},
        {SectionIds::securityDelivery, QStringLiteral("delivery")},
        {SectionIds::toBeDestroyed, QStringLiteral("destroy")},
    };
    // A section without a short key is looked up under its own id.
    return keys.value(sectionId, sectionId);
}

// Decides whose options also become words of the enclosing entry type or category. The field's own
// item takes its options whatever its type, so a type added here widens the parent's matches only.
bool hasChoices(FieldType type) { return type == FieldType::select || type == FieldType::radio; }
bool hasChoices(WizardFieldType type) { return type == WizardFieldType::select || type == WizardFieldType::radio; }

// What a wizard is for, by slug; the same English text in every language.
QString wizardSubtitle(const QString& slug)
{
    // Keyed by slug, not by title, because titles arrive translated.
    static const QHash<QString, QString> subtitles = {
        {QStringLiteral("business-overview"),
         QStringLiteral(
             "Company basics, ownership, sales, dependencies, and what happens if something happens to you.")},
        {QStringLiteral("operations"),
         QStringLiteral("Daily operations, processes, suppliers, systems, communication, "
                        "physical operations, and successor instructions.")},
        {QStringLiteral("financial"),
         QStringLiteral("Bank accounts, accounting, financial snapshot, debt, assets, "
                        "insurance, and guidance contacts.")},
        {QStringLiteral("legal"),
         QStringLiteral("Counsel and corporate documents, licenses, key contracts, IP, "
                        "disputes, ownership and buy-sell, third-party agreements.")},
        {QStringLiteral("hr"),
         QStringLiteral("Team overview, employees, payroll and benefits, contracts and "
                        "policies, culture, and critical roles.")},
        {QStringLiteral("partners"),
         QStringLiteral("Suppliers, strategic partners, key contracts, risk, "
                        "communication, and transition guidance.")},
        {QStringLiteral("digital"),
         QStringLiteral("Core systems, admin access, storage and backups, digital assets, "
                        "AI estate, and crypto treasury.")},
        {QStringLiteral("continuity"),
         QStringLiteral("Immediate actions, stabilization, leadership delegation, 30-day "
                        "operations, sale and transfer, and final guidance.")},
        {QStringLiteral("destroy"),
         QStringLiteral("Sensitive notes, items and documents to destroy, communications, "
                        "and intellectual property.")},
    };
    // An unlisted slug gives an empty subtitle; the wizard is still indexed and can be found by
    // its title.
    return subtitles.value(slug);
}

// Walks the wizard depth first, so each step is directly followed by its categories and each
// category by its fields. The wizard passed in is the localized copy, and its slug and keys feed
// the routes, scroll targets and alias ids, so localizing must leave them unchanged for the
// lookups to match.
void appendWizard(QList<SearchableItem>& items, const WizardConfig& wizard, const SearchIndexLabels& labels,
                  const QHash<QString, QStringList>& aliases)
{
    const QString business = QStringLiteral("business");
    // The wizard as a whole has no page of its own here: its item leads to step 1, the same route
    // as the item of a step numbered 1.
    items.append(makeSearchableItem(SearchItemType::wizard, business, wizard.title, wizardSubtitle(wizard.slug),
                                    {labels.businessVault}, labels.openWizard,
                                    Routes::businessWizardStep(wizard.slug, 1),
                                    aliases.value(QStringLiteral("wizard:") + wizard.slug)));
    for (const WizardStepDef& step : wizard.steps) {
        // For the slug digital and step 4 this is "digital:s4"; the category and field ids below
        // extend it.
        const QString stepId = wizard.slug + QStringLiteral(":s") + QString::number(step.number);
        // The step, its categories and their fields share this route. Only the scroll target, a
        // category or field key, tells where on the page a hit lies.
        const QString route = Routes::businessWizardStep(wizard.slug, step.number);
        const QStringList breadcrumb{labels.businessVault, wizard.title, labels.stepLabel(step.number)};
        items.append(makeSearchableItem(SearchItemType::wizardStep, business, step.title, step.sectionDescription,
                                        breadcrumb, labels.openStep, route,
                                        aliases.value(QStringLiteral("wizard-step:") + stepId)));
        // The category takes on the choice texts of its fields, so a query for an option finds the
        // category as well as the field.
        for (const WizardCategory& category : step.categories) {
            const QString categoryId = stepId + u':' + category.key;
            QStringList words;
            for (const WizardField& field : category.fields)
                if (hasChoices(field.type))
                    words += field.options;
            words += aliases.value(QStringLiteral("wizard-category:") + categoryId);
            items.append(makeSearchableItem(SearchItemType::wizardCategory, business, category.title,
                                            category.description.value_or(QString()), breadcrumb, labels.openCategory,
                                            route, words, category.key));
            // The category's own item stops at the step, since its title already names it; a field
            // needs the extra entry to show where it belongs.
            const QStringList fieldBreadcrumb = breadcrumb + QStringList{category.title};
            for (const WizardField& field : category.fields) {
                // The picker gets no item of its own. It adds nothing to the category's words
                // either, because hasChoices is false for its type.
                if (field.type == WizardFieldType::beneficiaryPicker)
                    continue;
                items.append(makeSearchableItem(
                    SearchItemType::wizardField, business, field.label, category.title, fieldBreadcrumb,
                    labels.jumpToField, route,
                    field.options + aliases.value(QStringLiteral("wizard-field:") + categoryId + u':' + field.key),
                    field.key));
            }
        }
    }
}

} // namespace

// Inverts the aliases once and shares them among the three passes over sections, schemas and
// wizards. The description callback comes before the title callback although items take the title
// first; both have the same type, so swapping them would compile and exchange the two texts on the
// cards.
QList<SearchableItem> buildSearchIndex(const SchemaI18n& i18n, const SearchIndexLabels& labels,
                                       const SectionTextFn& sectionDescription, const SectionTextFn& sectionTitle,
                                       const SearchIndexSources& sources)
{
    const QHash<QString, QStringList> aliases = invertedAliases();
    const QString personal = QStringLiteral("personal");
    QList<SearchableItem> items;

    for (const VaultSection& section : vaultSections()) {
        const QStringList words =
            sectionPreviewItems(section.id) + aliases.value(QStringLiteral("dashboard-card:") + cardKey(section.id));
        // The catalogue's own text goes along as the second argument, so a callback without a
        // translation can return it.
        items.append(makeSearchableItem(SearchItemType::dashboardCard, personal, sectionTitle(section, section.title),
                                        sectionDescription(section, section.subtitle), {labels.personalVault},
                                        labels.openCard, Routes::vaultSection(section.id), words));
    }

    // Stands in for the group of a field that has none. It is translated once, ahead of the loop
    // over the schemas.
    const QString details = i18n.tr(entryGroupKey(QStringLiteral("Details")), QStringLiteral("Details"));
    for (const EntrySchemaPtr& catalogued : sources.schemas) {
        // The displayed texts come from the localized copy, while the alias ids below use the slug
        // of the catalogued schema and so do not depend on the translation.
        const EntrySchemaPtr schema = localizeEntrySchema(catalogued, i18n);
        const QString route = Routes::entryEditor(schema->sectionId, schema->slug);
        QStringList breadcrumb{labels.personalVault};
        // With no first group, or an empty one, the breadcrumb is just the vault, which avoids a
        // blank entry in the panel.
        if (!schema->groups.isEmpty() && !schema->groups.first().isEmpty())
            breadcrumb.append(schema->groups.first());
        QStringList typeWords;
        for (const FieldDef& field : schema->fields)
            if (hasChoices(field.type))
                typeWords += field.options;
        typeWords += aliases.value(QStringLiteral("personal-entry-type:") + catalogued->slug);
        items.append(makeSearchableItem(SearchItemType::personalEntryType, personal, schema->title, schema->subtitle,
                                        breadcrumb, labels.openForm, route, typeWords));

        // Unlike in the wizards, no field type is skipped here.
        for (const FieldDef& field : schema->fields) {
            const QString group = field.group ? *field.group : details;
            // Without a help text the subtitle names the place instead: a schema titled "Asset"
            // and a field without a group give "Asset - Details" in English. A help text that is
            // set but empty still wins.
            const QString subtitle = field.helpText ? *field.helpText : schema->title + QStringLiteral(" - ") + group;
            const QStringList words = field.options
                + aliases.value(QStringLiteral("wizard-field:personal:") + catalogued->slug + u':' + field.key);
            // Personal fields carry the type wizardField too, so only the scope tells them from
            // the fields of a business wizard.
            items.append(makeSearchableItem(SearchItemType::wizardField, personal, field.label, subtitle,
                                            {labels.personalVault, schema->title, group}, labels.jumpToField, route,
                                            words, field.key));
        }
    }

    // The localized copy is a temporary that lasts until the call returns; appendWizard must not
    // keep references into it.
    for (const WizardConfigPtr& wizard : sources.wizards)
        appendWizard(items, *localizeWizard(wizard, i18n), labels, aliases);
    return items;
}

// The result is filled by position, so the order must follow the members of SearchIndexLabels.
// Nearly all are strings, and two exchanged entries would compile and show the wrong label.
SearchIndexLabels searchIndexLabels(const AppLocalizations& messages)
{
    const auto text = [&messages](const char* key) { return messages.text(QString::fromLatin1(key)); };
    return {text("searchScopePersonal"),
            text("searchIndexBusinessVault"),
            [pattern = text("searchIndexStepLabel")](int number) {
                // The pattern was captured by value, so the stored function works on its own after
                // this call and does not reach back to the message set. It runs once per step
                // while the index is built.
                return substitute(pattern, {{QStringLiteral("number"), QString::number(number)}});
            },
            text("searchIndexOpenCard"),
            text("searchIndexOpenCategory"),
            text("searchIndexOpenWizard"),
            text("searchIndexOpenStep"),
            text("searchIndexOpenForm"),
            text("searchIndexJumpToField")};
}

// Only the message set falls back for an unknown language. The overlay is used as given, so schema
// and wizard texts still follow it even when the labels turn English.
QList<SearchableItem> buildSearchIndexForLocale(const QString& locale, const SchemaI18n& i18n,
                                                const SearchIndexSources& sources)
{
    // A pointer, because a reference could not be set inside the try block and used after it.
    const AppLocalizations* found = nullptr;
    try {
        found = &lookupAppLocalizations(locale);
    } catch (const std::invalid_argument&) {
        // Nothing catches a failure of this second lookup, so the English set has to exist.
        found = &lookupAppLocalizations(u"en");
    }
    const AppLocalizations& messages = *found;
    // The callbacks ignore the catalogue text and read the message set by section id. They hold it
    // by reference, which is enough because buildSearchIndex calls them only before it returns.
    return buildSearchIndex(
        i18n, searchIndexLabels(messages),
        [&messages](const VaultSection& s, const QString&) { return sectionDescriptor(messages, s.id); },
        [&messages](const VaultSection& s, const QString&) { return sectionFullLabel(messages, s.id); }, sources);
}

} // namespace tav
