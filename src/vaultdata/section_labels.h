#pragma once

#include <QString>

#include <optional>
#include <span>

namespace tav {

class AppLocalizations;

// The column of the fixed label tables a message set reads: French, Spanish
// and English by name, every other set the Arabic one.
enum class SectionLabelColumn { english, french, spanish, arabic };
SectionLabelColumn sectionLabelColumn(const AppLocalizations& messages);

// One row of a fixed label table: the section id and its text in each column.
struct SectionLabelRow {
    const char16_t* id;
    const char16_t* en;
    const char16_t* fr;
    const char16_t* es;
    const char16_t* ar;
};
// The text of the row for `id` in that column; none when no row has the id.
std::optional<QString> sectionLabelFromTable(std::span<const SectionLabelRow> table, SectionLabelColumn column,
                                             const QString& id);

// The display name of a section: the business label for a business id, the
// personal label for a catalogue id, the identity page's title for the
// owner's identity, the id itself for any other.
QString sectionFullLabel(const AppLocalizations& messages, const QString& sectionId);
// The one-line description of a section; "" for an id outside both catalogues.
QString sectionDescriptor(const AppLocalizations& messages, const QString& sectionId);

} // namespace tav
