#include "l10n/schema_i18n.h"

#include "app/preferences.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

namespace tav {

QString SchemaI18n::tr(const QString& key, const QString& fallback) const
{
    const auto it = m_strings.constFind(key);
    if (it == m_strings.constEnd() || it->trimmed().isEmpty())
        return fallback;
    return *it;
}

SchemaI18n parseSchemaI18n(const QByteArray& json)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return {};
    const QJsonObject object = document.object();
    QHash<QString, QString> strings;
    strings.reserve(object.size());
    for (auto it = object.begin(); it != object.end(); ++it) {
        if (!it.value().isString())
            return {};
        strings.insert(it.key(), it.value().toString());
    }
    return SchemaI18n(std::move(strings));
}

SchemaI18n loadSchemaI18n(const QString& languageCode, const QString& directory)
{
    // The code comes from the stored settings: only a plain tag may become part
    // of a file name.
    static const QRegularExpression plainTag(QStringLiteral("^[A-Za-z0-9_-]{1,16}$"));
    if (languageCode == QLatin1String("en") || !plainTag.match(languageCode).hasMatch())
        return {};
    QFile file(directory + QStringLiteral("/schema_") + languageCode + QStringLiteral(".json"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return parseSchemaI18n(file.readAll());
}

namespace {
const QChar kDot = QLatin1Char('.');

QString stepPrefix(const QString& slug, int step)
{
    return QStringLiteral("wizardSchema.") + slug + QStringLiteral(".s") + QString::number(step);
}
} // namespace

QString entryConfigKey(const QString& slug, const QString& name)
{
    return QStringLiteral("entrySchemas.") + slug + kDot + name;
}

QString entryFieldKey(const QString& slug, const QString& fieldKey, const QString& name)
{
    return QStringLiteral("entrySchemas.") + slug + QStringLiteral(".fields.") + fieldKey + kDot + name;
}

QString entryGroupKey(const QString& group) { return QStringLiteral("entryGroups.") + group; }

QString entryOptionKey(const QString& option) { return QStringLiteral("entryOptions.") + option; }

QString wizardConfigKey(const QString& slug, const QString& name)
{
    return QStringLiteral("wizardSchema.") + slug + kDot + name;
}

QString wizardStepKey(const QString& slug, int step, const QString& name) { return stepPrefix(slug, step) + kDot + name; }

QString wizardCategoryKey(const QString& slug, int step, const QString& categoryKey, const QString& name)
{
    return stepPrefix(slug, step) + kDot + categoryKey + kDot + name;
}

QString wizardFieldKey(const QString& slug, int step, const QString& categoryKey, const QString& fieldKey,
                       const QString& name)
{
    return stepPrefix(slug, step) + kDot + categoryKey + QStringLiteral(".fields.") + fieldKey + kDot + name;
}

QString wizardOptionKey(const QString& option) { return QStringLiteral("wizardOptions.") + option; }

namespace {

std::optional<QString> trOptional(const SchemaI18n& i18n, const QString& key, const std::optional<QString>& text)
{
    if (!text)
        return std::nullopt;
    return i18n.tr(key, *text);
}

QString trGroup(const SchemaI18n& i18n, const QString& group) { return i18n.tr(entryGroupKey(group), group); }

FieldDef localizeField(const FieldDef& field, const QString& slug, const SchemaI18n& i18n)
{
    FieldDef copy = field;
    copy.label = i18n.tr(entryFieldKey(slug, field.key, QStringLiteral("label")), field.label);
    copy.placeholder = trOptional(i18n, entryFieldKey(slug, field.key, QStringLiteral("placeholder")), field.placeholder);
    copy.helpText = trOptional(i18n, entryFieldKey(slug, field.key, QStringLiteral("helpText")), field.helpText);
    if (field.group)
        copy.group = trGroup(i18n, *field.group);
    copy.optionLabels.clear();
    for (const QString& option : field.options)
        copy.optionLabels.append(i18n.tr(entryOptionKey(option), option));
    for (FieldDef& child : copy.children)
        child = localizeField(child, slug, i18n);
    return copy;
}

WizardField localizeWizardField(const WizardField& field, const QString& slug, int step, const QString& category,
                                const SchemaI18n& i18n)
{
    WizardField copy = field;
    copy.label = i18n.tr(wizardFieldKey(slug, step, category, field.key, QStringLiteral("label")), field.label);
    copy.placeholder = trOptional(i18n, wizardFieldKey(slug, step, category, field.key, QStringLiteral("placeholder")),
                                  field.placeholder);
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
    copy.description = trOptional(i18n, key("description"), category.description);
    copy.addButtonLabel = trOptional(i18n, key("addButtonLabel"), category.addButtonLabel);
    copy.itemLabel = trOptional(i18n, key("itemLabel"), category.itemLabel);
    for (WizardField& field : copy.fields)
        field = localizeWizardField(field, slug, step, category.key, i18n);
    return copy;
}

} // namespace

EntrySchemaPtr localizeEntrySchema(const EntrySchemaPtr& schema, const SchemaI18n& i18n)
{
    if (!schema || i18n.isEmpty())
        return schema;
    EntrySchema copy = *schema;
    copy.title = i18n.tr(entryConfigKey(schema->slug, QStringLiteral("title")), schema->title);
    copy.subtitle = i18n.tr(entryConfigKey(schema->slug, QStringLiteral("subtitle")), schema->subtitle);
    for (QString& group : copy.groups)
        group = trGroup(i18n, group);
    for (FieldDef& field : copy.fields)
        field = localizeField(field, schema->slug, i18n);
    return std::make_shared<const EntrySchema>(std::move(copy));
}

WizardConfigPtr localizeWizard(const WizardConfigPtr& config, const SchemaI18n& i18n)
{
    if (!config || i18n.isEmpty())
        return config;
    WizardConfig copy = *config;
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

SchemaCatalog::SchemaCatalog(LocaleController& locale, QString directory, QObject* parent)
    : QObject(parent), m_locale(locale), m_directory(std::move(directory))
{
    m_code = m_locale.value();
    m_value = loadSchemaI18n(m_code, m_directory);
    connect(&m_locale, &LocaleController::changed, this, &SchemaCatalog::follow);
}

void SchemaCatalog::follow()
{
    if (m_locale.value() == m_code)
        return;
    m_code = m_locale.value();
    m_value = loadSchemaI18n(m_code, m_directory);
    Q_EMIT changed();
}

} // namespace tav
