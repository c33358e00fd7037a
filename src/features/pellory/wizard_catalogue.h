#pragma once

#include "features/pellory/wizard_config.h"

#include <QByteArray>
#include <QList>

namespace tav {

// The key, label and type of the field that ends every list category: which
// business recipients receive the item. The catalogue file leaves it out; the
// reader appends it.
inline const QString kRecipientFieldKey = QStringLiteral("beneficiaryPicker");
inline const QString kRecipientFieldLabel = QStringLiteral("Who receives this");

// The names of the enumerations as the catalogue file writes them ("textarea",
// "required_"), and back; nothing for an unknown name.
QString wizardFieldTypeName(WizardFieldType type);
std::optional<WizardFieldType> wizardFieldTypeFromName(const QString& name);
QString wizardOptionalityName(WizardOptionality optionality);
std::optional<WizardOptionality> wizardOptionalityFromName(const QString& name);

// Whether answers of this type are one or more of the field's options.
bool wizardFieldHasOptions(WizardFieldType type);
// Whether a category holds a list of items (it has an add button) rather than
// one inline set of answers.
bool isListCategory(const WizardCategory& category);

// Reads a wizard catalogue document: {"wizards": [...]}, each wizard with its
// slug, title, icon, section key and steps, in catalogue order. Strict: an
// unknown attribute, a blank text, steps not numbered 1..n, a key twice in its
// step or category, options on a field that takes none (or none where they are
// needed), a list category without both its add-button and item label, a
// condition on anything but an earlier toggle, select or radio field of the
// same category or on a value that field cannot hold, and a recipient field
// written in the file all throw CatalogueFormatError naming the place.
QList<WizardConfigPtr> parseWizardCatalogue(const QByteArray& json);

// The nine business wizards in catalogue order, read from the application's
// resource once on first use and shared read-only. A broken resource throws
// CatalogueFormatError.
const QList<WizardConfigPtr>& pelloryWizards();
// The wizard with this slug, or nullptr for any other slug.
WizardConfigPtr pelloryWizard(const QString& slug);

// Each wizard by itself.
WizardConfigPtr businessOverviewWizard();
WizardConfigPtr legalWizard();
WizardConfigPtr financialWizard();
WizardConfigPtr operationsWizard();
WizardConfigPtr hrWizard();
WizardConfigPtr partnersWizard();
WizardConfigPtr digitalWizard();
WizardConfigPtr continuityWizard();
WizardConfigPtr destroyWizard();

} // namespace tav
