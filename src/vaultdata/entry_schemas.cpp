/*
 * Turns the embedded JSON catalogue into immutable sections, keywords and entry schemas, and
 * answers lookups on them. Parsing is strict and stops at the first fault. Sections come first
 * because their ids are needed to check the schemas, and within a schema all fields are parsed
 * before checkSchema compares them with one another. The result lives in one static object that
 * the lookup functions share, so the references and pointers they return stay valid while the
 * program runs.
 */
#include "vaultdata/entry_schemas.h"

#include "vaultdata/catalogue_json.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>

namespace tav {

namespace {

using namespace catalogue_json;

// A namespace-scope QString is set up during static initialization, so the catalogue must not be
// requested from another file's static initializer, which could run earlier.
const QString kCatalogueResource = QStringLiteral(":/Testavia/vaultdata/entry_catalogue.json");

// Decides both which fields must list options and which controlling fields restrict a condition to
// those options, so a new choice type belongs here.
bool hasOptions(FieldType type)
{
    return type == FieldType::select || type == FieldType::multiselect || type == FieldType::radio;
}

// A key outside this set rejects the field, so a misspelt attribute fails instead of being
// ignored. A new attribute needs its name here as well as a line in parseField.
const QSet<QString> kFieldAttributes = {
    QStringLiteral("key"),      QStringLiteral("type"),   QStringLiteral("label"),       QStringLiteral("group"),
    QStringLiteral("placeholder"), QStringLiteral("helpText"), QStringLiteral("required"), QStringLiteral("sensitive"),
    QStringLiteral("options"),  QStringLiteral("showIf"), QStringLiteral("min"),         QStringLiteral("max"),
    QStringLiteral("suffix"),   QStringLiteral("accept"), QStringLiteral("multiple"),    QStringLiteral("maxSizeMb"),
    QStringLiteral("refSectionId"),
};

// Reads one field and checks what can be decided from it alone; whatever depends on other fields
// or on the sections waits for checkSchema. `where` only serves the error messages.
FieldDef parseField(const QJsonObject& json, const QString& where)
{
    requireKnownKeys(json, kFieldAttributes, where);
    FieldDef field;
    field.key = requireText(json, QStringLiteral("key"), where);
    // Once the key is known, messages can name the exact field, for example "schema wills.email".
    const QString at = where + QLatin1Char('.') + field.key;
    const auto type = fieldTypeFromName(requireText(json, QStringLiteral("type"), at));
    // fail has to throw, because the next step dereferences the optional.
    if (!type)
        fail(at, QStringLiteral("unknown field type \"%1\"").arg(json.value(QStringLiteral("type")).toString()));
    field.type = *type;
    field.label = requireText(json, QStringLiteral("label"), at);
    field.group = optionalText(json, QStringLiteral("group"), at);
    field.placeholder = optionalText(json, QStringLiteral("placeholder"), at);
    field.helpText = optionalText(json, QStringLiteral("helpText"), at);
    field.required = optionalBool(json, QStringLiteral("required"), false, at);
    field.sensitive = optionalBool(json, QStringLiteral("sensitive"), false, at);
    if (json.contains(QStringLiteral("options")))
        field.options = textList(json.value(QStringLiteral("options")), at + QStringLiteral(".options"), true);
    // The two sides must agree, which rejects two cases at once: a select without options (true
    // against false) and a number field with some (false against true).
    if (hasOptions(field.type) != !field.options.isEmpty())
        fail(at, QStringLiteral("options belong to select, multiselect and radio fields, which need them"));
    if (json.contains(QStringLiteral("showIf"))) {
        const QJsonObject showIf = requireObject(json.value(QStringLiteral("showIf")), at + QStringLiteral(".showIf"));
        requireKnownKeys(showIf, {QStringLiteral("field"), QStringLiteral("equals")}, at + QStringLiteral(".showIf"));
        // Only the text type is demanded here. Whether the value can occur depends on the
        // controlling field, which may come later in the list.
        const QJsonValue equals = showIf.value(QStringLiteral("equals"));
        if (!equals.isString())
            fail(at, QStringLiteral("showIf.equals must be a text"));
        field.showIf = ShowIf{requireText(showIf, QStringLiteral("field"), at + QStringLiteral(".showIf")),
                              equals.toString()};
    }
    field.min = optionalInt(json, QStringLiteral("min"), at);
    field.max = optionalInt(json, QStringLiteral("max"), at);
    field.suffix = optionalText(json, QStringLiteral("suffix"), at);
    // A bound of 0 counts too, because the test asks whether the optional holds a value. Equal
    // bounds pass, for example min 3 with max 3.
    if ((field.min || field.max) && field.type != FieldType::number)
        fail(at, QStringLiteral("bounds belong to number fields"));
    if (field.min && field.max && *field.min > *field.max)
        fail(at, QStringLiteral("min is above max"));
    field.accept = optionalText(json, QStringLiteral("accept"), at);
    field.multiple = optionalBool(json, QStringLiteral("multiple"), true, at);
    field.maxSizeMb = optionalInt(json, QStringLiteral("maxSizeMb"), at).value_or(50);
    // `multiple` and `maxSizeMb` get defaults for every kind of field, so their values don't show
    // whether the document set them. The JSON keys do: "multiple": true on a number field is
    // refused although it equals the default.
    const bool attachmentSettings = json.contains(QStringLiteral("accept")) || json.contains(QStringLiteral("multiple"))
        || json.contains(QStringLiteral("maxSizeMb"));
    if (attachmentSettings && field.type != FieldType::attachment)
        fail(at, QStringLiteral("file settings belong to attachment fields"));
    // The default of 50 passes, so this catches an explicit zero or negative size.
    if (field.maxSizeMb <= 0)
        fail(at, QStringLiteral("maxSizeMb must be positive"));
    field.refSectionId = optionalText(json, QStringLiteral("refSectionId"), at);
    if (field.refSectionId.has_value() != (field.type == FieldType::entryRefs))
        fail(at, QStringLiteral("entryRefs fields, and only they, name the section they refer to"));
    return field;
}

// Cross-references inside one schema and to the sections.
void checkSchema(const EntrySchema& schema, const QSet<QString>& sectionIds, const QString& where)
{
    // The identity profile is accepted by name because it is not one of the catalogue's sections.
    // A field's refSectionId gets no such exception below.
    if (!sectionIds.contains(schema.sectionId) && schema.sectionId != SectionIds::myIdentity)
        fail(where, QStringLiteral("unknown section \"%1\"").arg(schema.sectionId));
    // Duplicates are refused before any lookup by key, since a condition or the title key could
    // otherwise stand for two fields.
    QSet<QString> keys;
    for (const FieldDef& field : schema.fields) {
        if (keys.contains(field.key))
            fail(where, QStringLiteral("field \"%1\" appears twice").arg(field.key));
        keys.insert(field.key);
    }
    if (!keys.contains(schema.titleFieldKey))
        fail(where, QStringLiteral("title field \"%1\" is not a field").arg(schema.titleFieldKey));
    // Filled while the fields are checked, then compared with the declared groups: a field may not
    // use an undeclared group, and a declared group may not stay without a field.
    QSet<QString> usedGroups;
    for (const FieldDef& field : schema.fields) {
        const QString at = where + QLatin1Char('.') + field.key;
        if (field.group) {
            if (!schema.groups.contains(*field.group))
                fail(at, QStringLiteral("group \"%1\" is not in the schema's groups").arg(*field.group));
            usedGroups.insert(*field.group);
        }
        if (field.refSectionId && !sectionIds.contains(*field.refSectionId))
            fail(at, QStringLiteral("refers to unknown section \"%1\"").arg(*field.refSectionId));
        if (!field.showIf)
            continue;
        // The whole list is parsed by now, so a condition may point forwards as well as backwards.
        // Comparing addresses rejects a field that depends on itself.
        const FieldDef* controller = schema.field(field.showIf->field);
        if (!controller || controller == &field)
            fail(at, QStringLiteral("condition on unknown field \"%1\"").arg(field.showIf->field));
        // The condition must be reachable: a checkbox holds "true" when ticked,
        // a choice holds one of its options.
        if (controller->type == FieldType::checkbox && field.showIf->equals != QLatin1String("true"))
            fail(at, QStringLiteral("a checkbox condition must equal \"true\""));
        // A select with options A and B accepts a condition on "B" but not on "C". A controlling
        // number field, for example, has no such limit and may be compared with any text.
        if (hasOptions(controller->type) && !controller->options.contains(field.showIf->equals))
            fail(at, QStringLiteral("condition value \"%1\" is not an option").arg(field.showIf->equals));
    }
    for (const QString& group : schema.groups)
        if (!usedGroups.contains(group))
            fail(where, QStringLiteral("group \"%1\" has no field").arg(group));
}

EntrySchemaPtr parseSchema(const QJsonValue& value, const QSet<QString>& sectionIds, int index)
{
    const QJsonObject json = requireObject(value, QStringLiteral("schemas[%1]").arg(index));
    // The slug is read leniently here so that messages can carry it. If it is missing, the label
    // is just "schema " and requireText rejects it below.
    const QString where = QStringLiteral("schema ") + json.value(QStringLiteral("slug")).toString();
    requireKnownKeys(json,
                     {QStringLiteral("slug"), QStringLiteral("title"), QStringLiteral("subtitle"),
                      QStringLiteral("sectionId"), QStringLiteral("titleFieldKey"), QStringLiteral("groups"),
                      QStringLiteral("fields")},
                     where);
    EntrySchema schema;
    schema.slug = requireText(json, QStringLiteral("slug"), where);
    schema.title = requireText(json, QStringLiteral("title"), where);
    schema.subtitle = requireText(json, QStringLiteral("subtitle"), where);
    schema.sectionId = requireText(json, QStringLiteral("sectionId"), where);
    schema.titleFieldKey = requireText(json, QStringLiteral("titleFieldKey"), where);
    schema.groups = textList(json.value(QStringLiteral("groups")), where + QStringLiteral(".groups"), true);
    const QJsonValue fields = json.value(QStringLiteral("fields"));
    if (!fields.isArray() || fields.toArray().isEmpty())
        fail(where, QStringLiteral("\"fields\" must be a non-empty list"));
    for (const QJsonValue& field : fields.toArray())
        schema.fields.append(parseField(requireObject(field, where + QStringLiteral(".fields")), where));
    // Needs the groups, the title key and every field in place, so it runs last. The schema then
    // moves into a const object, and its holders can share it without copying.
    checkSchema(schema, sectionIds, where);
    return std::make_shared<const EntrySchema>(std::move(schema));
}

// The preview texts leave through the parameter because VaultSection has no member for them; the
// caller files them by section id.
VaultSection parseSection(const QJsonValue& value, int index, QStringList& previewItems)
{
    const QString where = QStringLiteral("sections[%1]").arg(index);
    const QJsonObject json = requireObject(value, where);
    requireKnownKeys(json,
                     {QStringLiteral("id"), QStringLiteral("slug"), QStringLiteral("title"), QStringLiteral("subtitle"),
                      QStringLiteral("icon"), QStringLiteral("itemCount"), QStringLiteral("previewItems")},
                     where);
    VaultSection section;
    section.id = requireText(json, QStringLiteral("id"), where);
    section.slug = requireText(json, QStringLiteral("slug"), where);
    section.title = requireText(json, QStringLiteral("title"), where);
    section.subtitle = requireText(json, QStringLiteral("subtitle"), where);
    section.icon = requireText(json, QStringLiteral("icon"), where);
    const auto itemCount = optionalInt(json, QStringLiteral("itemCount"), where);
    // A missing count and a negative one share this failure, while 0 is accepted.
    if (!itemCount || *itemCount < 0)
        fail(where, QStringLiteral("\"itemCount\" must be a count"));
    section.itemCount = *itemCount;
    previewItems = textList(json.value(QStringLiteral("previewItems")), where + QStringLiteral(".previewItems"), true);
    return section;
}

} // namespace

EntryCatalogue parseEntryCatalogue(const QByteArray& json)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        fail(QStringLiteral("catalogue"), QStringLiteral("not a JSON object (%1)").arg(error.errorString()));
    const QJsonObject root = document.object();
    requireKnownKeys(root, {QStringLiteral("sections"), QStringLiteral("sectionKeywords"), QStringLiteral("schemas")},
                     QStringLiteral("catalogue"));

