#pragma once

// The owner's delivery and security settings: how a death is proven, how long
// the release window lasts, how and when information is delivered, check-ins
// and the channels that tell recipients. One immutable record, its wire form
// (a JSON object of fourteen keys in a fixed order) and its copy operation.

#include <QString>

#include <cstdint>
#include <optional>
#include <span>

namespace tav {

enum class DeliveryTrigger {
    legalProofDeath,
    medicalIncapacity,
    manualActivation,
    courtAppointedGuardian,
    regulatoryAuthority,
    other,
};

enum class DeliveryTiming {
    allAtOnce,
    stages,
    professionalConfirms,
};

enum class CheckInFrequency {
    every3Months,
    every6Months,
    onceAYear,
};

// One value of an enumeration and the string the wire form carries for it.
template <typename E>
struct WireName {
    E value;
    const char* wire;
};

// Each enumeration's table, in declaration order.
std::span<const WireName<DeliveryTrigger>> deliveryTriggerWireNames();
std::span<const WireName<DeliveryTiming>> deliveryTimingWireNames();
std::span<const WireName<CheckInFrequency>> checkInFrequencyWireNames();

struct DeliverySettings {
    DeliveryTrigger trigger = DeliveryTrigger::legalProofDeath;
    QString triggerDetails;
    std::int64_t releaseWindowDays = 14;
    DeliveryTiming timing = DeliveryTiming::allAtOnce;
    QString deliveryTimingPlan;
    bool allowNotaryContact = false;
    QString preferredNotary;
    bool allowTrustedActivation = false;
    bool checkInsEnabled = false;
    CheckInFrequency checkInFrequency = CheckInFrequency::every6Months;
    bool notifyEmail = true;
    bool notifyPortal = true;
    bool summaryPdf = false;
    QString professionalContact;

    // The fields to replace; an absent one keeps the record's value.
    struct Changes {
        std::optional<DeliveryTrigger> trigger;
        std::optional<QString> triggerDetails;
        std::optional<std::int64_t> releaseWindowDays;
        std::optional<DeliveryTiming> timing;
        std::optional<QString> deliveryTimingPlan;
        std::optional<bool> allowNotaryContact;
        std::optional<QString> preferredNotary;
        std::optional<bool> allowTrustedActivation;
        std::optional<bool> checkInsEnabled;
        std::optional<CheckInFrequency> checkInFrequency;
        std::optional<bool> notifyEmail;
        std::optional<bool> notifyPortal;
        std::optional<bool> summaryPdf;
        std::optional<QString> professionalContact;
    };
    // A new record with the given fields replaced, e.g.
    // settings.copyWith({.releaseWindowDays = 3}).
    DeliverySettings copyWith(const Changes& changes) const;

    friend bool operator==(const DeliverySettings&, const DeliverySettings&) = default;
};

// The record whose every field has its default.
const DeliverySettings& defaultDeliverySettings();

// Compact JSON: the fourteen keys in wire order, enumerations as their wire
// strings, releaseWindowDays as a JSON integer.
QString encodeDeliverySettings(const DeliverySettings& settings);
// Never fails. Text that is not a JSON object gives the defaults; each field
// takes its key's value only when it has the field's JSON type (an
// enumeration's exact wire string, a string, a boolean, an integer that fits
// 64 bits) and its default otherwise. Nothing is clamped; other keys are
// ignored.
DeliverySettings decodeDeliverySettings(const QString& text);

} // namespace tav
