#pragma once

#include "features/search/search_engine.h"

#include <QList>
#include <QString>

#include <functional>

namespace tav {

class SchemaI18n;
struct VaultSection;

// The translated words the index builder puts into items.
struct SearchIndexLabels {
    QString personalVault;
    QString openCard;
    QString openForm;
    QString jumpToField;
};

using SectionTextFn = std::function<QString(const VaultSection& section, const QString& catalogueText)>;

// The searchable places of the personal vault: the dashboard cards of the
// eight sections in catalogue order, then each entry type followed by its
// fields. Every item gets its alias words (choice texts, a section's example
// items and the fixed alias table).
QList<SearchableItem> buildSearchIndex(const SchemaI18n& i18n, const SearchIndexLabels& labels,
                                       const SectionTextFn& sectionDescription, const SectionTextFn& sectionTitle);

// The index for one language: the section texts and labels of that language's
// message set over the given overlay.
QList<SearchableItem> buildSearchIndexForLocale(const QString& locale, const SchemaI18n& i18n);

} // namespace tav