    EntryCatalogue catalogue;
    QSet<QString> sectionIds;
    // A missing member or one that is not a list becomes an empty array here, so it ends in the
    // "no sections" failure below.
    const QJsonArray sections = root.value(QStringLiteral("sections")).toArray();
    for (int i = 0; i < sections.size(); ++i) {
        QStringList preview;
        VaultSection section = parseSection(sections.at(i), i, preview);
        if (sectionIds.contains(section.id))
            fail(QStringLiteral("sections"), QStringLiteral("\"%1\" appears twice").arg(section.id));
        // The id is used for both lookups before the section is moved into the list, which would
        // leave it unspecified.
        sectionIds.insert(section.id);
        catalogue.previewItems.insert(section.id, preview);
        catalogue.sections.append(std::move(section));
    }
    if (catalogue.sections.isEmpty())
        fail(QStringLiteral("catalogue"), QStringLiteral("no sections"));

    const QJsonObject keywords = requireObject(root.value(QStringLiteral("sectionKeywords")), QStringLiteral("sectionKeywords"));
    // The keys are not compared with sectionIds, since keywords may also belong to business
    // sections, which this list does not hold.
    for (auto it = keywords.begin(); it != keywords.end(); ++it) {
        const QString where = QStringLiteral("sectionKeywords.") + it.key();
        const QStringList list = textList(it.value(), where, true);
        // For example, "Bank" and "will " are refused, while "bank account" passes.
        for (const QString& keyword : list)
            if (keyword != keyword.toLower() || keyword != keyword.trimmed())
                fail(where, QStringLiteral("\"%1\" is not trimmed lower case").arg(keyword));
        catalogue.sectionKeywords.insert(it.key(), list);
    }

