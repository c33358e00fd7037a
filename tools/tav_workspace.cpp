// The vault workspace's logic on given input, printed as JSON for review.
//
//   tav_workspace form --schema SLUG [--entry JSON] [--draft TEXT] [--prefill JSON] [--set JSON]
//       An entry form of that schema: a new one, or the stored entry given as
//       {"id", "title", "data": {key: text}, "attachments": [{"id", "fileName",
//       "sizeBytes", "mimeType"}]}; the stored draft TEXT; the profile prefill
//       {key: text}; then each [key, text] pair of --set applied in order.
//       Prints {"values", "visible", "errors" (after validating every field),
//       "derivedTitle", "dirty", "draft" (the text a draft write would store
//       now, or null)}.
//   tav_workspace prefill --schema SLUG --profile JSON
//       The prefill a new entry of that schema takes from an identity entry
//       whose data is the JSON object {key: text}.
//   tav_workspace completeness JSON
//       The identity completeness of a data object (null counts as empty).
//   tav_workspace grid-columns WIDTH
//       The section grid's number of columns for a window width.
//   tav_workspace section-label LANG ID
//   tav_workspace section-descriptor LANG ID
//       A section's full label or one-line description in a language (en, fr,
//       es, ar); an unknown id gives itself or "".
//   tav_workspace quick-add-lines
//       The items of the text on standard input as the quick-add page takes
//       them, as a JSON array.
//   tav_workspace relative NOW_MS TIME_TEXT LANG
//       How long before NOW_MS the stored time was, as the vault overview says
//       it in that language ("-" for a text that does not read).
//   tav_workspace age NOW_MS UPDATED_ISO
//       The recent activity age of an entry updated at UPDATED_ISO (an ISO-8601
//       time, local unless it names a zone) when the time is NOW_MS (ms since
//       the epoch).
//   tav_workspace wheel W CONTEXT
//       The vault wheel's geometry on a face of side W for CONTEXT (personal
//       or business): per wedge its angle, box, hit target, dark disc, glow
//       radius, label lift and badge square (null without a badge row), and
//       the centre pill's left, right and top, in pixels.
//   tav_workspace wizard SLUG [--prefs FILE]
//       A business wizard's controller over the preference file FILE (else a
//       fresh one in a temporary folder), its draft sealed with the device
//       key beside FILE when there is one (through the native core), else in
//       memory as tav_shot opens it. Standard input holds one operation a
//       line: {"op": "setCategoryItems", "step", "categoryKey", "items": [{}]},
//       {"op": "upsertItem", "step", "categoryKey", "item": {}, "editIndex"?},
//       {"op": "deleteItem", "step", "categoryKey", "index"} or
//       {"op": "persistStep", "step"} (the store's wait passes at once). After
//       each it prints one line: {"draft", "busy", "errorCategoryTitle",
//       "savedTick", "mirrorWrite", "mirror" (the stored document, opened),
//       and "saved" after persistStep}.
//
// Bad input (an unknown schema, wizard or subcommand, malformed JSON, a value
// of the wrong kind) gets one line naming it and exit code 2.

#include "features/dashboard/dashboard_cards.h"
#include "features/dashboard/section_grid_model.h"
#include "features/dashboard/vault_wheel.h"
#include "features/entry_editor/entry_form_controller.h"
#include "features/entry_editor/profile_autofill.h"
#include "features/pellory/data/business_vault_store.h"
#include "features/pellory/data/business_wizard_controller.h"
#include "features/pellory/wizard_catalogue.h"
#include "features/quick_add/quick_add_items.h"
#include "features/vault_detail/vault_detail_model.h"
#include "l10n/app_localizations.h"
#include "l10n/locales.h"
#include "platform/preference_store.h"
#include "support/device_sealer_beside.h"
#include "support/manual_clock.h"
#include "support/memory_sealer.h"
#include "support/sync_wait.h"
#include "vaultdata/entry_schemas.h"
#include "vaultdata/identity/my_identity.h"
#include "vaultdata/section_labels.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QJsonDocument>
#include <QTemporaryDir>

#include <nlohmann/json.hpp>

