/*
 * Turns a delivery settings record into compact JSON and back, and makes changed copies of it. One
 * table per enumeration serves both directions: encoding looks up the string for a value, decoding
 * the value for a string. Decoding judges each key by itself and falls back to that field's
 * default, so partial or foreign text still gives a complete record. The keys in the encoder and
 * the decoder must match exactly, because a mismatch raises no error and merely loses the field on
 * reading.
 */
#include "features/beneficiaries/delivery_settings.h"

#include <nlohmann/json.hpp>

#include <array>
#include <limits>

namespace tav {

namespace {

using Json = nlohmann::json;
using OrderedJson = nlohmann::ordered_json;

// These strings are stored data: after a change to one, values saved earlier decode to the
// fallback. A new enumerator needs a row here and a larger array size, or it encodes as the first
// row.
constexpr std::array<WireName<DeliveryTrigger>, 6> triggerNames{{
    {DeliveryTrigger::legalProofDeath, "legal_proof_death"},
    {DeliveryTrigger::medicalIncapacity, "medical_incapacity"},
    {DeliveryTrigger::manualActivation, "manual_activation"},
    {DeliveryTrigger::courtAppointedGuardian, "court_appointed_guardian"},
    {DeliveryTrigger::regulatoryAuthority, "regulatory_authority"},
    {DeliveryTrigger::other, "other"},
}};

constexpr std::array<WireName<DeliveryTiming>, 3> timingNames{{
    {DeliveryTiming::allAtOnce, "all_at_once"},
    {DeliveryTiming::stages, "stages"},
    {DeliveryTiming::professionalConfirms, "professional_confirms"},
}};

constexpr std::array<WireName<CheckInFrequency>, 3> frequencyNames{{
    {CheckInFrequency::every3Months, "every_3_months"},
    {CheckInFrequency::every6Months, "every_6_months"},
    {CheckInFrequency::onceAYear, "once_a_year"},
}};

template <typename E>
const char* wireOf(std::span<const WireName<E>> table, E value)
{
    for (const WireName<E>& name : table)
        if (name.value == value)
            return name.wire;
    // Reached only for a value without a row. The first row is not always the field's default: for
    // the check-in frequency it is every_3_months, while the default is every six months.
    return table.front().wire;
}

// The match is exact and case counts: "stages" gives DeliveryTiming::stages, "Stages" gives the
// fallback.
template <typename E>
E enumFrom(const Json& object, const char* key, std::span<const WireName<E>> table, E fallback)
{
    const auto it = object.find(key);
    // The type is checked before get_ref, which throws on a mismatch; a throw would reach the
    // decoder's catch and turn the whole record into defaults, not just this field.
    if (it == object.end() || !it->is_string())
        return fallback;
    const std::string& given = it->get_ref<const std::string&>();
    for (const WireName<E>& name : table)
        if (given == name.wire)
            return name.value;
    return fallback;
}

// No fallback parameter is needed, since every text field is empty by default.
QString textFrom(const Json& object, const char* key)
{
    const auto it = object.find(key);
    if (it == object.end() || !it->is_string())
        return {};
    return QString::fromStdString(it->get_ref<const std::string&>());
}

// Only a JSON true or false counts; 1 or "true" gives the fallback.
bool boolFrom(const Json& object, const char* key, bool fallback)
{
    const auto it = object.find(key);
    return it != object.end() && it->is_boolean() ? it->get<bool>() : fallback;
}

// A JSON integer that fits 64 bits signed; a real number (7.0, 1e1) is not
// one, and neither is an unsigned value above the signed range.
std::int64_t daysFrom(const Json& object, const char* key, std::int64_t fallback)
{
    const auto it = object.find(key);
    if (it == object.end())
        return fallback;
    // The parser holds non-negative integers as unsigned, so 14 is taken here and -3 below. This
    // test must come first, because is_number_integer() is also true for unsigned numbers and
    // would let an oversized one through.
    if (it->is_number_unsigned()) {
        const auto value = it->get<std::uint64_t>();
        // 9223372036854775807 is accepted; 9223372036854775808 would turn negative in the cast, so
        // it gives the fallback.
        if (value > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
            return fallback;
        return static_cast<std::int64_t>(value);
    }
    if (it->is_number_integer())
        return it->get<std::int64_t>();
    return fallback;
}

} // namespace

// The spans view constant arrays with static storage, so callers may keep them for the whole run.
std::span<const WireName<DeliveryTrigger>> deliveryTriggerWireNames() { return triggerNames; }
std::span<const WireName<DeliveryTiming>> deliveryTimingWireNames() { return timingNames; }
std::span<const WireName<CheckInFrequency>> checkInFrequencyWireNames() { return frequencyNames; }

// A present but empty string does replace, so a text can be cleared with it. Each field needs its
// own line: one left out would still compile, but its change would be ignored.
DeliverySettings DeliverySettings::copyWith(const Changes& c) const
{
    DeliverySettings s = *this;
    s.trigger = c.trigger.value_or(trigger);
    s.triggerDetails = c.triggerDetails.value_or(triggerDetails);
    s.releaseWindowDays = c.releaseWindowDays.value_or(releaseWindowDays);
    s.timing = c.timing.value_or(timing);
    s.deliveryTimingPlan = c.deliveryTimingPlan.value_or(deliveryTimingPlan);
    s.allowNotaryContact = c.allowNotaryContact.value_or(allowNotaryContact);
    s.preferredNotary = c.preferredNotary.value_or(preferredNotary);
    s.allowTrustedActivation = c.allowTrustedActivation.value_or(allowTrustedActivation);
    s.checkInsEnabled = c.checkInsEnabled.value_or(checkInsEnabled);
    s.checkInFrequency = c.checkInFrequency.value_or(checkInFrequency);
    s.notifyEmail = c.notifyEmail.value_or(notifyEmail);
    s.notifyPortal = c.notifyPortal.value_or(notifyPortal);
    s.summaryPdf = c.summaryPdf.value_or(summaryPdf);
    s.professionalContact = c.professionalContact.value_or(professionalContact);
    return s;
}

const DeliverySettings& defaultDeliverySettings()
{
    static const DeliverySettings defaults;
    return defaults;
}

QString encodeDeliverySettings(const DeliverySettings& s)
{
    // The ordered type keeps keys as inserted, while the plain Json type would sort them by name.
    // The order of the assignments below is therefore the wire order, and it differs from the
    // struct's: releaseWindowDays comes last.
    OrderedJson object = OrderedJson::object();
    object["primaryTriggerType"] = wireOf(deliveryTriggerWireNames(), s.trigger);
    object["triggerDetails"] = s.triggerDetails.toStdString();
    object["deliveryTiming"] = wireOf(deliveryTimingWireNames(), s.timing);
    object["deliveryTimingPlan"] = s.deliveryTimingPlan.toStdString();
    object["allowNotaryContact"] = s.allowNotaryContact;
    object["preferredNotary"] = s.preferredNotary.toStdString();
    object["allowTrustedPersonActivation"] = s.allowTrustedActivation;
    object["checkInsEnabled"] = s.checkInsEnabled;
    object["checkInFrequency"] = wireOf(checkInFrequencyWireNames(), s.checkInFrequency);
    object["channelEmail"] = s.notifyEmail;
    object["channelPortal"] = s.notifyPortal;
    object["channelSummaryPdf"] = s.summaryPdf;
    object["professionalContact"] = s.professionalContact.toStdString();
    object["releaseWindowDays"] = s.releaseWindowDays;
    return QString::fromStdString(object.dump());
}

// For example, {"releaseWindowDays":30,"channelEmail":"no"} gives 30 days, while notifyEmail stays
// true because its value is not a boolean.
DeliverySettings decodeDeliverySettings(const QString& text)
{
    const DeliverySettings& d = defaultDeliverySettings();
    try {
        const QByteArray bytes = text.toUtf8();
        // With exceptions turned off, malformed text yields a discarded value. That is not an
        // object, so the next test sends it to the defaults together with arrays and bare numbers.
        const Json object = Json::parse(bytes.constData(), bytes.constData() + bytes.size(), nullptr, false);
        if (!object.is_object())
            return d;
        DeliverySettings s;
        s.trigger = enumFrom(object, "primaryTriggerType", deliveryTriggerWireNames(), d.trigger);
        s.triggerDetails = textFrom(object, "triggerDetails");
        s.timing = enumFrom(object, "deliveryTiming", deliveryTimingWireNames(), d.timing);
        s.deliveryTimingPlan = textFrom(object, "deliveryTimingPlan");
        s.allowNotaryContact = boolFrom(object, "allowNotaryContact", d.allowNotaryContact);
        s.preferredNotary = textFrom(object, "preferredNotary");
        s.allowTrustedActivation = boolFrom(object, "allowTrustedPersonActivation", d.allowTrustedActivation);
        s.checkInsEnabled = boolFrom(object, "checkInsEnabled", d.checkInsEnabled);
        s.checkInFrequency = enumFrom(object, "checkInFrequency", checkInFrequencyWireNames(), d.checkInFrequency);
        s.notifyEmail = boolFrom(object, "channelEmail", d.notifyEmail);
        s.notifyPortal = boolFrom(object, "channelPortal", d.notifyPortal);
        s.summaryPdf = boolFrom(object, "channelSummaryPdf", d.summaryPdf);
        s.professionalContact = textFrom(object, "professionalContact");
        s.releaseWindowDays = daysFrom(object, "releaseWindowDays", d.releaseWindowDays);
        return s;
    } catch (const std::exception&) {
        // Keeps the promise never to fail, should a conversion above still throw.
        return d;
    }
}

} // namespace tav
