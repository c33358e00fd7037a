/*
 * Merges the sources of the display profile into one value, with the names, the e-mail and the
 * phone each taking the first candidate that is not empty. It also derives the avatar's initials
 * by cutting the full name into words.
 */
#include "features/onboarding/profile_info.h"

#include "core/code_points.h"
#include "l10n/locales.h"

#include <QRegularExpression>

namespace tav {

namespace {

QString firstNonEmpty(std::initializer_list<QString> candidates)
{
    for (const QString& candidate : candidates)
        if (!candidate.isEmpty())
            return candidate;
    return {};
}

// The words of a text: its pieces between runs of white space.
QList<QStringView> wordsOf(QStringView text)
{
    // These are views into the caller's text, not copies, so that text must outlive the result.
    QList<QStringView> words;
    qsizetype start = -1;
    // Runs one step past the end and treats it as white space, which closes a last word. For "Ada
    // Lovelace" (12 characters) the words are cut at i = 3 and i = 12.
    for (qsizetype i = 0; i <= text.size(); ++i) {
        const bool space = i == text.size() || text.at(i).isSpace();
        if (space && start >= 0) {
            words.append(text.mid(start, i - start));
            start = -1;
        } else if (!space && start < 0) {
            start = i;
        }
    }
    return words;
}

} // namespace

QString ProfileInfo::initials() const
{
    const QList<QStringView> words = wordsOf(fullName);
    // Middle words are left out: "Ana Maria Ruiz" gives "AR".
    if (words.size() >= 2)
        return firstCharacterUpper(words.front()) + firstCharacterUpper(words.back());
    if (words.size() == 1)
        return firstCharacterUpper(words.front());
    const QString address = email.trimmed();
    return address.isEmpty() ? QStringLiteral("-") : firstCharacterUpper(address);
}

ProfileInfo mergeProfileInfo(const ProfileSources& sources)
{
    const EntryData& identity = sources.identity;
    const EntryData entry = sources.personalEntry.value_or(EntryData{});
    // Trimming turns a blank value into an empty one, so firstNonEmpty() passes over it to the
    // next source.
    const auto trimmed = [](const EntryData& data, const char* key) {
        return data.value(QString::fromLatin1(key)).trimmed();
    };

    ProfileInfo info;
    info.fullName = firstNonEmpty({sources.account.fullName(), trimmed(identity, "legalFullName"),
                                   trimmed(entry, "legalFullName"), sources.signup.name.value_or(QString()).trimmed()});
    const QString named = firstNonEmpty({sources.account.firstName.trimmed(), trimmed(identity, "preferredName"),
                                         trimmed(entry, "preferredName")});
    if (!named.isEmpty()) {
        info.displayName = named;
    } else if (!info.fullName.isEmpty()) {
        static const QRegularExpression space(QStringLiteral("\\s"));
        // The text before the first white space: "Ada Lovelace" gives "Ada".
        info.displayName = info.fullName.section(space, 0, 0);
    }
    info.email = firstNonEmpty({trimmed(identity, "primaryEmail"), sources.signup.email.value_or(QString()).trimmed()});
    info.phone = firstNonEmpty({sources.account.phone.trimmed(), trimmed(identity, "mobile")});
    // An account locale that is set wins even when it is not supported; only an empty one gives
    // way to the interface language.
    info.languageCode = sources.account.locale.isEmpty() ? sources.interfaceLocale : resolveLocale(sources.account.locale);
    info.timeZone = sources.account.timezone.trimmed();
    return info;
}

ProfileInfo profileInfoFromSignup(const SignupProfile& signup)
{
    ProfileSources sources;
    // The other sources keep their defaults, so interfaceLocale is empty and supplies no language.
    sources.signup = signup;
    return mergeProfileInfo(sources);
}

} // namespace tav
