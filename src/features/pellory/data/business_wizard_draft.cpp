/*
 * Converts a wizard draft to JSON text and back, and names the preference key it is stored under.
 * Reading passes the text through the JSON parser into decode(), which rebuilds the nested maps
 * and drops whatever has the wrong shape. readWizardDraft() reports unreadable text as none, which
 * decodeWizardDraft() turns into an empty draft. Writing walks the same nesting, and the ordered
 * JSON type keeps the maps' member order.
 */
#include "features/pellory/data/business_wizard_draft.h"

#include <nlohmann/json.hpp>

#include <charconv>
#include <limits>
#include <optional>
#include <string>

namespace tav {

namespace {

using Json = nlohmann::ordered_json;

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

// A step name as an integer: decimal digits, or "0x" and hexadecimal ones,
// after an optional sign, blanks around allowed; none for anything else or a
// number out of range.
std::optional<int> stepNumber(const std::string& name)
{
    // begin and end close in on the bare digits: " -0x1F " is cut down to "1F" with base 16 and a
    // minus sign, giving -31.
    std::size_t begin = 0;
    std::size_t end = name.size();
    while (begin < end && isBlank(name[begin]))
        ++begin;
    while (end > begin && isBlank(name[end - 1]))
        --end;
    bool negative = false;
    if (begin < end && (name[begin] == '+' || name[begin] == '-')) {
        negative = name[begin] == '-';
        ++begin;
    }
    int base = 10;
    // The length test leaves a bare "0x" to base 10, where parsing stops at the "x" and the name
    // is refused.
    if (end - begin > 2 && name[begin] == '0' && (name[begin + 1] == 'x' || name[begin + 1] == 'X')) {
        base = 16;
        begin += 2;
    }
    // from_chars takes no sign of its own here: the digits alone.
    if (begin == end || name[begin] == '-' || name[begin] == '+')
        return std::nullopt;
    long long magnitude = 0;
    const auto [rest, error] = std::from_chars(name.data() + begin, name.data() + end, magnitude, base);
    // All the text must be consumed: from_chars reads 12 out of "12a" without an error, but the
    // name is no number.
    if (error != std::errc() || rest != name.data() + end)
        return std::nullopt;
    // The range is tested with the sign applied, so -2147483648 passes and 2147483648 does not.
    const long long value = negative ? -magnitude : magnitude;
    if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max())
        return std::nullopt;
    return int(value);
}

// Gives none only when the root is not an object; a fault deeper down costs just that part. A
// member such as "owner" is passed over because its name is no number, and encodeWizardDraft()
// does not write it back.
std::optional<WizardDraft> decode(const Json& document)
{
    if (!document.is_object())
        return std::nullopt;
    WizardDraft draft;
    for (const auto& [name, stepValue] : document.items()) {
        const std::optional<int> step = stepNumber(name);
        if (!step || !stepValue.is_object())
            continue;
        WizardStepDraft categories;
        for (const auto& [category, itemsValue] : stepValue.items()) {
            if (!itemsValue.is_array())
                continue;
            QList<WizardItem> items;
            for (const Json& element : itemsValue) {
                if (!element.is_object())
                    continue;
                WizardItem item;
                for (const auto& [field, value] : element.items())
                    if (value.is_string())
                        item.set(QString::fromStdString(field), QString::fromStdString(value.get<std::string>()));
                items.append(std::move(item));
            }
            categories.set(QString::fromStdString(category), std::move(items));
        }
        // Replaces, never merges: after "1" and "0x1" only the categories of the second remain
        // under step 1.
        draft.set(*step, std::move(categories));
    }
    return draft;
}

} // namespace

QString wizardDraftKey(const QString& wizardSlug) { return QStringLiteral("testavia.wizard.") + wizardSlug; }

WizardDraft decodeWizardDraft(const QString& text) { return readWizardDraft(text).value_or(WizardDraft()); }

std::optional<WizardDraft> readWizardDraft(const QString& text)
{
    try {
        return decode(Json::parse(text.toStdString()));
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

QString encodeWizardDraft(const WizardDraft& draft)
{
    // Starts as an object, not as null, so that an empty draft becomes "{}", which
    // readWizardDraft() accepts as a draft.
    Json document = Json::object();
    for (const auto& [step, categories] : draft) {
        Json stepObject = Json::object();
        for (const auto& [category, items] : categories) {
            Json list = Json::array();
            for (const WizardItem& item : items) {
                Json itemObject = Json::object();
                for (const auto& [field, value] : item)
                    itemObject[field.toStdString()] = value.toStdString();
                list.push_back(std::move(itemObject));
            }
            stepObject[category.toStdString()] = std::move(list);
        }
        document[std::to_string(step)] = std::move(stepObject);
    }
    return QString::fromStdString(document.dump());
}

bool wizardDraftHasItems(const WizardDraft& draft)
{
    // The items themselves are looked for, since a step or category stays in the map with an empty
    // list, and such a draft is not isEmpty().
    for (const auto& [step, categories] : draft)
        for (const auto& [category, items] : categories)
            if (!items.isEmpty())
                return true;
    return false;
}

} // namespace tav
