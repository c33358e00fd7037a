// Prints the vault catalogue (sections, their example kinds and keywords, and
// every entry schema with every field attribute) or the business wizard
// catalogue for review.
//
//   tav_catalogue --json [--lang fr]
//   tav_catalogue --wizards [--json] [--lang fr]
//
// With --lang the schemas are shown through that language's translation file.
// The wizards print as an indented listing (a step line, its category lines,
// each category's field lines), or with --json as JSON with every attribute.

#include "features/pellory/wizard_catalogue.h"
#include "features/pellory/wizard_i18n.h"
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

// Turns the vault and wizard catalogues into text on standard output, either as JSON or as a
// readable listing. main reads the arguments, loads the translations and picks one of three
// builders: catalogueJson, wizardsJson or wizardsListing. The JSON builders work from the inside
// out, filling an array of fields first and moving it into its parent, and they share the small
// converters for text, lists and optional values. The catalogue data is only read; localization
// yields separate pointers that the builders then walk.
std::string utf8(const QString& text) { return text.toStdString(); }

Json textList(const QStringList& list)
{
    // Starts as an explicit array so that an empty list prints as [] and not as null.
    Json out = Json::array();
    for (const QString& text : list)
        out.push_back(utf8(text));
    return out;
}

// An unset value becomes null while a set but empty one becomes "", so the two stay
// distinguishable in the output.
Json optionalText(const std::optional<QString>& text) { return text ? Json(utf8(*text)) : Json(nullptr); }

// Unset gives null; a limit of 0 is still written as 0.
Json optionalInt(const std::optional<int>& value) { return value ? Json(*value) : Json(nullptr); }

