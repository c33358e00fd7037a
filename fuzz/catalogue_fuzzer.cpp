// libFuzzer target: the catalogue reader with its attribute and reference
// checks. The input is a catalogue document. A document is refused only with
// CatalogueFormatError; one that is accepted holds what the rest of the
// application relies on without checking again: unique section ids and slugs,
// a title field, conditions on existing fields of the same schema, groups that
// exist and options exactly on the choice fields.
#include "qt_fuzz_support.h"
#include "vaultdata/entry_schemas.h"

#include <QSet>

namespace {

using namespace tav;

bool isChoice(FieldType type)
{
    return type == FieldType::select || type == FieldType::multiselect || type == FieldType::radio;
}

void checkSchema(const EntrySchema& schema, const QSet<QString>& sectionIds)
{
    FUZZ_CHECK(!schema.fields.isEmpty());
    FUZZ_CHECK(schema.field(schema.titleFieldKey) != nullptr);
    FUZZ_CHECK(sectionIds.contains(schema.sectionId) || schema.sectionId == SectionIds::myIdentity);
    for (const FieldDef& field : schema.fields) {
        FUZZ_CHECK(schema.field(field.key) == &field);
        FUZZ_CHECK(isChoice(field.type) == !field.options.isEmpty());
        FUZZ_CHECK(!field.group || schema.groups.contains(*field.group));
        FUZZ_CHECK(field.refSectionId.has_value() == (field.type == FieldType::entryRefs));
        FUZZ_CHECK(!field.refSectionId || sectionIds.contains(*field.refSectionId));
        FUZZ_CHECK(!field.min || !field.max || *field.min <= *field.max);
        FUZZ_CHECK(field.maxSizeMb > 0);
        if (field.showIf) {
            const FieldDef* controller = schema.field(field.showIf->field);
            FUZZ_CHECK(controller && controller != &field);
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    EntryCatalogue catalogue;
    try {
        catalogue = parseEntryCatalogue(tav::fuzz::bytesOf(data, size));
    } catch (const CatalogueFormatError& e) {
        FUZZ_CHECK(!e.message().isEmpty());
        return 0;
    }
    FUZZ_CHECK(!catalogue.sections.isEmpty());
    QSet<QString> sectionIds;
    for (const VaultSection& section : catalogue.sections) {
        FUZZ_CHECK(!sectionIds.contains(section.id) && section.itemCount >= 0);
        FUZZ_CHECK(catalogue.previewItems.contains(section.id));
        sectionIds.insert(section.id);
    }
    QSet<QString> slugs;
    for (const EntrySchemaPtr& schema : catalogue.schemas) {
        FUZZ_CHECK(schema && !slugs.contains(schema->slug));
        slugs.insert(schema->slug);
        checkSchema(*schema, sectionIds);
    }
    return 0;
}