#include <cstdio>
#include <iostream>
#include <iterator>
#include <string>

using namespace tav;
using Json = nlohmann::ordered_json;

namespace {

// Bad input: the message is the one line printed.
struct UsageError {
    std::string message;
};

const char* const kUsage = "usage: tav_workspace form --schema SLUG [--entry JSON] [--draft TEXT] [--prefill JSON] "
                           "[--set JSON] | prefill --schema SLUG --profile JSON | completeness JSON | grid-columns WIDTH | "
                           "section-label LANG ID | section-descriptor LANG ID | quick-add-lines (text on standard input) | "
                           "relative NOW_MS TIME_TEXT LANG | age NOW_MS UPDATED_ISO | wheel W CONTEXT | "
                           "wizard SLUG [--prefs FILE] (operations on standard input)";

std::string utf8(const QString& text) { return text.toStdString(); }
QString text(const std::string& s) { return QString::fromStdString(s); }

// The options after the subcommand: "--name value" pairs, each at most once.
QHash<QString, QString> readOptions(const QStringList& args, const QStringList& allowed)
{
    QHash<QString, QString> out;
    for (qsizetype i = 0; i < args.size(); i += 2) {
        const QString& name = args.at(i);
        if (!allowed.contains(name))
            throw UsageError{"unknown option " + utf8(name)};
        if (i + 1 >= args.size())
            throw UsageError{utf8(name) + " needs a value"};
        if (out.contains(name))
            throw UsageError{utf8(name) + " is given twice"};
        out.insert(name, args.at(i + 1));
    }
    return out;
}

Json parseJson(const QString& what, const QString& input)
{
    Json parsed = Json::parse(input.toStdString(), nullptr, /*allow_exceptions=*/false);
    if (parsed.is_discarded())
        throw UsageError{utf8(what) + " is not valid JSON"};
    return parsed;
}

// An object of texts, as entry data.
EntryData textObject(const QString& what, const Json& json)
{
    if (!json.is_object())
        throw UsageError{utf8(what) + " must be a JSON object of texts"};
    EntryData out;
    for (const auto& [key, value] : json.items()) {
        if (!value.is_string())
            throw UsageError{utf8(what) + ": the value of \"" + key + "\" is not a text"};
        out.insert(text(key), text(value.get<std::string>()));
    }
    return out;
}

EntrySchemaPtr schemaOption(const QHash<QString, QString>& options)
{
    if (!options.contains(QStringLiteral("--schema")))
        throw UsageError{"--schema is required"};
    const QString slug = options.value(QStringLiteral("--schema"));
    EntrySchemaPtr schema = schemaBySlug(slug);
    if (!schema)
        throw UsageError{"unknown schema \"" + utf8(slug) + "\""};
    return schema;
}

VaultEntry entryOption(const QString& input, const EntrySchema& schema)
{
    const Json json = parseJson(QStringLiteral("--entry"), input);
    if (!json.is_object())
        throw UsageError{"--entry must be a JSON object"};
    VaultEntry entry;
    entry.schemaSlug = schema.slug;
    entry.sectionId = schema.sectionId;
    entry.id = text(json.value("id", std::string("entry")));
    entry.title = text(json.value("title", std::string()));
    if (json.contains("data"))
        entry.data = textObject(QStringLiteral("--entry data"), json.at("data"));
    if (json.contains("attachments")) {
        const Json& list = json.at("attachments");
        if (!list.is_array())
            throw UsageError{"--entry attachments must be a JSON array"};
        for (const Json& item : list) {
            if (!item.is_object() || !item.contains("id") || !item.at("id").is_string())
                throw UsageError{"--entry: each attachment needs a text \"id\""};
            AttachmentRef ref;
            ref.id = text(item.at("id").get<std::string>());
            ref.fileName = text(item.value("fileName", std::string()));
            ref.sizeBytes = item.value("sizeBytes", std::int64_t(0));
            if (item.contains("mimeType") && item.at("mimeType").is_string())
                ref.mimeType = text(item.at("mimeType").get<std::string>());
            entry.attachments.append(ref);
        }
    }
    return entry;
}

QList<std::pair<QString, QString>> setOption(const QString& input)
{
    const Json json = parseJson(QStringLiteral("--set"), input);
    if (!json.is_array())
        throw UsageError{"--set must be a JSON array of [key, text] pairs"};
    QList<std::pair<QString, QString>> out;
    for (const Json& pair : json) {
        if (!pair.is_array() || pair.size() != 2 || !pair[0].is_string() || !pair[1].is_string())
            throw UsageError{"--set must be a JSON array of [key, text] pairs"};
        out.append({text(pair[0].get<std::string>()), text(pair[1].get<std::string>())});
    }
    return out;
}

Json dataJson(const EntryData& data)
{
    Json out = Json::object();
    for (const QString& key : data.keys())
        out[utf8(key)] = utf8(data.value(key));
    return out;
}

Json form(const QStringList& args)
{
    const QHash<QString, QString> options = readOptions(
        args, {QStringLiteral("--schema"), QStringLiteral("--entry"), QStringLiteral("--draft"),
               QStringLiteral("--prefill"), QStringLiteral("--set")});
    const EntrySchemaPtr schema = schemaOption(options);
    std::optional<VaultEntry> entry;
    if (options.contains(QStringLiteral("--entry")))
        entry = entryOption(options.value(QStringLiteral("--entry")), *schema);
    EntryData prefill;
    if (options.contains(QStringLiteral("--prefill")))
        prefill = textObject(QStringLiteral("--prefill"),
                             parseJson(QStringLiteral("--prefill"), options.value(QStringLiteral("--prefill"))));
    QList<std::pair<QString, QString>> changes;
    if (options.contains(QStringLiteral("--set")))
        changes = setOption(options.value(QStringLiteral("--set")));

    // A store in memory holding the given draft (in the clear, as an earlier
    // build stored it: it is taken, then rewritten sealed to a temporary file);
    // the clock never moves, so no draft of the changes is written.
    QTemporaryDir dir;
    QHash<QString, PreferenceStore::Value> stored;
    const QString draftKey = QStringLiteral("tav.draft.") + schema->slug + QStringLiteral(".new");
    if (options.contains(QStringLiteral("--draft")))
        stored.insert(draftKey, options.value(QStringLiteral("--draft")));
    const auto store = PreferenceStore::fromValues(dir.filePath(QStringLiteral("preferences.json")), stored);
    ManualClock clock(QDateTime::currentMSecsSinceEpoch());

    EntryFormController controller(entry, store.get(), std::make_shared<MemorySealer>(QByteArray("workspace"), QStringLiteral("owner")),
                                   schema, clock, prefill);
    for (const auto& [key, value] : changes)
        controller.setField(key, value);

    Json visible = Json::array();
    for (const FieldDef& field : schema->fields)
        if (controller.isVisible(field))
            visible.push_back(utf8(field.key));
    const bool dirty = controller.isDirty();
    const std::optional<QString> draft = controller.draftText();
    controller.validateAll();
    Json errors = Json::object();
    for (const FieldDef& field : schema->fields)
        if (const std::optional<QString> code = controller.errorOf(field.key))
            errors[utf8(field.key)] = utf8(*code);
    controller.dispose();

    Json out = Json::object();
    out["values"] = dataJson(controller.values());
    out["visible"] = std::move(visible);
    out["errors"] = std::move(errors);
    out["derivedTitle"] = utf8(controller.derivedTitle());
    out["dirty"] = dirty;
    out["draft"] = draft ? Json(utf8(*draft)) : Json(nullptr);
    return out;
}

Json prefill(const QStringList& args)
{
    const QHash<QString, QString> options = readOptions(args, {QStringLiteral("--schema"), QStringLiteral("--profile")});
    const EntrySchemaPtr schema = schemaOption(options);
    if (!options.contains(QStringLiteral("--profile")))
        throw UsageError{"--profile is required"};
    const EntryData profile = textObject(
        QStringLiteral("--profile"), parseJson(QStringLiteral("--profile"), options.value(QStringLiteral("--profile"))));
    QStringList keys;
    for (const FieldDef& field : schema->fields)
        keys.append(field.key);
    Json covered = Json::array();
    for (const QString& key : keys)
        if (hasProfileSource(schema->slug, key))
            covered.push_back(utf8(key));
    Json out = Json::object();
    out["prefill"] = dataJson(buildProfilePrefill(schema->slug, keys, profile));
    out["fromProfile"] = std::move(covered);
    return out;
}

Json completeness(const QStringList& args)
{
    if (args.size() != 1)
        throw UsageError{kUsage};
    const Json json = parseJson(QStringLiteral("the data"), args.first());
    if (!json.is_null() && !json.is_object())
        throw UsageError{"the data must be a JSON object or null"};
    const QJsonObject data =
        json.is_null() ? QJsonObject() : QJsonDocument::fromJson(QByteArray::fromStdString(json.dump())).object();
    const MyIdentityCompleteness result = computeMyIdentityCompleteness(data);
    Json groups = Json::object();
    for (const auto& [name, group] : result.groups)
        groups[utf8(name)] = {{"filled", group.filled}, {"total", group.total}, {"ratio", group.ratio}};
    Json out = Json::object();
    out["groups"] = std::move(groups);
    out["ratio"] = result.ratio;
    out["isComplete"] = result.isComplete;
    return out;
}

Json gridColumns(const QStringList& args)
{
    if (args.size() != 1)
        throw UsageError{kUsage};
    bool ok = false;
    const double width = args.first().toDouble(&ok);
    if (!ok || width < 0)
        throw UsageError{"the width must be a number of at least 0"};
    Json out = Json::object();
    out["width"] = width;
    out["columns"] = sectionGridColumns(width);
    return out;
}

Json sectionText(const QStringList& args, bool descriptor)
{
    if (args.size() != 2)
        throw UsageError{kUsage};
    if (!isSupportedLocale(args.at(0)))
        throw UsageError{"unknown language \"" + utf8(args.at(0)) + "\""};
    const AppLocalizations& messages = lookupAppLocalizations(args.at(0));
    Json out = Json::object();
    out["lang"] = utf8(args.at(0));
    out["id"] = utf8(args.at(1));
    out[descriptor ? "descriptor" : "label"] =
        utf8(descriptor ? sectionDescriptor(messages, args.at(1)) : sectionFullLabel(messages, args.at(1)));
    return out;
}

// The items a pasted list gives, as the quick-add page counts them.
Json quickAddLinesOf(const QStringList& args)
{
    if (!args.isEmpty())
        throw UsageError{kUsage};
    const std::string input{std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>()};
    Json out = Json::array();
    for (const QString& line : quickAddLines(QString::fromStdString(input)))
        out.push_back(utf8(line));
    return out;
}

// How long ago a stored time was at NOW_MS, as the vault overview says it.
Json relativeTime(const QStringList& args)
{
    if (args.size() != 3)
        throw UsageError{kUsage};
    bool ok = false;
    const qint64 now = args.at(0).toLongLong(&ok);
    if (!ok)
        throw UsageError{"NOW_MS must be a whole number of milliseconds"};
    if (!isSupportedLocale(args.at(2)))
        throw UsageError{"unknown language \"" + utf8(args.at(2)) + "\""};
    Json out = Json::object();
    out["now"] = now;
    out["time"] = utf8(args.at(1));
    out["lang"] = utf8(args.at(2));
    out["relative"] = utf8(vaultDetailRelative(lookupAppLocalizations(args.at(2)), now, args.at(1)));
    return out;
}

Json entryAge(const QStringList& args)
{
    if (args.size() != 2)
        throw UsageError{kUsage};
    bool ok = false;
    const qint64 nowMs = args.at(0).toLongLong(&ok);
    if (!ok)
        throw UsageError{"NOW_MS must be a whole number of milliseconds"};
    const std::optional<LocalDateTime> updated = LocalDateTime::parseIso(args.at(1));
    if (!updated)
        throw UsageError{"\"" + utf8(args.at(1)) + "\" is not an ISO-8601 time"};
    Json out = Json::object();
    out["now"] = nowMs;
    out["updatedAt"] = utf8(updated->toIsoString());
    out["age"] = utf8(entryAgeText(lookupAppLocalizations(QStringLiteral("en")), nowMs, *updated));
    return out;
}

Json square(const QRectF& r)
{
    Json out = Json::object();
    out["x"] = r.x();
    out["y"] = r.y();
    out["side"] = r.width();
    return out;
}

Json wheelGeometry(const QStringList& args)
{
    if (args.size() != 2)
        throw UsageError{kUsage};
    bool ok = false;
    const double side = args.at(0).toDouble(&ok);
    if (!ok || side <= 0)
        throw UsageError{"the side must be a number above 0"};
    const QString name = args.at(1);
    if (name != QStringLiteral("personal") && name != QStringLiteral("business"))
        throw UsageError{"the context must be personal or business, not \"" + utf8(name) + "\""};
    const VaultContext context = name == QStringLiteral("business") ? VaultContext::pelloryPro : VaultContext::personal;
    const QList<VaultSection>& sections = wheelSections(context);
    Json wedges = Json::array();
    for (int i = 0; i < sections.size(); ++i) {
        const WheelWedgeGeometry g = wheelWedgeGeometry(side, context, i, sections.at(i).id);
        Json w = Json::object();
        w["position"] = i;
        w["id"] = utf8(sections.at(i).id);
        w["angle"] = wheelAngleDeg(i);
        w["box"] = square(g.box);
        w["hit"] = square(g.hit);
        w["disc"] = g.disc;
        w["glowRadius"] = g.glowRadius;
        w["liftFactor"] = wheelLabelLift(context, sections.at(i).id);
        w["lift"] = g.lift;
        w["badge"] = g.badge ? square(*g.badge) : Json(nullptr);
        wedges.push_back(std::move(w));
    }
    const QRectF pill = wheelPill(side);
    Json out = Json::object();
    out["side"] = side;
    out["context"] = utf8(name);
    out["ringRadius"] = wheel::kRingRadius * side;
    out["wedges"] = std::move(wedges);
    out["pill"] = {{"left", pill.left()}, {"right", pill.left() + pill.width()}, {"top", pill.top()}};
    return out;
}

// ---- wizard

const char* const kMirrorWrites[] = {"none", "writing", "landed", "failed"};

WizardItem wizardItem(const Json& json, const std::string& what)
{
    const EntryData fields = textObject(text(what), json);
    WizardItem item;
    // In the line's order.
    for (const auto& [key, value] : json.items())
        item.set(text(key), fields.value(text(key)));
    return item;
}

int intMember(const Json& line, const char* name)
{
    if (!line.contains(name) || !line.at(name).is_number_integer())
        throw UsageError{std::string("the operation needs an integer \"") + name + "\""};
    return line.at(name).get<int>();
}

QString textMember(const Json& line, const char* name)
{
    if (!line.contains(name) || !line.at(name).is_string())
        throw UsageError{std::string("the operation needs a text \"") + name + "\""};
    return text(line.at(name).get<std::string>());
}

int wizard(const QStringList& args)
{
    if (args.isEmpty())
        throw UsageError{"wizard needs a SLUG"};
    const QString slug = args.first();
    if (!pelloryWizard(slug))
        throw UsageError{"unknown wizard \"" + utf8(slug) + "\""};
    const QHash<QString, QString> options = readOptions(args.mid(1), {QStringLiteral("--prefs")});
    QTemporaryDir dir;
    const QString path = options.value(QStringLiteral("--prefs"), dir.filePath(QStringLiteral("preferences.json")));
    std::unique_ptr<PreferenceStore> prefs = syncWait(PreferenceStore::open(path));
    std::shared_ptr<CoreLib> core;
    // Without a device key beside the file, the sealer in memory that tav_shot
    // falls back to.
    std::shared_ptr<ValueSealer> sealer = deviceSealerBeside(path, core);
    if (!sealer)
        sealer = std::make_shared<MemorySealer>();
    ManualClock clock(QDateTime::currentMSecsSinceEpoch());
    InMemoryBusinessVaultStore store(clock);
    BusinessWizardController controller(*prefs, sealer, store, slug, clock);
    syncWait(controller.flush());

    std::string input;
    while (std::getline(std::cin, input)) {
        if (input.find_first_not_of(" \t\r") == std::string::npos)
            continue;
        const Json line = Json::parse(input, nullptr, /*allow_exceptions=*/false);
        if (line.is_discarded() || !line.is_object())
            throw UsageError{"not a JSON object: " + input};
        const QString op = textMember(line, "op");
        std::optional<bool> saved;
        if (op == u"setCategoryItems") {
            if (!line.contains("items") || !line.at("items").is_array())
                throw UsageError{"setCategoryItems needs an array \"items\""};
            QList<WizardItem> items;
            for (const Json& item : line.at("items"))
                items.append(wizardItem(item, "an item"));
            controller.setCategoryItems(intMember(line, "step"), textMember(line, "categoryKey"), items);
        } else if (op == u"upsertItem") {
            std::optional<int> editIndex;
            if (line.contains("editIndex"))
                editIndex = intMember(line, "editIndex");
            controller.upsertItem(intMember(line, "step"), textMember(line, "categoryKey"),
                                  wizardItem(line.value("item", Json()), "\"item\""), editIndex);
        } else if (op == u"deleteItem") {
            controller.deleteItem(intMember(line, "step"), textMember(line, "categoryKey"), intMember(line, "index"));
        } else if (op == u"persistStep") {
            QCoro::Task<bool> saving = controller.persistStep(intMember(line, "step"));
            clock.advanceMs(300);
            saved = syncWait(std::move(saving));
        } else {
            throw UsageError{"unknown operation \"" + utf8(op) + "\""};
        }
        syncWait(controller.flush());
        const BusinessWizardState& state = controller.state();
        Json out = Json::object();
        out["draft"] = Json::parse(utf8(encodeWizardDraft(state.draft)));
        out["busy"] = state.busy;
        out["errorCategoryTitle"] = state.errorCategoryTitle ? Json(utf8(*state.errorCategoryTitle)) : Json();
        out["savedTick"] = state.savedTick;
        out["mirrorWrite"] = kMirrorWrites[int(controller.mirrorWrite())];
        const SealedValueRead mirror =
            syncWait(openSealedValue(sealer, wizardDraftKey(slug), prefs->getString(wizardDraftKey(slug))));
        out["mirror"] = mirror.isReadable() ? Json(utf8(mirror.text)) : Json();
        if (saved)
            out["saved"] = *saved;
        std::cout << out.dump(-1, ' ', false, Json::error_handler_t::replace) << std::endl;
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    try {
        if (args.isEmpty())
            throw UsageError{kUsage};
        const QString command = args.first();
        const QStringList rest = args.mid(1);
        Json out;
        if (command == QStringLiteral("wizard"))
            return wizard(rest);
        if (command == QStringLiteral("form"))
            out = form(rest);
        else if (command == QStringLiteral("prefill"))
            out = prefill(rest);
        else if (command == QStringLiteral("completeness"))
            out = completeness(rest);
        else if (command == QStringLiteral("grid-columns"))
            out = gridColumns(rest);
        else if (command == QStringLiteral("section-label"))
            out = sectionText(rest, false);
        else if (command == QStringLiteral("section-descriptor"))
            out = sectionText(rest, true);
        else if (command == QStringLiteral("quick-add-lines"))
            out = quickAddLinesOf(rest);
        else if (command == QStringLiteral("relative"))
            out = relativeTime(rest);
        else if (command == QStringLiteral("age"))
            out = entryAge(rest);
        else if (command == QStringLiteral("wheel"))
            out = wheelGeometry(rest);
        else
            throw UsageError{"unknown subcommand \"" + utf8(command) + "\"; " + kUsage};
        std::cout << out.dump(2, ' ', false, Json::error_handler_t::replace) << '\n';
    } catch (const UsageError& e) {
        std::fprintf(stderr, "tav_workspace: %s\n", e.message.c_str());
        return 2;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "[workspace] %s\n", e.what());
        return 1;
    }
    return 0;
}
