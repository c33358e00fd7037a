#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <memory>
#include <optional>

namespace tav {

// The kinds of input of a schema field. The index is used by the editor's
// validation and the name is the wire name; neither may change.
enum class FieldType {
    text,
    textarea,
    number,
    date,
    email,
    phone,
    select,
    multiselect,
    radio,
    checkbox,
    nestedObject,
    array,
    attachment,
    entryRefs,
};

inline constexpr int kFieldTypeCount = 14;

// The wire name of a field type ("text", "nestedObject", ...).
QString fieldTypeName(FieldType type);
// The field type of a wire name, exact match; nothing for any other text.
std::optional<FieldType> fieldTypeFromName(const QString& name);
// Every field type in index order.
const std::array<FieldType, kFieldTypeCount>& allFieldTypes();

// Shows a field, and validates it, only while another field of the same schema
// holds exactly `equals` (a field without a value holds "").
struct ShowIf {
    QString field;
    QString equals;

    friend bool operator==(const ShowIf&, const ShowIf&) = default;
};

// One field of an entry schema.
struct FieldDef {
    QString key;
    QString label;
    FieldType type = FieldType::text;
    std::optional<QString> placeholder;
    bool required = false;
    // The values a select, multiselect or radio field may take; the stored value
    // is the option text itself.
    QStringList options;
    std::optional<QString> helpText;
    // Display labels parallel to `options`, filled only by the translation
    // overlay; empty in the catalogue.
    QStringList optionLabels;
    std::optional<QString> group;
    std::optional<ShowIf> showIf;
    bool sensitive = false;
    std::optional<int> min;
    std::optional<int> max;
    std::optional<QString> suffix;
    QList<FieldDef> children;
    // Accepted file types of an attachment field: comma-separated MIME patterns.
    std::optional<QString> accept;
    bool multiple = true;
    int maxSizeMb = 50;
    // For an entryRefs field: the section whose records may be referenced.
    std::optional<QString> refSectionId;

    // The label of option i: its display label when the overlay gave one, else
    // the option text.
    QString optionLabel(qsizetype i) const;
    // Whether the field is shown for the given value of its condition's field
    // ("" when that field has no value).
    bool isShownFor(const QString& controllingValue) const { return !showIf || showIf->equals == controllingValue; }

    friend bool operator==(const FieldDef&, const FieldDef&) = default;
};

// The form of one kind of entry.
struct EntrySchema {
    QString slug;
    QString title;
    QString subtitle;
    QString sectionId;      // the section its entries are created in
    QString titleFieldKey;  // the field whose value becomes the entry's title
    QStringList groups;     // group headings in display order
    QList<FieldDef> fields; // in display order

    // The field with that key, or null.
    const FieldDef* field(const QString& key) const;

    friend bool operator==(const EntrySchema&, const EntrySchema&) = default;
};

using EntrySchemaPtr = std::shared_ptr<const EntrySchema>;

} // namespace tav
