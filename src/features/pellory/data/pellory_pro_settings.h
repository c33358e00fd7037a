#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

#include <nlohmann/json.hpp>

#include <optional>

namespace tav {

// A person who confirms a business owner's passing.
struct BusinessConfirmer {
    QString id;
    QString fullName;
    QString email;
    QString role = QStringLiteral("Lawyer");
    std::optional<QString> phone;
    std::optional<QString> notes;

    // Missing texts are empty, a missing role "Lawyer", phone and notes none.
    static BusinessConfirmer fromJson(const nlohmann::ordered_json& json);
    // "id", "fullName", "email", "role", "phone", "notes"; null for an absent
    // phone or notes.
    nlohmann::ordered_json toJson() const;
    bool operator==(const BusinessConfirmer&) const = default;
};

// A professional who verifies a business owner's passing.
struct VerifierProfessional {
    QString id;
    QString name;
    QString firmName;
    QString email;
    QString status = QStringLiteral("pending");

    // Missing texts are empty, a missing status "pending".
    static VerifierProfessional fromJson(const nlohmann::ordered_json& json);
    // "id", "name", "firmName", "email", "status".
    nlohmann::ordered_json toJson() const;
    bool operator==(const VerifierProfessional&) const = default;
};

// What PelloryProSettings::copyWith replaces: each given value, the rest kept.
struct PelloryProSettingsChanges {
    std::optional<QStringList> triggers;
    std::optional<QString> inactivityPeriod;
    std::optional<QList<BusinessConfirmer>> confirmers;
    std::optional<QString> confirmationRule;
    std::optional<QList<VerifierProfessional>> verifiers;
    std::optional<bool> ownerConfirmed;
};

// The business tier's delivery settings, as the customer-surface store keeps
// them under its business delivery record's "settings".
struct PelloryProSettings {
    QStringList triggers;
    QString inactivityPeriod;
    QList<BusinessConfirmer> confirmers;
    QString confirmationRule = QStringLiteral("any_one");
    QList<VerifierProfessional> verifiers;
    bool ownerConfirmed = false;

    using Changes = PelloryProSettingsChanges;
    // A copy with every given value replaced; nothing can be set to none.
    PelloryProSettings copyWith(const Changes& changes) const;

    // Tolerant: a missing or malformed member takes its default (no
    // triggers, "" period, no confirmers, rule "any_one", no verifiers, not
    // confirmed); trigger elements are taken as text; list elements that are
    // not objects are skipped.
    static PelloryProSettings fromJson(const nlohmann::ordered_json& json);
    // The six keys in the order of the members above.
    nlohmann::ordered_json toJson() const;
    // The same forms as QML holds them; fromVariant also takes a script value.
    static PelloryProSettings fromVariant(const QVariant& value);
    QVariantMap toVariant() const;
    bool operator==(const PelloryProSettings&) const = default;
};

} // namespace tav
