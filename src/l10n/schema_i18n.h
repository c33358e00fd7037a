#pragma once

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QString>

#include <optional>

namespace tav {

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
    // The same for a text that may be absent: absent stays absent.
    std::optional<QString> trOptional(const QString& key, const std::optional<QString>& fallback) const
    {
        if (!fallback)
            return std::nullopt;
        return tr(key, *fallback);
    }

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

// The overlay of one locale, read again whenever the locale changes. The
// application keeps it on the language its pages are shown in (L10n's), so
// schema texts and messages are always in one language.
class SchemaCatalog : public QObject {
    Q_OBJECT
public:
    explicit SchemaCatalog(QString locale, QString directory = kSchemaI18nAssetDir, QObject* parent = nullptr);

    const SchemaI18n& value() const { return m_value; }
    const QString& locale() const { return m_locale; }
    void setLocale(const QString& locale);

Q_SIGNALS:
    void changed();

private:
    QString m_directory;
    QString m_locale;
    SchemaI18n m_value;
};

} // namespace tav
