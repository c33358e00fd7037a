// Prints the vault catalogue (sections, their example kinds and keywords, and
// every entry schema with every field attribute) for review.
//
//   tav_catalogue --json [--lang fr]
//
// With --lang the schemas are shown through that language's translation file.

#include "l10n/schema_i18n.h"
#include "vaultdata/entry_schema_i18n.h"
#include "vaultdata/entry_schemas.h"

#include <QCoreApplication>
#include <QStringList>

#include <nlohmann/json.hpp>

#include <cstdio>
#include <iostream>

using tav::FieldDef;
using Json = nlohmann::ordered_json;

namespace {

std::string utf8(const QString& text) { return text.toStdString(); }

Json textList(const QStringList& list)
{
    Json out = Json::array();
    for (const QString& text : list)
        out.push_back(utf8(text));
    return out;
}

Json optionalText(const std::optional<QString>& text) { return text ? Json(utf8(*text)) : Json(nullptr); }

Json optionalInt(const std::optional<int>& value) { return value ? Json(*value) : Json(nullptr); }

Json fieldJson(const FieldDef& field)
{
    Json out = Json::object();
    out["key"] = utf8(field.key);
    out["label"] = utf8(field.label);
    out["type"] = utf8(tav::fieldTypeName(field.type));
    out["typeIndex"] = int(field.type);
    out["placeholder"] = optionalText(field.placeholder);
    out["required"] = field.required;
    out["options"] = textList(field.options);
    out["helpText"] = optionalText(field.helpText);
    out["optionLabels"] = textList(field.optionLabels);
    out["group"] = optionalText(field.group);
    out["showIf"] = field.showIf ? Json{{"field", utf8(field.showIf->field)}, {"equals", utf8(field.showIf->equals)}}
                                 : Json(nullptr);
    out["sensitive"] = field.sensitive;
    out["min"] = optionalInt(field.min);
    out["max"] = optionalInt(field.max);
    out["suffix"] = optionalText(field.suffix);
    Json children = Json::array();
    for (const FieldDef& child : field.children)
        children.push_back(fieldJson(child));
    out["children"] = std::move(children);
    out["accept"] = optionalText(field.accept);
    out["multiple"] = field.multiple;
    out["maxSizeMb"] = field.maxSizeMb;
    out["refSectionId"] = optionalText(field.refSectionId);
    return out;
}

Json catalogueJson(const tav::SchemaI18n& i18n)
{
    Json sections = Json::array();
    for (const tav::VaultSection& section : tav::vaultSections()) {
        sections.push_back({{"id", utf8(section.id)},
                            {"slug", utf8(section.slug)},
                            {"title", utf8(section.title)},
                            {"subtitle", utf8(section.subtitle)},
                            {"icon", utf8(section.icon)},
                            {"itemCount", section.itemCount},
                            {"previewItems", textList(tav::sectionPreviewItems(section.id))},
                            {"keywords", textList(tav::sectionKeywords(section.id))}});
    }
    Json schemas = Json::array();
    for (const tav::EntrySchemaPtr& original : tav::entrySchemas()) {
        const tav::EntrySchemaPtr schema = tav::localizeEntrySchema(original, i18n);
        Json fields = Json::array();
        for (const FieldDef& field : schema->fields)
            fields.push_back(fieldJson(field));
        schemas.push_back({{"slug", utf8(schema->slug)},
                           {"title", utf8(schema->title)},
                           {"subtitle", utf8(schema->subtitle)},
                           {"sectionId", utf8(schema->sectionId)},
                           {"titleFieldKey", utf8(schema->titleFieldKey)},
                           {"groups", textList(schema->groups)},
                           {"fields", std::move(fields)}});
    }
    return Json{{"sections", std::move(sections)}, {"schemas", std::move(schemas)}};
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    const qsizetype langAt = args.indexOf(QStringLiteral("--lang"));
    if (!args.contains(QStringLiteral("--json")) || (langAt >= 0 && langAt + 1 >= args.size())) {
        std::fprintf(stderr, "usage: tav_catalogue --json [--lang <code>]\n");
        return 2;
    }
    try {
        const tav::SchemaI18n i18n = langAt >= 0 ? tav::loadSchemaI18n(args.at(langAt + 1)) : tav::SchemaI18n();
        std::cout << catalogueJson(i18n).dump(2) << '\n';
    } catch (const std::exception& e) {
        std::fprintf(stderr, "[catalogue] %s\n", e.what());
        return 1;
    }
    return 0;
}
