/*
 * Writes a draft's field values as JSON text and reads them back, with an ordered JSON type so
 * that members keep the order they were inserted in. Text that cannot be used gives nullopt
 * instead of an exception.
 */
#include "features/entry_editor/entry_draft.h"

#include <nlohmann/json.hpp>

#include <string>

namespace tav {

namespace {

using Json = nlohmann::ordered_json;

constexpr double kDraftVersion = 1;

} // namespace

std::optional<EntryData> readEntryDraft(const QString& text)
{
    // With exceptions off, broken or empty text parses to a discarded value, which then fails the
    // object check.
    const Json draft = Json::parse(text.toStdString(), nullptr, /*allow_exceptions=*/false);
    if (!draft.is_object())
        return std::nullopt;
    const auto values = draft.find("values");
    // A missing version passes, as does 1, while 2 or the text "1" gives nullopt.
    const auto version = draft.find("version");
    if (values == draft.end() || !values->is_object()
        || (version != draft.end() && !(version->is_number() && version->get<double>() <= kDraftVersion)))
        return std::nullopt;
    EntryData out;
    for (const auto& [key, value] : values->items()) {
        if (!value.is_string())
            continue;
        const QString given = QString::fromStdString(value.get<std::string>());
        if (!given.isEmpty())
            out.insert(QString::fromStdString(key), given);
    }
    return out;
}

QString entryDraftText(const EntryData& values, std::int64_t savedAtMs)
{
    Json texts = Json::object();
    for (const QString& key : values.keys())
        texts[key.toStdString()] = values.value(key).toStdString();
    Json draft = Json::object();
    draft["values"] = std::move(texts);
    draft["ts"] = savedAtMs;
    return QString::fromStdString(draft.dump(-1, ' ', false, Json::error_handler_t::replace));
}

} // namespace tav