    QSet<QString> slugs;
    const QJsonValue schemas = root.value(QStringLiteral("schemas"));
    if (!schemas.isArray())
        fail(QStringLiteral("catalogue"), QStringLiteral("\"schemas\" must be a list"));
    for (int i = 0; i < schemas.toArray().size(); ++i) {
        EntrySchemaPtr schema = parseSchema(schemas.toArray().at(i), sectionIds, i);
        // schemaBySlug returns the first match, so a second schema with the same slug could never
        // be found through it.
        if (slugs.contains(schema->slug))
            fail(QStringLiteral("schemas"), QStringLiteral("\"%1\" appears twice").arg(schema->slug));
        slugs.insert(schema->slug);
        catalogue.schemas.append(std::move(schema));
    }
    return catalogue;
}

const EntryCatalogue& entryCatalogue()
{
    // Built once on first use and never changed afterwards.
    static const EntryCatalogue catalogue = [] {
        // If opening or parsing throws, the static stays uninitialized and the next call tries
        // again. Concurrent first calls wait for the one that is building.
        QFile file(kCatalogueResource);
        if (!file.open(QIODevice::ReadOnly))
            throw CatalogueFormatError(QStringLiteral("missing resource ") + kCatalogueResource);
        return parseEntryCatalogue(file.readAll());
    }();
    return catalogue;
}

