/*
 * Translates field types to wire names and back through two parallel tables, and looks up option
 * labels and fields within a schema.
 */
#include "vaultdata/entry_schema.h"

namespace tav {

namespace {
// Indexed by the enum's numeric value, so the order must follow FieldType: checkbox is 9 and reads
// entry 9.
constexpr std::array<const char*, kFieldTypeCount> kFieldTypeNames = {
    "text", "textarea", "number", "date", "email", "phone", "select",
    "multiselect", "radio", "checkbox", "nestedObject", "array", "attachment", "entryRefs",
};
constexpr std::array<FieldType, kFieldTypeCount> kFieldTypes = {
    FieldType::text,     FieldType::textarea,     FieldType::number,     FieldType::date,
    FieldType::email,    FieldType::phone,        FieldType::select,     FieldType::multiselect,
    FieldType::radio,    FieldType::checkbox,     FieldType::nestedObject, FieldType::array,
    FieldType::attachment, FieldType::entryRefs,
};
} // namespace

QString fieldTypeName(FieldType type) { return QLatin1String(kFieldTypeNames[std::size_t(type)]); }

std::optional<FieldType> fieldTypeFromName(const QString& name)
{
    for (std::size_t i = 0; i < kFieldTypeNames.size(); ++i)
        if (name == QLatin1String(kFieldTypeNames[i]))
            return kFieldTypes[i];
    return std::nullopt;
}

const std::array<FieldType, kFieldTypeCount>& allFieldTypes() { return kFieldTypes; }

QString FieldDef::optionLabel(qsizetype i) const
{
    if (i < optionLabels.size())
        return optionLabels.at(i);
    // Reached per index when labels run short: with one label and three options, option 2 shows
    // its own text. Past both lists, value() gives an empty string.
    return options.value(i);
}

// Searches top-level fields only, not their children. The pointer is into `fields`, so changing
// that list can invalidate it.
const FieldDef* EntrySchema::field(const QString& key) const
{
    for (const FieldDef& f : fields)
        if (f.key == key)
            return &f;
    return nullptr;
}

} // namespace tav
