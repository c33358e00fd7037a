#pragma once

#include "features/pellory/data/business_wizard_draft.h"
#include "features/pellory/wizard_config.h"

#include <QStringList>

#include <optional>

namespace tav {

// Every answer of a business wizard is text. A toggle holds "true" when on and
// the empty text when off; a multiselect or recipient answer holds its choices
// joined by kAnswerSeparator, in the order they were chosen.
inline const QString kAnswerSeparator = QStringLiteral("|||");
inline const QString kToggleOn = QStringLiteral("true");

// The answer of a field in an item; a field never touched answers "".
QString wizardAnswer(const WizardItem& item, const QString& fieldKey);

QString toggleAnswer(bool on);
bool isToggleOn(const QString& answer);

// The choices of a multiselect or recipient answer; "" holds none.
QStringList splitChoices(const QString& answer);
QString joinChoices(const QStringList& choices);
// Chooses a choice that is not chosen yet (appended after the others) or
// unchooses one that is, leaving the others in their order.
QString toggleChoice(const QString& answer, const QString& choice);

// Whether a field shows in an item: always without a condition, else exactly
// when the answer of the condition's field (a missing one counts as "") equals
// the condition's value character for character. A hidden field keeps its
// answer.
bool isWizardFieldVisible(const WizardField& field, const WizardItem& item);

// Whether an item can be saved: every field that is required and visible holds
// more than white space.
bool isWizardItemComplete(const WizardCategory& category, const WizardItem& item);
// The first field, in schema order, that is required and visible and holds
// nothing but white space; nullptr when the item can be saved.
const WizardField* firstMissingRequiredField(const WizardCategory& category, const WizardItem& item);

// The first category of the step that must hold an item and holds none, or
// nullptr when the step can be saved. Only items are counted, not answers.
const WizardCategory* firstMissingRequiredCategory(const WizardStepDef& step, const WizardStepDraft& draft);
bool isWizardStepComplete(const WizardStepDef& step, const WizardStepDraft& draft);

// The wizard that follows this one, in the order the sections are filled in:
// business-overview, operations, financial, legal, hr, partners, digital,
// continuity, destroy. None after "destroy" and for any other slug (compared
// exactly, so "Digital" has none).
std::optional<QString> nextWizardSlug(const QString& slug);

} // namespace tav
