/*
 * Builds a translated copy of an entry schema and leaves the shared original untouched. The
 * schema's own texts are looked up by slug, then each field goes through localizeField, which
 * recurses into child fields under the same slug. Group names pass through one helper in both
 * places, so a field's group still matches an entry of the schema's group list.
 */
#include "vaultdata/entry_schema_i18n.h"

namespace tav {

namespace {

QString trGroup(const SchemaI18n& i18n, const QString& group) { return i18n.tr(entryGroupKey(group), group); }

FieldDef localizeField(const FieldDef& field, const QString& slug, const SchemaI18n& i18n)
{
    FieldDef copy = field;
    copy.label = i18n.tr(entryFieldKey(slug, field.key, QStringLiteral("label")), field.label);
    copy.placeholder = i18n.trOptional(entryFieldKey(slug, field.key, QStringLiteral("placeholder")), field.placeholder);
    copy.helpText = i18n.trOptional(entryFieldKey(slug, field.key, QStringLiteral("helpText")), field.helpText);
    if (field.group)
        copy.group = trGroup(i18n, *field.group);
    // Rebuilt from the options so that labels line up index for index with the stored values;
    // labels already present would shift them.
    copy.optionLabels.clear();
    for (const QString& option : field.options)
        copy.optionLabels.append(i18n.tr(entryOptionKey(option), option));
    for (FieldDef& child : copy.children)
        child = localizeField(child, slug, i18n);
    return copy;
}

} // namespace

EntrySchemaPtr localizeEntrySchema(const EntrySchemaPtr& schema, const SchemaI18n& i18n)
{
    if (!schema || i18n.isEmpty())
        return schema;
    EntrySchema copy = *schema;
    copy.title = i18n.tr(entryConfigKey(schema->slug, QStringLiteral("title")), schema->title);
    copy.subtitle = i18n.tr(entryConfigKey(schema->slug, QStringLiteral("subtitle")), schema->subtitle);
    for (QString& group : copy.groups)
        group = trGroup(i18n, group);
    for (FieldDef& field : copy.fields)
        field = localizeField(field, schema->slug, i18n);
    return std::make_shared<const EntrySchema>(std::move(copy));
}

} // namespace tav
