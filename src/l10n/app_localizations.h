#pragma once

#include <QHash>
#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <cstdint>

namespace tav {

enum class PluralCategory { Zero, One, Two, Few, Many, Other };

// The CLDR plural category of a count in one of the four languages: English and
// Spanish put only 1 in "one"; French puts 0 and 1 there; Arabic has zero, one,
// two, few (last two digits 3-10), many (11-99) and other.
PluralCategory pluralCategory(QStringView language, std::int64_t count);

// One language's messages. Plain messages are texts; a message with arguments
// names its parameters as {name}; a counted message is an object of forms:
// exact forms "=0", "=1"… first, then the plural categories "zero", "one",
// "two", "few", "many", then "other". In the Arabic set the zero, one and two
// forms also serve the counts 0, 1 and 2 exactly.
class AppLocalizations {
public:
    AppLocalizations(QString localeName, QJsonObject messages);

    const QString& localeName() const { return m_localeName; }
    bool contains(const QString& key) const { return m_messages.contains(key); }
    QStringList keys() const { return m_messages.keys(); }
    const QJsonObject& messages() const { return m_messages; }

    // A missing key gives the key itself, so a gap shows on screen instead of a blank.
    QString text(const QString& key) const;
    QString format(const QString& key, const QHash<QString, QString>& args) const;
    QString plural(const QString& key, std::int64_t count, QHash<QString, QString> args = {}) const;

    QString conciergeTiersSlots(std::int64_t count) const;
    QString quickAddItemsCommitButton(std::int64_t count) const;
    QString quickAddItemsSuccessMessage(std::int64_t count, const QString& sectionTitle) const;
    QString businessRecipientsListCount(std::int64_t count) const;
    QString accessRolesSectionCount(std::int64_t count) const;
    QString legacyPreviewSectionCount(std::int64_t count) const;
    QString legacyPreviewDestroyedNote(std::int64_t count) const;
    QString findProResults(std::int64_t count) const;

private:
    QString m_localeName;
    QJsonObject m_messages;
};

// Replaces each {name} in pattern by its argument; unknown names stay as they are.
QString substitute(const QString& pattern, const QHash<QString, QString>& args);

// The {name} placeholders of a pattern, sorted and unique.
QStringList placeholders(const QString& pattern);

// The message set of a language code ("ar", "en", "es" or "fr"); any other code
// throws std::invalid_argument with the text
// AppLocalizations.delegate failed to load unsupported locale "<code>". …
const AppLocalizations& lookupAppLocalizations(QStringView languageCode);

// The languages whose message sets this process has read so far.
QStringList readMessageSets();

} // namespace tav
