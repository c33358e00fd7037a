/*
 * Holds the concierge vocabularies, tier facts, demonstration profiles and testimonials, and turns
 * their ids into labels, prices and dates. The tables are function-local statics, built on first
 * call and then shared by reference. Most labels are found by joining a message prefix to a part
 * that keyPart() derives from the id, so renaming an id also changes the message it finds.
 * Translated text falls back to the text in the tables where a message is absent, except for tier
 * names. Availability is not stored but worked out from the slug and the clock's day.
 */
#include "features/concierge/data/concierge_directory.h"

#include "core/clock.h"
#include "l10n/app_localizations.h"
#include "l10n/long_date.h"

#include <QHash>
#include <QLocale>

#include <algorithm>

namespace tav {

using namespace Qt::StringLiterals;

namespace {

// A demonstration profile without its picture, which depends on the address
// the portraits are served from.
struct ProfileSeed {
    // Ties the tables together: testimonials refer to it, the portrait's file name and the message
    // keys are built from it, and it seeds the availability. Changing one means changing all of
    // these.
    QString slug;
    QString displayName;
    QString initials;
    // This text, like the city, biography and tagline, is what localized() shows when the message
    // set has no translation.
    QString headline;
    // Must match an entry of conciergeRegionKeys() exactly, or the label shows the raw key.
    QString regionKey;
    QString city;
    int yearsExperience;
    QString biography;
    QList<ConciergeCredential> credentials;
    QStringList specialtyKeys;
    QStringList languageCodes;
    // Ids from conciergeTierIds(); the price, duration and cadence lookups find nothing for
    // others.
    QStringList tierIds;
    QString certifiedSince;
    double rating;
    int reviewCount;
    QString tagline;
};

const QList<ProfileSeed>& profileSeeds()
{
    // Entries are matched to ProfileSeed by position, so a field added or moved there must be
    // moved in each entry here and in the copy made by conciergeDemoProfiles().
    static const QList<ProfileSeed> seeds = {
    {u"margaux-vaillancourt"_s, u"Maître Margaux Vaillancourt"_s, u"MV"_s, u"Senior notary, Vaillancourt Notaires"_s, u"Quebec"_s, u"Montreal, Quebec"_s, 22, u"I have been guiding families through estate planning under Quebec civil law for over two decades. My signature work is helping owners of family businesses transition to the next generation without fracturing the family in the process. I keep my own Testavia vault meticulous because I know what it asks of you, and I bring that same care to every client."_s, {{QStringLiteral("Chambre des notaires du Québec"), true}, {QStringLiteral("Quebec Bar Association"), true}, {QStringLiteral("Family Business Institute Fellow"), true}}, {u"estate_planning"_s, u"business_succession"_s, u"civil_law"_s}, {u"fr"_s, u"en"_s}, {u"setup"_s, u"plus"_s, u"private"_s}, u"2024-02-14"_s, 4.9, 124, u"Estate planning under Quebec civil law, with the family kept whole."_s},
    {u"zofia-nowicka"_s, u"Zofia Nowicka"_s, u"ZN"_s, u"CFP, multi-jurisdiction wealth advisor"_s, u"Switzerland"_s, u"Geneva, Switzerland"_s, 15, u"Cross-border wealth is my specialty: clients with assets, residences, or beneficiaries across two or more jurisdictions. I read FATCA and CRS filings the way other people read recipes. Cryptocurrency inheritance keeps me up at night in the good way, the tooling is finally catching up with the legal questions, and Testavia is part of why."_s, {{QStringLiteral("Certified Financial Planner (CFP)"), true}, {QStringLiteral("STEP Diploma in International Trust Management"), true}, {QStringLiteral("Swiss Association of Wealth Managers"), true}}, {u"cryptocurrency"_s, u"cross_border"_s, u"tax_planning"_s}, {u"en"_s, u"fr"_s, u"pl"_s}, {u"plus"_s, u"private"_s}, u"2024-04-09"_s, 4.8, 67, u"Cross-border wealth and crypto inheritance, untangled."_s},
    {u"faisal-al-rashidi"_s, u"Faisal Al-Rashidi"_s, u"FA"_s, u"Estate attorney, MENA cross-border practice"_s, u"MENA"_s, u"Dubai, United Arab Emirates"_s, 18, u"I work at the intersection of Sharia-compliant inheritance and contemporary international estate planning. My clients are typically family-office principals with property in the Gulf, business interests in Europe, and beneficiaries scattered across three continents. I write in Arabic, English, and French, and I sit comfortably with both civil and common law tooling."_s, {{QStringLiteral("DIFC Courts admitted attorney"), true}, {QStringLiteral("UAE Federal Bar"), true}, {QStringLiteral("STEP MENA Branch member"), true}}, {u"sharia_inheritance"_s, u"cross_border"_s, u"family_offices"_s}, {u"ar"_s, u"en"_s, u"fr"_s}, {u"setup"_s, u"plus"_s}, u"2024-05-22"_s, 4.9, 43, u"MENA cross-border inheritance, civil and Sharia in one room."_s},
    {u"beatrice-ainsworth"_s, u"Beatrice Ainsworth"_s, u"BA"_s, u"Senior succession partner"_s, u"UK"_s, u"London, United Kingdom"_s, 28, u"Twenty-eight years in private client work has taught me that the hardest conversations are the ones families avoid. I make those conversations easier by being the most prepared person in the room. Family offices, multi-generational trust structures, and the occasional billion-pound estate are my world; I bring the same standard of care to a first-time client as to a thirty-year relationship."_s, {{QStringLiteral("Solicitor, England & Wales"), true}, {QStringLiteral("STEP Trust and Estate Practitioner"), true}, {QStringLiteral("Society of Family Office Advisers"), true}}, {u"family_offices"_s, u"trust_structures"_s, u"estate_planning"_s}, {u"en"_s}, {u"setup"_s, u"plus"_s, u"private"_s}, u"2024-01-30"_s, 5.0, 89, u"Family offices and multi-generational wealth, handled with care."_s},
    {u"rodrigo-salazar-ibanez"_s, u"Rodrigo Salazar Ibáñez"_s, u"RS"_s, u"Business succession specialist"_s, u"Latin America"_s, u"Mexico City and Madrid"_s, 12, u"I specialize in preparing Latin American family enterprises for succession or sale. The work is half legal, half psychological: getting founder, spouse, and children to the same table. I split my time between Mexico City and Madrid, which means I can meet most of my clients face-to-face within a week."_s, {{QStringLiteral("Mexican Bar Association"), true}, {QStringLiteral("Colegio de Abogados de Madrid"), true}, {QStringLiteral("M&A Advisor accreditation"), true}}, {u"business_succession"_s, u"tax_planning"_s, u"cross_border"_s}, {u"es"_s, u"en"_s}, {u"setup"_s, u"plus"_s}, u"2024-06-11"_s, 4.7, 56, u"Family business succession, with the family still talking afterward."_s},
    {u"dorothy-pemberton"_s, u"Dorothy Pemberton"_s, u"DP"_s, u"Senior wealth relationship manager"_s, u"US"_s, u"Toronto and New York"_s, 16, u"Sixteen years of private banking taught me that high-net-worth families don't need more advisors. They need someone who coordinates the ones they already have. I do not draft your will, audit your trust, or run your taxes, I make sure those people are working in concert and that you, your spouse, and your children all understand the plan."_s, {{QStringLiteral("CFA Institute"), true}, {QStringLiteral("Family Wealth Alliance member"), true}, {QStringLiteral("Mediation certificate, Harvard PON"), true}}, {u"family_offices"_s, u"estate_planning"_s, u"trust_structures"_s}, {u"en"_s, u"fr"_s}, {u"plus"_s, u"private"_s}, u"2024-03-18"_s, 4.9, 78, u"The conductor for your existing advisory team."_s},
    {u"xiu-ying-zhao"_s, u"Xiu-Ying Zhao"_s, u"XZ"_s, u"Tech entrepreneur succession specialist"_s, u"Asia Pacific"_s, u"Singapore and San Francisco"_s, 9, u"I work with founders. The work is unusual: the assets are mostly equity in companies that may or may not exist in five years, the IP is genuinely complicated, and the digital footprint is the size of a small country. I came to this from inside the industry; I shipped product before I switched sides."_s, {{QStringLiteral("California Bar (active)"), true}, {QStringLiteral("Singapore Academy of Law (registered foreign lawyer)"), true}, {QStringLiteral("Stanford Law LLM, Securities"), true}}, {u"tech_succession"_s, u"digital_assets"_s, u"business_succession"_s}, {u"en"_s, u"zh"_s}, {u"setup"_s, u"plus"_s}, u"2024-07-04"_s, 4.8, 34, u"Founder succession: equity, IP, and the digital footprint."_s},
    {u"torsten-lindqvist"_s, u"Torsten Lindqvist"_s, u"TL"_s, u"Retirement and end-of-life planner"_s, u"Northern Europe"_s, u"Copenhagen, Denmark"_s, 20, u"I help people plan the last third of their life with the same care they brought to the first two. Retirement transitions, dignity-focused care planning, and the family conversations no one wants to start, those are my work. Twenty years and I still find each session moving in its own way."_s, {{QStringLiteral("Danish Bar Association"), true}, {QStringLiteral("Nordic Geriatric Care Network"), true}, {QStringLiteral("WHO Healthy Ageing Fellow"), true}}, {u"retirement"_s, u"estate_planning"_s, u"special_needs"_s}, {u"en"_s, u"da"_s, u"de"_s}, {u"setup"_s, u"plus"_s, u"private"_s}, u"2024-02-28"_s, 5.0, 102, u"Planning the last third of life with dignity and clarity."_s},
    };
    return seeds;
}

// "margaux-vaillancourt", "estate_planning", "Latin America" → "MargauxVaillancourt",
// "EstatePlanning", "LatinAmerica": the part of a message key that names a
// vocabulary entry or a profile.
QString keyPart(const QString& text)
{
    QString out;
    // Starts true so that the first letter is raised as well. Separators are dropped and only set
    // this flag again, so several in a row act as one.
    bool upper = true;
    for (const QChar c : text) {
        if (c == u'-' || c == u'_' || c == u' ') {
            upper = true;
            continue;
        }
        // The rest of each word is lowered, so "MENA" becomes "Mena" and "UK" becomes "Uk";
        // message keys must be spelled that way.
        out.append(upper ? c.toUpper() : c.toLower());
        upper = false;
    }
    return out;
}

// Decides whether a profile may take translated demonstration text. The comparison is exact,
// including case.
bool isDemoSlug(const QString& slug)
{
    return std::any_of(profileSeeds().cbegin(), profileSeeds().cend(),
                       [&](const ProfileSeed& seed) { return seed.slug == slug; });
}

// The message of a key the message set holds, else the fallback.
QString messageOr(const AppLocalizations& messages, const QString& key, const QString& fallback)
{
    return messages.contains(key) ? messages.text(key) : fallback;
}

QString tierKeyPart(const QString& tierId)
{
    // An id other than "setup" or "plus", even an empty one, is named as Private. Tier labels thus
    // ask for one of three known keys, whatever the id.
    return tierId == u"setup" || tierId == u"plus" ? keyPart(tierId) : u"Private"_s;
}

} // namespace

const QList<ConciergeLanguage>& conciergeLanguages()
{
    // Each name is written in its own language, so no message lookup is needed for them.
    static const QList<ConciergeLanguage> languages = {
        {u"en"_s, u"🇬🇧"_s, u"English"_s},   {u"fr"_s, u"🇫🇷"_s, u"Français"_s}, {u"es"_s, u"🇪🇸"_s, u"Español"_s},
        {u"ar"_s, u"🇸🇦"_s, u"العربية"_s},   {u"de"_s, u"🇩🇪"_s, u"Deutsch"_s},  {u"pt"_s, u"🇵🇹"_s, u"Português"_s},
        {u"zh"_s, u"🇨🇳"_s, u"中文"_s},      {u"da"_s, u"🇩🇰"_s, u"Dansk"_s},    {u"pl"_s, u"🇵🇱"_s, u"Polski"_s},
    };
    return languages;
}

const QStringList& conciergeRegionKeys()
{
    // Spelling and case count: a region is recognised only in exactly this form, spaces included.
    static const QStringList keys = {u"Quebec"_s, u"France"_s,        u"UK"_s,           u"Switzerland"_s,    u"MENA"_s,
                                     u"US"_s,     u"Latin America"_s, u"Asia Pacific"_s, u"Northern Europe"_s};
    return keys;
}

const QStringList& conciergeSpecialtyKeys()
{
    // A specialty needs an entry here as well as a message; conciergeSpecialtyLabel() returns the
    // raw key of one that is not listed, even if a message for it exists.
    static const QStringList keys = {
        u"estate_planning"_s, u"business_succession"_s, u"cryptocurrency"_s,     u"family_offices"_s,
        u"cross_border"_s,    u"retirement"_s,          u"special_needs"_s,      u"tax_planning"_s,
        u"civil_law"_s,       u"sharia_inheritance"_s,  u"trust_structures"_s,   u"tech_succession"_s,
        u"digital_assets"_s,
    };
    return keys;
}

const QStringList& conciergeTierIds()
{
    // A new tier also needs an entry in the price, duration and cadence tables below and a case in
    // tierKeyPart(), which would otherwise label it Private.
    static const QStringList ids = {u"setup"_s, u"plus"_s, u"private"_s};
    return ids;
}

std::optional<int> conciergeTierPrice(const QString& tierId)
{
    // Whole amounts without cents, in the form formatConciergePrice() takes.
    static const QHash<QString, int> prices = {{u"setup"_s, 799}, {u"plus"_s, 2400}, {u"private"_s, 5000}};
    // Looking up with constFind keeps an unknown tier apart from a price of 0: it gives nullopt,
    // and the table is left unchanged.
    const auto it = prices.constFind(tierId);
    return it == prices.cend() ? std::nullopt : std::optional<int>(*it);
}

std::optional<int> conciergeTierDurationMinutes(const QString& tierId)
{
    static const QHash<QString, int> minutes = {{u"setup"_s, 90}, {u"plus"_s, 60}, {u"private"_s, 90}};
    const auto it = minutes.constFind(tierId);
    return it == minutes.cend() ? std::nullopt : std::optional<int>(*it);
}

std::optional<QString> conciergeTierCadence(const QString& tierId)
{
    // These are returned as fixed tokens, not as text for display; no message is looked up for
    // them here.
    static const QHash<QString, QString> cadences = {
        {u"setup"_s, u"once"_s}, {u"plus"_s, u"yearly"_s}, {u"private"_s, u"starts_at"_s}};
    const auto it = cadences.constFind(tierId);
    return it == cadences.cend() ? std::nullopt : std::optional<QString>(*it);
}

QList<ConciergeProfileData> conciergeDemoProfiles(const QString& portraitBase)
{
    QList<ConciergeProfileData> out;
    // The picture's address is put in between initials and headline. A base of "portraits" gives
    // "portraits/zofia-nowicka.png"; a base that ends in a slash would give two.
    for (const ProfileSeed& s : profileSeeds())
        out.append({s.slug, s.displayName, s.initials, portraitBase + u'/' + s.slug + u".png"_s, s.headline,
                    s.regionKey, s.city, s.yearsExperience, s.biography, s.credentials, s.specialtyKeys,
                    s.languageCodes, s.tierIds, s.certifiedSince, s.rating, s.reviewCount, s.tagline});
    return out;
}

const QList<ConciergeTestimonialData>& conciergeTestimonials()
{
    // The slug must match a profile's, and the id must start with "t-", since
    // conciergeTestimonialBody() cuts two characters off it to form the message key. Within each
    // concierge the entries run from newest to oldest, and testimonialsForConcierge() passes that
    // order on.
    static const QList<ConciergeTestimonialData> testimonials = {
    {u"t-mv-1"_s, u"margaux-vaillancourt"_s, u"Odile P."_s, u"2026-02-14"_s, 5, u"Margaux walked us through transferring the family business to our daughter without anyone feeling betrayed. The sessions were emotionally hard but she made them feel safe."_s},
    {u"t-mv-2"_s, u"margaux-vaillancourt"_s, u"Gaston R."_s, u"2026-01-08"_s, 5, u"Quebec civil law is a thicket. Margaux knew every branch of it and which ones I could safely ignore. Worth every dollar."_s},
    {u"t-mv-3"_s, u"margaux-vaillancourt"_s, u"Rose-Aimée G."_s, u"2025-11-22"_s, 4, u"Excellent professional. The Plus tier gave me the year-round peace of mind I needed after my husband passed."_s},
    {u"t-zn-1"_s, u"zofia-nowicka"_s, u"Jürgen H."_s, u"2026-03-02"_s, 5, u"We have residences in three countries and a son who is a US citizen. Zofia mapped out the full FATCA implications in one session."_s},
    {u"t-zn-2"_s, u"zofia-nowicka"_s, u"Jadwiga S."_s, u"2026-01-19"_s, 5, u"She is the only advisor who actually understood my crypto holdings. I now sleep at night."_s},
    {u"t-fa-1"_s, u"faisal-al-rashidi"_s, u"Khalid M."_s, u"2026-02-26"_s, 5, u"Faisal made Sharia-compliant planning feel modern, not antiquated. Our family office finally has a coherent plan."_s},
    {u"t-fa-2"_s, u"faisal-al-rashidi"_s, u"Yasmin T."_s, u"2025-12-14"_s, 5, u"He coordinated with our European notary so seamlessly that I didn't have to repeat myself once."_s},
    {u"t-ba-1"_s, u"beatrice-ainsworth"_s, u"Edward K."_s, u"2026-03-19"_s, 5, u"Beatrice has been our family adviser for eleven years. Adding Testavia Plus to that relationship was the easiest yes of the year."_s},
    {u"t-ba-2"_s, u"beatrice-ainsworth"_s, u"Philippa D."_s, u"2026-02-04"_s, 5, u"I have worked with three private banks. Beatrice is unmatched. The Private tier is worth every penny."_s},
    {u"t-rs-1"_s, u"rodrigo-salazar-ibanez"_s, u"Andrés V."_s, u"2026-01-30"_s, 5, u"Rodrigo helped me prepare my Mexico City business for sale. Six months later it sold for 18% more than the first offer."_s},
    {u"t-rs-2"_s, u"rodrigo-salazar-ibanez"_s, u"Carmen O."_s, u"2025-11-10"_s, 4, u"Bilingual sessions made it easy for my husband and me to participate fully. He prefers Spanish, I prefer English."_s},
    {u"t-dp-1"_s, u"dorothy-pemberton"_s, u"Malcolm J."_s, u"2026-02-22"_s, 5, u"Dorothy organized our annual family meeting. My three children spoke to each other for the first time in two years."_s},
    {u"t-dp-2"_s, u"dorothy-pemberton"_s, u"Gillian E."_s, u"2026-01-15"_s, 5, u"She translates between my lawyer, my accountant, and me. Worth ten times what I pay her."_s},
    {u"t-xz-1"_s, u"xiu-ying-zhao"_s, u"Nathan B."_s, u"2026-03-08"_s, 5, u"Xiu-Ying understood my cap table within fifteen minutes. None of my other advisers ever did."_s},
    {u"t-xz-2"_s, u"xiu-ying-zhao"_s, u"Ishani R."_s, u"2025-12-30"_s, 4, u"Sharp, fast, no fluff. Exactly what a founder needs."_s},
    {u"t-tl-1"_s, u"torsten-lindqvist"_s, u"Sigrid A."_s, u"2026-02-18"_s, 5, u"Torsten helped my mother plan her end-of-life wishes with grace. The conversation we had been avoiding for years happened in two sessions."_s},
    {u"t-tl-2"_s, u"torsten-lindqvist"_s, u"Ulrich F."_s, u"2026-01-25"_s, 5, u"His patience is extraordinary. Plus tier feels like having a calm older brother in the family."_s},
    };
    return testimonials;
}

ConciergeProfileData ConciergeProfileData::localized(const AppLocalizations& messages) const
{
    // A profile from elsewhere keeps its own words, as no messages are written for it under these
    // keys.
    if (!isDemoSlug(slug))
        return *this;
    // For "zofia-nowicka" this gives "conciergeDemoZofiaNowicka", to which each field below adds
    // its suffix.
    const QString key = u"conciergeDemo"_s + keyPart(slug);
    // Works on a copy, so the original can be localized again into another language. Name,
    // initials, credentials and the region and specialty keys stay as they are.
    ConciergeProfileData out = *this;
    // Each field falls back separately, so a partly translated profile mixes translated and
    // original text.
    out.headline = messageOr(messages, key + u"Headline"_s, headline);
    out.city = messageOr(messages, key + u"City"_s, city);
    out.biography = messageOr(messages, key + u"Bio"_s, biography);
    out.tagline = messageOr(messages, key + u"Tagline"_s, tagline);
    return out;
}

std::optional<ConciergeProfileData> ConciergeDirectory::bySlug(const QString& slug) const
{
    // With duplicate slugs the first profile wins. The result is a copy, so changing it leaves the
    // directory untouched.
    for (const ConciergeProfileData& profile : m_profiles)
        if (profile.slug == slug)
            return profile;
    return std::nullopt;
}

std::optional<ConciergeProfileData> conciergeTestimonialProfile(const QString& slug, const QString& portraitBase)
{
    // Searches the demonstration profiles and not the live directory, so a testimonial finds its
    // concierge even when the live one is empty. The whole list is built anew for each call.
    return ConciergeDirectory(conciergeDemoProfiles(portraitBase)).bySlug(slug);
}

QList<ConciergeTestimonialData> testimonialsForConcierge(const QString& slug)
{
    QList<ConciergeTestimonialData> out;
    // Keeps the table's order; a slug without testimonials gives an empty list.
    for (const ConciergeTestimonialData& t : conciergeTestimonials())
        if (t.conciergeSlug == slug)
            out.append(t);
    return out;
}

QString conciergeTestimonialBody(const AppLocalizations& messages, const QString& id, const QString& fallback)
{
    // Only ids from the table above are translated. This also ensures that the id has the "t-"
    // prefix that mid(2) removes; other testimonials show the fallback.
    const bool ours = std::any_of(conciergeTestimonials().cbegin(), conciergeTestimonials().cend(),
                                  [&](const ConciergeTestimonialData& t) { return t.id == id; });
    // "t-mv-1" → "conciergeTestimonialMv1".
    return ours ? messageOr(messages, u"conciergeTestimonial"_s + keyPart(id.mid(2)), fallback) : fallback;
}

ConciergeLanguage conciergeLanguageMeta(const QString& code)
{
    for (const ConciergeLanguage& language : conciergeLanguages())
        if (language.code == code)
            return language;
    // An unlisted code still gets something to show: "it" gives the globe and "IT". The match is
    // exact, so "EN" or "fr-CA" end up here too.
    return {code, u"🌐"_s, code.toUpper()};
}

QString conciergeRegionLabel(const AppLocalizations& messages, const QString& key)
{
    // The list is checked before the key is built, because keyPart() merges spellings:
    // "latin_america" would otherwise find the message meant for "Latin America".
    if (!conciergeRegionKeys().contains(key))
        return key;
    // "MENA" looks up conciergeRegionMena; where that message is absent, the key itself is the
    // label.
    return messageOr(messages, u"conciergeRegion"_s + keyPart(key), key);
}

QString conciergeSpecialtyLabel(const AppLocalizations& messages, const QString& key)
{
    if (!conciergeSpecialtyKeys().contains(key))
        return key;
    // "cross_border" looks up conciergeSpecialtyCrossBorder.
    return messageOr(messages, u"conciergeSpecialty"_s + keyPart(key), key);
}

QString conciergeTierShort(const AppLocalizations& messages, const QString& tierId)
{
    // No fallback is given here, so the message set must hold conciergeTierShortSetup,
    // conciergeTierShortPlus and conciergeTierShortPrivate.
    return messages.text(u"conciergeTierShort"_s + tierKeyPart(tierId));
}

QString conciergeTierFull(const AppLocalizations& messages, const QString& tierId)
{
    // Needs the same three endings under the conciergeTierFull prefix.
    return messages.text(u"conciergeTierFull"_s + tierKeyPart(tierId));
}

// Makes up a repeatable calendar: the same slug on the same local day gives the same days and
// times, with no random source and nothing stored.
QList<ConciergeDay> buildConciergeAvailability(const ConciergeProfileData& profile, const Clock& clock)
{
    // The hours need their leading zero because the chosen times are sorted as text. The index
    // below is taken modulo 5, the length of this list, so both must change together.
    static const QStringList times = {u"09:00"_s, u"10:30"_s, u"14:00"_s, u"15:30"_s, u"17:00"_s};
    int seed = 0;
    // Sums the character codes, reduced modulo 997 at each step so the sum cannot overflow.
    // "zofia-nowicka" gives 333.
    for (const QChar c : profile.slug)
        seed = (seed + c.unicode()) % 997;
    // The day is taken in local time, so the calendar moves on at local midnight.
    const QDate today = clock.now().toLocalTime().date();
    QList<ConciergeDay> days;
    for (int d = 0; d < 30; ++d) {
        const QDate day = today.addDays(d);
        // Qt numbers Saturday 6 and Sunday 7, so this skips both. Skipped days still count towards
        // the 30, which leaves 20 to 22 entries depending on the weekday of today.
        if (day.dayOfWeek() >= Qt::Saturday)
            continue;
        // Mixes the distance from today with the seed. For seed 333, day 0 gives 333 and day 1
        // gives 350.
        const int v = (d * 17 + seed) % 997;
        // Between 2 and 4 times a day: 333 leaves remainder 0 and gives 2, 350 leaves 2 and gives
        // 4.
        const int n = v % 3 + 2;
        QStringList chosen;
        for (int k = 0; k < n; ++k) {
            // 31 leaves 1 when divided by 5, so each step moves one place on in the list, wrapping
            // at the end. For 333 the indexes are 3 and 4, which are 15:30 and 17:00.
            const QString& time = times.at((v + 31 * k) % 5);
            if (!chosen.contains(time))
                chosen.append(time);
        }
        // A pick that wraps round the list puts 09:00 after 17:00; sorting restores the order of
        // the day.
        chosen.sort();
        days.append({day.toString(Qt::ISODate), chosen});
    }
    return days;
}

QString formatConciergePriceWith(int amount, const QString& language,
                                 const std::function<QString(int, const QString&)>& currency)
{
    const QString formatted = currency(amount, language);
    // An empty result means the formatter had nothing to offer. The amount is then written with a
    // leading "$" and the digit grouping of the application's default locale, not of the language
    // passed in.
    if (!formatted.isEmpty())
        return formatted;
    return u"$"_s + QLocale().toString(amount);
}

QString formatConciergePrice(int amount, const QString& language)
{
    return formatConciergePriceWith(amount, language, [](int value, const QString& lang) {
        const QLocale locale(lang);
        // The dollar sign is set explicitly because the amounts are in dollars whatever the
        // language; the locale decides only grouping and the place of the sign. 2400 reads
        // "$2,400" in English, while French puts the sign after the number. An integer value is
        // written without cents.
        return locale.toCurrencyString(static_cast<qlonglong>(value), u"$"_s);
    });
}

QString formatConciergeDateTime(const QString& iso, const QString& language)
{
    // Empty text is answered here and does not reach longDateAndTime(), so a missing date shows as
    // nothing.
    if (iso.isEmpty())
        return {};
    return longDateAndTime(iso, language);
}

} // namespace tav