const QList<VaultSection>& vaultSections() { return entryCatalogue().sections; }

// The pointer refers into the static catalogue, so the caller must not delete it.
const VaultSection* sectionById(const QString& id)
{
    for (const VaultSection& section : vaultSections())
        if (section.id == id)
            return &section;
    return nullptr;
}

const QList<EntrySchemaPtr>& entrySchemas() { return entryCatalogue().schemas; }

EntrySchemaPtr schemaBySlug(const QString& slug)
{
    for (const EntrySchemaPtr& schema : entrySchemas())
        if (schema->slug == slug)
            return schema;
    return nullptr;
}

// QHash::value gives an empty list for an unknown id and inserts nothing, so the shared catalogue
// stays unchanged.
QStringList sectionPreviewItems(const QString& sectionId) { return entryCatalogue().previewItems.value(sectionId); }

QStringList sectionKeywords(const QString& sectionId) { return entryCatalogue().sectionKeywords.value(sectionId); }

bool deriveDestroyOnDeath(const QString& sectionId, const EntryData& data)
{
    // The section decides before the data is read, so another preference in the entry cannot
    // cancel it. Elsewhere the match is exact: "destroy" in lower case gives false.
    if (sectionId == SectionIds::toBeDestroyed)
        return true;
    return data.get(QStringLiteral("deliveryPreference")) == QStringLiteral("Destroy");
}

} // namespace tav