// Writes every key for every field, with null or an empty array where nothing is set, so all field
// objects have the same shape. The ordered JSON type keeps the keys in the order they are assigned
// here.
Json fieldJson(const FieldDef& field)
{
    Json out = Json::object();
    out["key"] = utf8(field.key);
    out["label"] = utf8(field.label);
    out["type"] = utf8(tav::fieldTypeName(field.type));
    // The enumerator's numeric value, so reordering the field type enum changes this output even
    // when the type names stay the same.
    out["typeIndex"] = int(field.type);
    out["placeholder"] = optionalText(field.placeholder);
    out["required"] = field.required;
    out["options"] = textList(field.options);
    out["helpText"] = optionalText(field.helpText);
    out["optionLabels"] = textList(field.optionLabels);
    out["group"] = optionalText(field.group);
    // A brace list whose elements are all pairs starting with a string becomes a JSON object, here
    // {"field": ..., "equals": ...}; a field without a condition gets null.
    out["showIf"] = field.showIf ? Json{{"field", utf8(field.showIf->field)}, {"equals", utf8(field.showIf->equals)}}
                                 : Json(nullptr);
    out["sensitive"] = field.sensitive;
    out["min"] = optionalInt(field.min);
    out["max"] = optionalInt(field.max);
    out["suffix"] = optionalText(field.suffix);
    // Nested fields go through this same function, so they carry the full attribute set at any
    // depth. The recursion ends at a field whose children are empty.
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

// Only the schemas go through the translations; the sections are written as vaultSections() gives
// them, whatever language was asked for.
Json catalogueJson(const tav::SchemaI18n& i18n)
{
    Json sections = Json::array();
    for (const tav::VaultSection& section : tav::vaultSections()) {
        // The preview items and keywords are not members of the section but are looked up by its
        // id.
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
        // Held in a local so that the localized schema stays alive while its fields are walked by
        // reference.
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

// The wizard counterpart of fieldJson, with fewer attributes and no nesting. It follows the same
// rule: every key is present, and unset optionals are null.
Json wizardFieldJson(const tav::WizardField& field)
{
    return {{"key", utf8(field.key)},
            {"label", utf8(field.label)},
            {"type", utf8(tav::wizardFieldTypeName(field.type))},
            {"required", field.required},
            {"options", textList(field.options)},
            {"optionLabels", textList(field.optionLabels)},
            {"placeholder", optionalText(field.placeholder)},
            {"showIf", field.showIf ? Json{{"field", utf8(field.showIf->field)}, {"equals", utf8(field.showIf->equals)}}
                                    : Json(nullptr)}};
}

// Nests wizards, steps, categories and fields as four levels of arrays. Each level declares its
// array inside the loop, so every parent starts with an empty one. Expects wizards that are
// already localized.
Json wizardsJson(const QList<tav::WizardConfigPtr>& wizards)
{
    Json out = Json::array();
    for (const tav::WizardConfigPtr& wizard : wizards) {
        Json steps = Json::array();
        for (const tav::WizardStepDef& step : wizard->steps) {
            Json categories = Json::array();
            for (const tav::WizardCategory& category : step.categories) {
                Json fields = Json::array();
                for (const tav::WizardField& field : category.fields)
                    fields.push_back(wizardFieldJson(field));
                categories.push_back({{"key", utf8(category.key)},
                                      {"title", utf8(category.title)},
                                      {"icon", utf8(category.icon)},
                                      {"optionality", utf8(tav::wizardOptionalityName(category.optionality))},
                                      {"description", optionalText(category.description)},
                                      {"addButtonLabel", optionalText(category.addButtonLabel)},
                                      {"itemLabel", optionalText(category.itemLabel)},
                                      {"fields", std::move(fields)}});
            }
            steps.push_back({{"number", step.number},
                             {"title", utf8(step.title)},
                             {"sectionTitle", utf8(step.sectionTitle)},
                             {"sectionDescription", utf8(step.sectionDescription)},
                             {"categories", std::move(categories)}});
        }
        // The steps are complete at this point, so they can be moved; the array is not used again
        // in this pass.
        out.push_back({{"slug", utf8(wizard->slug)},
                       {"title", utf8(wizard->title)},
                       {"icon", utf8(wizard->icon)},
                       {"sectionKey", utf8(wizard->sectionKey)},
                       {"steps", std::move(steps)}});
    }
    // Wrapped in an object under one key, so the top level is an object as it is for the vault
    // catalogue.
    return Json{{"wizards", std::move(out)}};
}

QString quoted(const QString& text) { return u'"' + text + u'"'; }

// Gives "a", "b" for the two texts a and b, and an empty string for an empty list; callers test
// for emptiness first to avoid a label with nothing after it.
QString quotedList(const QStringList& texts)
{
    QStringList out;
    for (const QString& text : texts)
        out.append(quoted(text));
    return out.join(QStringLiteral(", "));
}

// Backquotes mark identifiers such as keys, slugs and type names, while display texts get double
// quotes.
QString code(const QString& text) { return u'`' + text + u'`'; }

// One line a step, category and field, their attributes separated by " · ".
QString wizardsListing(const QList<tav::WizardConfigPtr>& wizards)
{
    const QString dot = QStringLiteral(" · ");
    QStringList lines;
    for (const tav::WizardConfigPtr& wizard : wizards) {
        // Each arg call fills the lowest placeholders still open, so the order of the calls
        // matters: title and slug take %1 and %2, the step count %3, and the last pair %4 and %5.
        lines << QStringLiteral("Wizard %1 (%2), %3 steps · icon %4 · section %5")
                     .arg(quoted(wizard->title), code(wizard->slug))
                     .arg(wizard->steps.size())
                     .arg(quoted(wizard->icon), quoted(wizard->sectionKey));
        for (const tav::WizardStepDef& step : wizard->steps) {
            QString line = QStringLiteral("Step %1 %2").arg(step.number).arg(quoted(step.title));
            // The heading is shown only when it differs from the step's title, so a line without
            // one means that both are the same.
            if (step.sectionTitle != step.title)
                line += QStringLiteral(", heading ") + quoted(step.sectionTitle);
            lines << line + QStringLiteral(": ") + quoted(step.sectionDescription);
            for (const tav::WizardCategory& category : step.categories) {
                QStringList parts{QStringLiteral("- Category ") + code(category.key) + u' ' + quoted(category.title),
                                  QStringLiteral("icon ") + quoted(category.icon),
                                  code(tav::wizardOptionalityName(category.optionality))};
                // Reading addButtonLabel without a check relies on isListCategory being true only
                // for categories that have one. The item label has no such guarantee here and
                // falls back to an empty text.
                parts << (tav::isListCategory(category)
                              ? QStringLiteral("list, add button %1, item %2")
                                    .arg(quoted(*category.addButtonLabel), quoted(category.itemLabel.value_or(QString())))
                              : QStringLiteral("inline"));
                lines << parts.join(dot);
                // Indented by two spaces like the field lines below, so it reads as a child of the
                // category's bullet.
                if (category.description)
                    lines << QStringLiteral("  - Description: ") + quoted(*category.description);
                for (const tav::WizardField& field : category.fields) {
                    // Key, label and type are present on every field line; the attributes after
                    // them appear only when they are set, so a missing "required" means the field
                    // is optional.
                    QStringList attributes{QStringLiteral("  - ") + code(field.key) + u' ' + quoted(field.label),
                                           code(tav::wizardFieldTypeName(field.type))};
                    if (field.required)
                        attributes << QStringLiteral("required");
                    if (!field.options.isEmpty())
                        attributes << QStringLiteral("options ") + quotedList(field.options);
                    // Labels equal to the options are left out: options a, b with labels a, b
                    // print once, while labels A, B add a "shown as" part.
                    if (!field.optionLabels.isEmpty() && field.optionLabels != field.options)
                        attributes << QStringLiteral("shown as ") + quotedList(field.optionLabels);
                    if (field.placeholder)
                        attributes << QStringLiteral("placeholder ") + quoted(*field.placeholder);
                    if (field.showIf)
                        attributes << QStringLiteral("shown when %1 is %2")
                                          .arg(code(field.showIf->field), quoted(field.showIf->equals));
                    lines << attributes.join(dot);
                }
            }
        }
        // The empty entry separates wizards by a blank line, and after the last one it makes the
        // joined text end in a newline. With no wizards the result is empty.
        lines << QString();
    }
    return lines.join(u'\n');
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // Drops the program name, so that only real arguments are searched.
    const QStringList args = app.arguments().mid(1);
    const qsizetype langAt = args.indexOf(QStringLiteral("--lang"));
    const bool wizards = args.contains(QStringLiteral("--wizards"));
    const bool json = args.contains(QStringLiteral("--json"));
    // Needs at least one of the two modes, and a value after --lang. For "--json --lang" the
    // option sits at index 1 of 2 arguments, so 1 + 1 >= 2 leads to the usage text. An absent
    // --lang has index -1 and passes.
    if ((!wizards && !json) || (langAt >= 0 && langAt + 1 >= args.size())) {
        std::fprintf(stderr, "usage: tav_catalogue --json [--lang <code>]\n"
                             "       tav_catalogue --wizards [--json] [--lang <code>]\n");
        // Wrong usage exits with 2, which sets it apart from the 1 given for an exception further
        // down.
        return 2;
    }
    try {
        // Without --lang a default-constructed SchemaI18n is used, so the code below takes the
        // same path in both cases.
        const tav::SchemaI18n i18n = langAt >= 0 ? tav::loadSchemaI18n(args.at(langAt + 1)) : tav::SchemaI18n();
        // --wizards decides which catalogue is printed; together with it, --json only selects the
        // format.
        if (!wizards) {
            std::cout << catalogueJson(i18n).dump(2) << '\n';
            return 0;
        }
        // Localized once up front, so that the JSON and the listing are built from the same texts.
        QList<tav::WizardConfigPtr> localized;
        for (const tav::WizardConfigPtr& wizard : tav::pelloryWizards())
            localized.append(tav::localizeWizard(wizard, i18n));
        // dump gives no final newline, so one is added for JSON; the listing already ends with its
        // own.
        if (json)
            std::cout << wizardsJson(localized).dump(2) << '\n';
        else
            std::cout << utf8(wizardsListing(localized)) << std::flush;
    } catch (const std::exception& e) {
        // Goes to standard error, which keeps the message out of output that is redirected to a
        // file or piped into a JSON reader.
        std::fprintf(stderr, "[catalogue] %s\n", e.what());
        return 1;
    }
    return 0;
}
