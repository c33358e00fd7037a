#pragma once

#include "features/pellory/wizard_config.h"
#include "features/vault/data/entry_schema.h"

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QString>

namespace tav {

class LocaleController;

// Translations of entry-schema and wizard texts in one language, by dotted key.
// The empty map is the English catalogue: every function below then returns
// its input unchanged.
class SchemaI18n {
public:
    SchemaI18n() = default;
    explicit SchemaI18n(QHash<QString, QString> strings) : m_strings(std::move(strings)) {}

    const QHash<QString, QString>& strings() const { return m_strings; }
    bool isEmpty() const { return m_strings.isEmpty(); }
    // The text stored under key, untrimmed, when there is one that is not blank;
    // otherwise the fallback.
    QString tr(const QString& key, const QString& fallback) const;

    friend bool operator==(const SchemaI18n&, const SchemaI18n&) = default;

private:
    QHash<QString, QString> m_strings;
};

// Where the translation files are: "<dir>/schema_<code>.json".
inline const QString kSchemaI18nAssetDir = QStringLiteral(":/assets/i18n");

// A translation file: one JSON object whose values are all strings. Anything
// else (malformed JSON, not an object, one value of another kind) gives the
// empty overlay.
SchemaI18n parseSchemaI18n(const QByteArray& json);
// The overlay of a language: empty for "en" (nothing is read), for a code that
// is not a plain language tag, and when the file is missing or unusable.
SchemaI18n loadSchemaI18n(const QString& languageCode, const QString& directory = kSchemaI18nAssetDir);

// Keys of the translation files.
QString entryConfigKey(const QString& slug, const QString& name); // name: "title", "subtitle"
QString entryFieldKey(const QString& slug, const QString& fieldKey,
                      const QString& name); // name: "label", "placeholder", "helpText"
QString entryGroupKey(const QString& group);
QString entryOptionKey(const QString& option);
QString wizardConfigKey(const QString& slug, const QString& name); // name: "label"
QString wizardStepKey(const QString& slug, int step,
                      const QString& name); // name: "title", "sectionTitle", "sectionDescription"
QString wizardCategoryKey(const QString& slug, int step, const QString& categoryKey,
                          const QString& name); // "title", "description", "addButtonLabel", "itemLabel"
QString wizardFieldKey(const QString& slug, int step, const QString& categoryKey, const QString& fieldKey,
                       const QString& name); // "label", "placeholder"
QString wizardOptionKey(const QString& option);

// A copy of the schema with its texts translated where a translation exists and
// English elsewhere; option values, keys, kinds and rules stay. With the empty
// overlay the very same schema object comes back.
EntrySchemaPtr localizeEntrySchema(const EntrySchemaPtr& schema, const SchemaI18n& i18n);
// The same for a business wizard.
WizardConfigPtr localizeWizard(const WizardConfigPtr& config, const SchemaI18n& i18n);

// The overlay of the stored UI language. It follows the locale setting as
// stored (an unsupported code gives English) and reads the translation file
// again whenever the setting changes.
class SchemaCatalog : public QObject {
    Q_OBJECT
public:
    explicit SchemaCatalog(LocaleController& locale, QString directory = kSchemaI18nAssetDir,
                           QObject* parent = nullptr);

    const SchemaI18n& value() const { return m_value; }
    const QString& languageCode() const { return m_code; }

Q_SIGNALS:
    void changed();

private:
    void follow();

    LocaleController& m_locale;
    QString m_directory;
    QString m_code;
    SchemaI18n m_value;
};

} // namespace tav
