/*
 * Looks up user-visible texts by key in per-language JSON message sets, fills in their named
 * placeholders and picks plural forms by count. lookupAppLocalizations() loads a language's set
 * from the resources on first request and hands out the same object from then on. The plural path
 * goes from an exact count to a language category to "other", and then through substitute(). Gaps
 * in a set do not throw: a missing key is shown as the key itself, whereas an unsupported language
 * code does throw.
 */
#include "l10n/app_localizations.h"

#include "l10n/locales.h"

#include <QDebug>
#include <QFile>
#include <QJsonDocument>
#include <QRegularExpression>

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>
#include <stdexcept>

namespace tav {

// Works on the magnitude of the count, so -1 is classed like 1. French puts 0 and 1 under One;
// languages other than French and Arabic get the rule that only 1 is One.
PluralCategory pluralCategory(QStringView language, std::int64_t count)
{
    // Negating in unsigned arithmetic keeps the smallest 64-bit value defined; negating it as a
    // signed number would overflow.
    const std::uint64_t n = count < 0 ? std::uint64_t(0) - std::uint64_t(count) : std::uint64_t(count);
    if (language == u"fr")
        return n <= 1 ? PluralCategory::One : PluralCategory::Other;
    if (language == u"ar") {
        if (n == 0) return PluralCategory::Zero;
        if (n == 1) return PluralCategory::One;
        if (n == 2) return PluralCategory::Two;
        // From 3 upwards the last two digits decide: 103 gives 3 and Few, 111 gives 11 and Many,
        // while 100, 101 and 102 give 0, 1 and 2 and fall to Other.
        const std::uint64_t lastTwo = n % 100;
        if (lastTwo >= 3 && lastTwo <= 10) return PluralCategory::Few;
        if (lastTwo >= 11) return PluralCategory::Many;
        return PluralCategory::Other;
    }
    return n == 1 ? PluralCategory::One : PluralCategory::Other;
}

namespace {

QString categoryName(PluralCategory c)
{
    switch (c) {
    case PluralCategory::Zero: return QStringLiteral("zero");
    case PluralCategory::One: return QStringLiteral("one");
    case PluralCategory::Two: return QStringLiteral("two");
    case PluralCategory::Few: return QStringLiteral("few");
    case PluralCategory::Many: return QStringLiteral("many");
    case PluralCategory::Other: break;
    }
    return QStringLiteral("other");
}

// A name starts with a letter, so "{n}" is a placeholder while "{0}" and "{ n }" remain plain
// text. The expression is built once and shared.
const QRegularExpression& placeholderPattern()
{
    static const QRegularExpression re(QStringLiteral("\\{([A-Za-z][A-Za-z0-9_]*)\\}"));
    return re;
}

} // namespace

// Makes a single pass over the pattern, so braces inside an inserted value are not expanded again.
QString substitute(const QString& pattern, const QHash<QString, QString>& args)
{
    if (args.isEmpty() || !pattern.contains(u'{'))
        return pattern;
    QString out;
    out.reserve(pattern.size());
    qsizetype last = 0;
    auto it = placeholderPattern().globalMatch(pattern);
    while (it.hasNext()) {
        const auto m = it.next();
        const auto arg = args.constFind(m.captured(1));
        // last stays put here, so an unknown placeholder is copied verbatim with the next piece.
        // For "{a} of {b}" with only b = 5, the match of b copies "{a} of " from position 0 and
        // the result is "{a} of 5".
        if (arg == args.constEnd())
            continue;
        out += QStringView(pattern).mid(last, m.capturedStart() - last);
        out += *arg;
        last = m.capturedEnd();
    }
    out += QStringView(pattern).mid(last);
    return out;
}

// Sorted and without repeats, so two patterns using the same names in a different order compare
// equal: "{n} of {total}, {n} left" gives n, total.
QStringList placeholders(const QString& pattern)
{
    QStringList names;
    auto it = placeholderPattern().globalMatch(pattern);
    while (it.hasNext())
        names.append(it.next().captured(1));
    names.sort();
    names.removeDuplicates();
    return names;
}

AppLocalizations::AppLocalizations(QString localeName, QJsonObject messages)
    : m_localeName(std::move(localeName)), m_messages(std::move(messages))
{
}

// A plural entry is an object, not a string, so asking for it here returns the key, just as for a
// missing one.
QString AppLocalizations::text(const QString& key) const
{
    const QJsonValue v = m_messages.value(key);
    return v.isString() ? v.toString() : key;
}

QString AppLocalizations::format(const QString& key, const QHash<QString, QString>& args) const
{
    return substitute(text(key), args);
}

// args is taken by value because the count is added to it as "n", replacing an "n" the caller
// passed.
QString AppLocalizations::plural(const QString& key, std::int64_t count, QHash<QString, QString> args) const
{
    const QJsonObject forms = m_messages.value(key).toObject();
    if (forms.isEmpty())
        return key;
    args.insert(QStringLiteral("n"), QString::number(count));
    // A form written for one number wins over its category: in English, count 1 tries "=1" before
    // "one".
    QString exact = QStringLiteral("=") + QString::number(count);
    if (!forms.contains(exact) && m_localeName == u"ar" && count >= 0 && count <= 2)
        exact = categoryName(pluralCategory(m_localeName, count)); // zero, one, two are exact in Arabic
    if (forms.contains(exact))
        return substitute(forms.value(exact).toString(), args);
    const QString category = categoryName(pluralCategory(m_localeName, count));
    // With neither the category nor "other" present, the result is an empty string, not the key.
    const QString form = forms.contains(category) ? forms.value(category).toString()
                                                  : forms.value(QStringLiteral("other")).toString();
    return substitute(form, args);
}

// These wrappers fix the key and the argument names for their callers; plural() supplies "n"
// itself, so only further values such as "section" are passed.
QString AppLocalizations::conciergeTiersSlots(std::int64_t n) const { return plural(QStringLiteral("conciergeTiersSlots"), n); }
QString AppLocalizations::quickAddItemsCommitButton(std::int64_t n) const { return plural(QStringLiteral("quickAddItemsCommitButton"), n); }
QString AppLocalizations::quickAddItemsSuccessMessage(std::int64_t n, const QString& sectionTitle) const
{
    return plural(QStringLiteral("quickAddItemsSuccessMessage"), n, {{QStringLiteral("section"), sectionTitle}});
}
QString AppLocalizations::businessRecipientsListCount(std::int64_t n) const { return plural(QStringLiteral("businessRecipientsListCount"), n); }
QString AppLocalizations::accessRolesSectionCount(std::int64_t n) const { return plural(QStringLiteral("accessRolesSectionCount"), n); }
QString AppLocalizations::legacyPreviewSectionCount(std::int64_t n) const { return plural(QStringLiteral("legacyPreviewSectionCount"), n); }
QString AppLocalizations::legacyPreviewDestroyedNote(std::int64_t n) const { return plural(QStringLiteral("legacyPreviewDestroyedNote"), n); }
QString AppLocalizations::findProResults(std::int64_t n) const { return plural(QStringLiteral("findProResults"), n); }

namespace {

// A missing or malformed file is logged and gives an empty set, whose lookups then return their
// keys.
AppLocalizations loadSet(const QString& code)
{
    QFile f(QStringLiteral(":/assets/i18n/messages_") + code + QStringLiteral(".json"));
    QJsonObject messages;
    if (f.open(QIODevice::ReadOnly)) {
        QJsonParseError err{};
        const auto doc = QJsonDocument::fromJson(f.readAll(), &err);
        if (err.error == QJsonParseError::NoError && doc.isObject())
            messages = doc.object();
        else
            qWarning().noquote() << "[l10n] message set" << code << "is not valid JSON:" << err.errorString();
    } else {
        qWarning().noquote() << "[l10n] message set" << code << "is missing";
    }
    return AppLocalizations(code, messages);
}

// Each language's set, read from the resources on its first use, once, by
// whichever thread asks first; immutable once read.
struct LoadedSet {
    std::once_flag once;
    std::optional<AppLocalizations> set;
    // Atomic so that readMessageSets() can test it while another thread is still loading, without
    // going through the once flag.
    std::atomic_bool read{false};
};

LoadedSet* loadedSets()
{
    // A plain array, because once_flag and atomic can be neither copied nor moved. Entry i belongs
    // to supportedLocales()[i], so the length and order of that list must stay fixed while the
    // program runs.
    static const std::unique_ptr<LoadedSet[]> sets(new LoadedSet[static_cast<std::size_t>(supportedLocales().size())]);
    return sets.get();
}

} // namespace

// The code must equal a supported one exactly; nothing is normalised here. The returned reference
// stays usable because the sets have static storage and are not replaced.
const AppLocalizations& lookupAppLocalizations(QStringView languageCode)
{
    static const QList<SupportedLocale>& locales = supportedLocales();
    LoadedSet* sets = loadedSets();
    for (qsizetype i = 0; i < locales.size(); ++i) {
        if (languageCode != locales[i].locale)
            continue;
        LoadedSet& entry = sets[static_cast<std::size_t>(i)];
        // Threads asking for the same language wait until its set is complete. A failed read does
        // not throw, so its empty set is kept and the file is not tried again.
        std::call_once(entry.once, [&] {
            entry.set.emplace(loadSet(locales[i].locale));
            entry.read = true;
        });
        return *entry.set;
    }
    QStringList known;
    for (const SupportedLocale& locale : locales)
        known.append(locale.locale);
    throw std::invalid_argument((QStringLiteral("No message set for the language \"") + languageCode.toString()
                                 + QStringLiteral("\": the supported languages are ") + known.join(QStringLiteral(", "))
                                 + QStringLiteral(". Callers resolve a language through supportedLocales() first."))
                                    .toStdString());
}

// Lists languages in the order of supportedLocales(), not of loading, and triggers no loading
// itself. A language whose file could not be read is listed too once it has been asked for.
QStringList readMessageSets()
{
    QStringList read;
    const QList<SupportedLocale>& locales = supportedLocales();
    const LoadedSet* sets = loadedSets();
    for (qsizetype i = 0; i < locales.size(); ++i)
        if (sets[static_cast<std::size_t>(i)].read)
            read.append(locales[i].locale);
    return read;
}

} // namespace tav
