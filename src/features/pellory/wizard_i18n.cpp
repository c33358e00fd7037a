/*
 * Lays translations over a wizard by copying it and replacing its texts level by level, down to
 * the fields. Each text is looked up under a key built from the slug, step number, category key
 * and field key, with the English text passed as the fallback. Those identifying parts are never
 * altered, so answers and lookups work alike in each language.
 */
#include "features/pellory/wizard_i18n.h"

namespace tav {

namespace {

WizardField localizeWizardField(const WizardField& field, const QString& slug, int step, const QString& category,
                                const SchemaI18n& i18n)
{
    WizardField copy = field;
    copy.label = i18n.tr(wizardFieldKey(slug, step, category, field.key, QStringLiteral("label")), field.label);
    copy.placeholder = i18n.trOptional(wizardFieldKey(slug, step, category, field.key, QStringLiteral("placeholder")),
                                  field.placeholder);
    // Rebuilt from scratch so that label i belongs to option i. The lookup key depends on the
    // option text alone, so equal options share one translation wherever they occur.
    copy.optionLabels.clear();
    for (const QString& option : field.options)
        copy.optionLabels.append(i18n.tr(wizardOptionKey(option), option));
    return copy;
}

WizardCategory localizeCategory(const WizardCategory& category, const QString& slug, int step, const SchemaI18n& i18n)
{
    auto key = [&](const char* name) { return wizardCategoryKey(slug, step, category.key, QLatin1String(name)); };
    WizardCategory copy = category;
    copy.title = i18n.tr(key("title"), category.title);
    copy.description = i18n.trOptional(key("description"), category.description);
    copy.addButtonLabel = i18n.trOptional(key("addButtonLabel"), category.addButtonLabel);
    copy.itemLabel = i18n.trOptional(key("itemLabel"), category.itemLabel);
    for (WizardField& field : copy.fields)
        field = localizeWizardField(field, slug, step, category.key, i18n);
    return copy;
}

} // namespace

WizardConfigPtr localizeWizard(const WizardConfigPtr& config, const SchemaI18n& i18n)
{
    // A null config is passed through too, which lets callers localize a lookup result without
    // testing it first.
    if (!config || i18n.isEmpty())
        return config;
    // The catalogue's wizard is shared and const, so the changes go into a copy of its own.
    WizardConfig copy = *config;
    // The wizard's title is looked up under the name "label", not "title".
    copy.title = i18n.tr(wizardConfigKey(config->slug, QStringLiteral("label")), config->title);
    for (WizardStepDef& step : copy.steps) {
        step.title = i18n.tr(wizardStepKey(config->slug, step.number, QStringLiteral("title")), step.title);
        step.sectionTitle =
            i18n.tr(wizardStepKey(config->slug, step.number, QStringLiteral("sectionTitle")), step.sectionTitle);
        step.sectionDescription = i18n.tr(wizardStepKey(config->slug, step.number, QStringLiteral("sectionDescription")),
                                          step.sectionDescription);
        for (WizardCategory& category : step.categories)
            category = localizeCategory(category, config->slug, step.number, i18n);
    }
    return std::make_shared<const WizardConfig>(std::move(copy));
}
} // namespace tav
