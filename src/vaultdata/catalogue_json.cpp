/*
 * Turns JSON members into checked Qt and C++ values and stops at the first fault. A failed check
 * ends in fail(), which throws with the caller's place in front, so a value that is returned has
 * passed. The optional readers accept only an absent member as missing: one that is present, even
 * as null, must have the right type.
 */
#include "vaultdata/catalogue_json.h"

#include "vaultdata/entry_schemas.h"

#include <QJsonArray>

#include <cmath>
#include <limits>

namespace tav::catalogue_json {

[[noreturn]] void fail(const QString& where, const QString& what)
{
    throw CatalogueFormatError(where + QStringLiteral(": ") + what);
}

void requireKnownKeys(const QJsonObject& object, const QSet<QString>& known, const QString& where)
{
    for (auto it = object.begin(); it != object.end(); ++it)
        if (!known.contains(it.key()))
            fail(where, QStringLiteral("unknown attribute \"%1\"").arg(it.key()));
}

QString requireText(const QJsonObject& object, const QString& key, const QString& where)
{
    // An absent member reads as undefined, which is not a string, so it fails like one of the
    // wrong type.
    const QJsonValue value = object.value(key);
    if (!value.isString() || value.toString().trimmed().isEmpty())
        fail(where, QStringLiteral("\"%1\" must be a non-empty text").arg(key));
    // Trimming serves only the blank test; the text is returned with its outer spaces.
    return value.toString();
}

std::optional<QString> optionalText(const QJsonObject& object, const QString& key, const QString& where)
{
    if (!object.contains(key))
        return std::nullopt;
    return requireText(object, key, where);
}

std::optional<int> optionalInt(const QJsonObject& object, const QString& key, const QString& where)
{
    if (!object.contains(key))
        return std::nullopt;
    const QJsonValue value = object.value(key);
    // The fallback 0.5 is not whole, so it can never pass for a real value. 3.0 is accepted as 3,
    // while 3.5 differs from its truncation 3 and is refused.
    const double number = value.toDouble(0.5);
    if (!value.isDouble() || number != std::trunc(number))
        fail(where, QStringLiteral("\"%1\" must be an integer").arg(key));
    // Checked before the conversion: a double outside int's range has no int value.
    constexpr int lowest = std::numeric_limits<int>::min();
    constexpr int highest = std::numeric_limits<int>::max();
    // Both limits are exact as doubles, so with a 32-bit int 2147483647 still passes and
    // 2147483648 is refused.
    if (number < double(lowest) || number > double(highest))
        fail(where, QStringLiteral("\"%1\" must be an integer from %2 to %3").arg(key).arg(lowest).arg(highest));
    return int(number);
}

bool optionalBool(const QJsonObject& object, const QString& key, bool fallback, const QString& where)
{
    if (!object.contains(key))
        return fallback;
    // No conversion takes place: 0, 1 and the text "true" are refused.
    if (!object.value(key).isBool())
        fail(where, QStringLiteral("\"%1\" must be true or false").arg(key));
    return object.value(key).toBool();
}

QStringList textList(const QJsonValue& value, const QString& where, bool unique)
{
    if (!value.isArray())
        fail(where, QStringLiteral("must be a list"));
    // An empty array passes and gives an empty list; a caller that needs an item must check for
    // it.
    QStringList list;
    for (const QJsonValue& item : value.toArray()) {
        if (!item.isString() || item.toString().trimmed().isEmpty())
            fail(where, QStringLiteral("holds an empty or non-text item"));
        // Texts are compared exactly, so "a" and "A" count as different, as do "a" and "a ".
        if (unique && list.contains(item.toString()))
            fail(where, QStringLiteral("repeats \"%1\"").arg(item.toString()));
        list.append(item.toString());
    }
    return list;
}

QJsonObject requireObject(const QJsonValue& value, const QString& where)
{
    // An undefined value fails here too, so a caller may pass the result of a lookup without
    // testing that the member exists.
    if (!value.isObject())
        fail(where, QStringLiteral("must be an object"));
    return value.toObject();
}

} // namespace tav::catalogue_json
