/*
 * Overlays translated schema and wizard texts on the English ones that callers already hold. A
 * language's file is read into a flat map from dotted key to text, the key functions build the
 * keys, and tr() returns the stored text or the caller's own. Every failure to load ends in an
 * empty map, so the pages then show the fallback texts. SchemaCatalog keeps the map of one locale
 * and signals when it has been replaced.
 */
#include "l10n/schema_i18n.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

namespace tav {

QString SchemaI18n::tr(const QString& key, const QString& fallback) const
{
    const auto it = m_strings.constFind(key);
    // A blank entry counts as missing, so an untranslated "" or "  " in a file does not empty a
    // label.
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
        // One value of another kind drops the whole file, not just its entry: {"a": "x", "b": 1}
        // gives no strings at all, so a is not translated either.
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
    // The tag allows neither "." nor "/", so a code like "../x" cannot lead out of the directory.
    // An empty code fails too, as at least one character is required.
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
    // The step number goes in as given, with no offset: slug "home" and step 2 give
    // "wizardSchema.home.s2".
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
    // The longest key: slug "home", step 2, category "rooms", field "size" and name "label" give
    // "wizardSchema.home.s2.rooms.fields.size.label". The parts are joined unchanged and must
    // match the file's spelling exactly.
    return stepPrefix(slug, step) + kDot + categoryKey + QStringLiteral(".fields.") + fieldKey + kDot + name;
}

QString wizardOptionKey(const QString& option) { return QStringLiteral("wizardOptions.") + option; }

SchemaCatalog::SchemaCatalog(QString locale, QString directory, QObject* parent)
    : QObject(parent), m_directory(std::move(directory)), m_locale(std::move(locale))
{
    // Loaded in the body, when both members are set. No signal is sent, so the owner reads the
    // first value() itself.
    m_value = loadSchemaI18n(m_locale, m_directory);
}

void SchemaCatalog::setLocale(const QString& locale)
{
    if (locale == m_locale)
        return;
    m_locale = locale;
    // The new map is in place before changed() goes out, so receivers can read value() at once.
    // The signal follows a change of locale even when both maps are empty.
    m_value = loadSchemaI18n(m_locale, m_directory);
    Q_EMIT changed();
}

} // namespace tav
