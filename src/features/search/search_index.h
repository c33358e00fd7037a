#pragma once

#include "features/pellory/wizard_catalogue.h"
#include "features/search/search_engine.h"
#include "vaultdata/entry_schemas.h"

#include <QList>
#include <QString>

#include <functional>

namespace tav {

class AppLocalizations;
class SchemaI18n;

// The translated words the index builder puts into items.
struct SearchIndexLabels {
    QString personalVault; // first breadcrumb entry of personal places
    QString businessVault; // first breadcrumb entry of business places
    std::function<QString(int number)> stepLabel;
    QString openCard;
    QString openCategory;
    QString openWizard;
    QString openStep;
    QString openForm;
    QString jumpToField;
};

// The labels of one language's message set.
SearchIndexLabels searchIndexLabels(const AppLocalizations& messages);

// The catalogues an index is built from: the application's unless given.
struct SearchIndexSources {
    QList<EntrySchemaPtr> schemas = entrySchemas();
    QList<WizardConfigPtr> wizards = pelloryWizards();
};

using SectionTextFn = std::function<QString(const VaultSection& section, const QString& catalogueText)>;

// The searchable places: the dashboard cards of the eight personal sections in
// catalogue order, then each personal entry type followed by its fields, then
// each business wizard followed by its steps, each step by its categories and
// each category by its fields (not the recipient field). Every item gets its
// alias words (choice texts, a section's example items and the fixed alias
// table).
QList<SearchableItem> buildSearchIndex(const SchemaI18n& i18n, const SearchIndexLabels& labels,
                                       const SectionTextFn& sectionDescription, const SectionTextFn& sectionTitle,
                                       const SearchIndexSources& sources = {});

// The index for one language: the section texts and labels of that language's
// message set over the given overlay.
QList<SearchableItem> buildSearchIndexForLocale(const QString& locale, const SchemaI18n& i18n,
                                                const SearchIndexSources& sources = {});

} // namespace tav
