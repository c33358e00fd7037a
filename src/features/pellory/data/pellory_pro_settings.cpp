/*
 * Converts the business delivery settings, with their confirmers and verifiers, between C++
 * values, JSON and QVariant. Reading goes through a few helpers that treat a missing, null or
 * wrongly typed member alike, so the callers only choose a default. The QVariant forms pass
 * through JSON text and reuse fromJson() and toJson(), which keeps key names and defaults in one
 * place.
 */
#include "features/pellory/data/pellory_pro_settings.h"

#include <QJSValue>
#include <QJsonDocument>

namespace tav {

namespace {

using Json = nlohmann::ordered_json;

// Folds three cases into a null pointer: json is no object, the key is absent, or its value is
// null. The object test also covers a discarded parse result. The pointer leads into json, so it
// is valid only while json lives unchanged.
const Json* member(const Json& json, const char* key)
{
    if (!json.is_object())
        return nullptr;
    const auto it = json.find(key);
    return it == json.end() || it->is_null() ? nullptr : &*it;
}

std::optional<QString> optionalText(const Json& json, const char* key)
{
    // The type is tested first because get<std::string>() throws on a value that is not a string.
    const Json* value = member(json, key);
    if (!value || !value->is_string())
        return std::nullopt;
    return QString::fromStdString(value->get<std::string>());
}

QString text(const Json& json, const char* key, const QString& fallback = QString())
{
    // The fallback stands in for a missing or non-text member only; a stored "" is kept, so a role
    // of "" does not become "Lawyer".
    return optionalText(json, key).value_or(fallback);
}

Json textOrNull(const std::optional<QString>& value)
{
    // The key stays in the document with a null value, which member() reads back as absent.
    return value ? Json(value->toStdString()) : Json(nullptr);
}

// A value as text: a text as it is, anything else as its compact JSON.
QString textForm(const Json& value)
{
    // The number 5 becomes "5" and true becomes "true", so a trigger of another type is kept as
    // text instead of being dropped.
    return QString::fromStdString(value.is_string() ? value.get<std::string>() : value.dump());
}

// R needs a static fromJson(). The records keep their order in the list, and two with the same id
// both stay.
template <typename R>
QList<R> records(const Json& json, const char* key)
{
    QList<R> out;
    const Json* list = member(json, key);
    if (!list || !list->is_array())
        return out;
    for (const Json& element : *list)
        if (element.is_object())
            out.append(R::fromJson(element));
    return out;
}

template <typename R>
Json recordsJson(const QList<R>& list)
{
    // Made as an array up front so that an empty list is written as [] and not as null.
    Json out = Json::array();
    for (const R& record : list)
        out.push_back(record.toJson());
    return out;
}

} // namespace

BusinessConfirmer BusinessConfirmer::fromJson(const Json& json)
{
    BusinessConfirmer out;
    out.id = text(json, "id");
    out.fullName = text(json, "fullName");
    out.email = text(json, "email");
    out.role = text(json, "role", QStringLiteral("Lawyer"));
    out.phone = optionalText(json, "phone");
    out.notes = optionalText(json, "notes");
    return out;
}

Json BusinessConfirmer::toJson() const
{
    Json out = Json::object();
    out["id"] = id.toStdString();
    out["fullName"] = fullName.toStdString();
    out["email"] = email.toStdString();
    out["role"] = role.toStdString();
    out["phone"] = textOrNull(phone);
    out["notes"] = textOrNull(notes);
    return out;
}

VerifierProfessional VerifierProfessional::fromJson(const Json& json)
{
    VerifierProfessional out;
    out.id = text(json, "id");
    out.name = text(json, "name");
    out.firmName = text(json, "firmName");
    out.email = text(json, "email");
    out.status = text(json, "status", QStringLiteral("pending"));
    return out;
}

Json VerifierProfessional::toJson() const
{
    Json out = Json::object();
    out["id"] = id.toStdString();
    out["name"] = name.toStdString();
    out["firmName"] = firmName.toStdString();
    out["email"] = email.toStdString();
    out["status"] = status.toStdString();
    return out;
}

PelloryProSettings PelloryProSettings::fromJson(const Json& json)
{
    PelloryProSettings out;
    if (const Json* triggers = member(json, "triggers"); triggers && triggers->is_array())
        for (const Json& trigger : *triggers)
            out.triggers.append(textForm(trigger));
    out.inactivityPeriod = text(json, "inactivityPeriod");
    out.confirmers = records<BusinessConfirmer>(json, "confirmers");
    out.confirmationRule = text(json, "confirmationRule", QStringLiteral("any_one"));
    out.verifiers = records<VerifierProfessional>(json, "verifiers");
    // Only a real JSON boolean counts: 1 or "true" leaves the settings unconfirmed.
    if (const Json* confirmed = member(json, "ownerConfirmed"); confirmed && confirmed->is_boolean())
        out.ownerConfirmed = confirmed->get<bool>();
    return out;
}

PelloryProSettings PelloryProSettings::copyWith(const Changes& changes) const
{
    // Starts from a full copy, so a member without a branch below would silently keep its old
    // value; a new setting needs one here as well as in the changes struct. A given empty value
    // still replaces: an empty trigger list clears the triggers.
    PelloryProSettings out = *this;
    if (changes.triggers)
        out.triggers = *changes.triggers;
    if (changes.inactivityPeriod)
        out.inactivityPeriod = *changes.inactivityPeriod;
    if (changes.confirmers)
        out.confirmers = *changes.confirmers;
    if (changes.confirmationRule)
        out.confirmationRule = *changes.confirmationRule;
    if (changes.verifiers)
        out.verifiers = *changes.verifiers;
    if (changes.ownerConfirmed)
        out.ownerConfirmed = *changes.ownerConfirmed;
    return out;
}

Json PelloryProSettings::toJson() const
{
    Json out = Json::object();
    Json triggerList = Json::array();
    for (const QString& trigger : triggers)
        triggerList.push_back(trigger.toStdString());
    out["triggers"] = std::move(triggerList);
    out["inactivityPeriod"] = inactivityPeriod.toStdString();
    out["confirmers"] = recordsJson(confirmers);
    out["confirmationRule"] = confirmationRule.toStdString();
    out["verifiers"] = recordsJson(verifiers);
    out["ownerConfirmed"] = ownerConfirmed;
    return out;
}

PelloryProSettings PelloryProSettings::fromVariant(const QVariant& value)
{
    // A script value is unwrapped first, because QJsonDocument::fromVariant() does not look inside
    // a QJSValue.
    const QVariant plain =
        value.metaType() == QMetaType::fromType<QJSValue>() ? value.value<QJSValue>().toVariant() : value;
    const QByteArray text = QJsonDocument::fromVariant(plain).toJson(QJsonDocument::Compact);
    // A variant that is neither a map nor a list gives empty text, which parses to a discarded
    // value without throwing and so reads as all defaults.
    return fromJson(Json::parse(text.toStdString(), nullptr, false));
}

QVariantMap PelloryProSettings::toVariant() const
{
    // The records come out as nested maps inside lists, and an absent phone or notes as a null
    // value under its key.
    return QJsonDocument::fromJson(QByteArray::fromStdString(toJson().dump())).toVariant().toMap();
}

} // namespace tav
