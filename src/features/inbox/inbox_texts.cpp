/*
 * Turns two stored texts, a relationship and an invitation message, into the language of the given
 * localizations. Both paths pick a column with columnOf() and read a constant table: the
 * relationship is found by its slug, the message by being equal to the English default. Text that
 * the tables don't know comes back untranslated, and blank or absent input gives an empty label or
 * no message.
 */
#include "features/inbox/inbox_texts.h"

#include "l10n/app_localizations.h"

#include <array>

namespace tav {

// The key by which a stored message is recognised as the default: after a change of wording,
// messages stored with the old text are no longer translated.
const QString defaultInviteMessageEnglish = QStringLiteral(
    "I want you to know I have set you up as my executor on Testavia. Please accept when you can.");

namespace {

// The columns of the tables below.
enum Column { English, French, Spanish, Arabic };

Column columnOf(const AppLocalizations& messages)
{
    const QString& name = messages.localeName();
    if (name == QLatin1String("fr"))
        return French;
    if (name == QLatin1String("es"))
        return Spanish;
    if (name == QLatin1String("en"))
        return English;
    // Takes every other locale name too, so a further language needs a branch here, a column and a
    // text in each row.
    return Arabic;
}

struct Label {
    // Has to be in the form slugOf() yields, such as "best-friend"; with a capital or a space it
    // would never match.
    const char* slug;
    // Indexed by Column, so the texts must keep its order.
    std::array<const char*, 4> texts;
};

// clang-format off
constexpr Label labels[] = {
    {"wife", {"Wife", "Épouse", "Esposa", "الزوجة"}},
    {"husband", {"Husband", "Époux", "Esposo", "الزوج"}},
    {"partner", {"Partner", "Partenaire", "Pareja", "شريك"}},
    {"spouse", {"Spouse", "Conjoint(e)", "Cónyuge", "الزوج/الزوجة"}},
    {"brother-in-law", {"Brother-in-law", "Beau-frère", "Cuñado", "صهر"}},
    {"sister-in-law", {"Sister-in-law", "Belle-sœur", "Cuñada", "أخت الزوج/ة"}},
    {"brother", {"Brother", "Frère", "Hermano", "أخ"}},
    {"sister", {"Sister", "Sœur", "Hermana", "أخت"}},
    {"daughter", {"Daughter", "Fille", "Hija", "ابنة"}},
    {"son", {"Son", "Fils", "Hijo", "ابن"}},
    {"mother", {"Mother", "Mère", "Madre", "أم"}},
    {"father", {"Father", "Père", "Padre", "أب"}},
    {"best-friend", {"Best friend", "Meilleur(e) ami(e)", "Mejor amigo/a", "أعز صديق"}},
    {"friend", {"Friend", "Ami(e)", "Amigo/a", "صديق"}},
    {"beneficiary", {"Beneficiary", "Bénéficiaire", "Beneficiario", "مستفيد"}},
    {"executor", {"Executor", "Exécuteur testamentaire", "Albacea", "منفذ الوصية"}},
    {"family-member", {"Family member", "Membre de la famille", "Miembro de la familia", "أحد أفراد العائلة"}},
    {"lawyer", {"Lawyer", "Avocat(e)", "Abogado/a", "محامٍ"}},
    {"notary", {"Notary", "Notaire", "Notario/a", "كاتب عدل"}},
    {"guardian", {"Guardian", "Tuteur", "Tutor/a", "وصي"}},
};

constexpr std::array<const char*, 4> defaultMessages = {
    "I want you to know I have set you up as my executor on Testavia. Please accept when you can.",
    "Je tiens à te dire que je t'ai désigné comme exécuteur testamentaire sur Testavia. Merci d'accepter dès que tu peux.",
    "Quiero que sepas que te he designado como mi albacea en Testavia. Por favor, acéptalo cuando puedas.",
    "أريدك أن تعلم أنني عيّنتك منفذًا لوصيتي على Testavia. أرجو أن تقبل عندما يمكنك.",
};
// clang-format on

// Lower-cased; each run of characters outside a-z and 0-9 one "-"; no hyphen
// at either end.
QString slugOf(const QString& text)
{
    const QString lower = text.toLower();
    QString slug;
    slug.reserve(lower.size());
    // Starts false, so leading characters outside the set also give a hyphen: "(Best  friend)"
    // becomes "-best-friend-", which the loops below cut to "best-friend".
    bool inRun = false;
    for (const QChar c : lower) {
        const bool kept = (c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('0') && c <= QLatin1Char('9'));
        if (kept) {
            slug.append(c);
            inRun = false;
        } else if (!inRun) {
            slug.append(QLatin1Char('-'));
            inRun = true;
        }
    }
    qsizetype begin = 0;
    qsizetype end = slug.size();
    while (begin < end && slug[begin] == QLatin1Char('-'))
        ++begin;
    while (end > begin && slug[end - 1] == QLatin1Char('-'))
        --end;
    return slug.mid(begin, end - begin);
}

} // namespace

QString localizedRecipientLabel(const AppLocalizations& messages, const std::optional<QString>& raw)
{
    if (!raw)
        return QString();
    const QString trimmed = raw->trimmed();
    if (trimmed.isEmpty())
        return QString();
    // "Épouse" gives "pouse" and a text wholly in Arabic script gives an empty slug; neither is in
    // the table, so both come back as typed, trimmed.
    const QString slug = slugOf(trimmed);
    for (const Label& label : labels)
        if (slug == QLatin1String(label.slug))
            return QString::fromUtf8(label.texts[columnOf(messages)]);
    return trimmed;
}

std::optional<QString> localizedInviteMessage(const AppLocalizations& messages, const std::optional<QString>& message)
{
    if (!message)
        return std::nullopt;
    const QString trimmed = message->trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    // Trimming serves only the blank check and this comparison; a personal message is returned
    // with its own spacing.
    if (trimmed == defaultInviteMessageEnglish)
        return QString::fromUtf8(defaultMessages[columnOf(messages)]);
    return *message;
}

} // namespace tav
