#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace tav {

// Kinds of input of a business wizard field, in declaration order (the index is
// the position).
enum class WizardFieldType {
    text,
    textarea,
    date,
    email,
    phone,
    select,
    number,
    toggle,
    radio,
    multiselect,
    beneficiaryPicker,
};

// How strongly a category expects an answer, in declaration order.
enum class WizardOptionality {
    required_,
    recommended,
    optional,
};

// Shows a field while another field of the same category holds exactly `equals`.
struct WizardShowIf {
    QString field;
    QString equals;

    friend bool operator==(const WizardShowIf&, const WizardShowIf&) = default;
};

// One question of a wizard item.
struct WizardField {
    QString key;
    QString label;
    WizardFieldType type = WizardFieldType::text;
    bool required = false;
    QStringList options;      // the stored values of a choice
    QStringList optionLabels; // display labels parallel to options; filled by the overlay
    std::optional<QString> placeholder;
    std::optional<WizardShowIf> showIf;

    friend bool operator==(const WizardField&, const WizardField&) = default;
};

// One block of questions inside a step.
struct WizardCategory {
    QString key;
    QString title;
    QString icon;
    WizardOptionality optionality = WizardOptionality::optional;
    QList<WizardField> fields;
    std::optional<QString> description;
    std::optional<QString> addButtonLabel; // present exactly for list categories
    std::optional<QString> itemLabel;

    friend bool operator==(const WizardCategory&, const WizardCategory&) = default;
};

// One step of a wizard; steps are numbered from 1 without gaps.
struct WizardStepDef {
    int number = 1;
    QString title;
    QString sectionTitle;
    QString sectionDescription;
    QList<WizardCategory> categories;

    friend bool operator==(const WizardStepDef&, const WizardStepDef&) = default;
};

// One business wizard.
struct WizardConfig {
    QString slug;
    QString title;
    QString icon;
    QString sectionKey;
    QList<WizardStepDef> steps;

    friend bool operator==(const WizardConfig&, const WizardConfig&) = default;
};

using WizardConfigPtr = std::shared_ptr<const WizardConfig>;

} // namespace tav
