/*
 * Narrows, sorts and formats a list of profiles into the card rows a QML page shows. Attaching a
 * directory or changing the locale, a filter or the order ends in rebuild(), which filters the
 * directory, localizes the kept profiles, turns them into rows for m_cards and emits changed().
 * That one signal also covers the select choices and the empty message, which are computed on each
 * read from the current locale. The free functions hold no state and work without a page.
 */
#include "features/concierge/directory/concierge_directory_page.h"

#include "core/scope_registry.h"
#include "features/concierge/concierge_scope.h"
#include "features/concierge/data/concierge_dates.h"
#include "l10n/app_localizations.h"
#include "l10n/locales.h"

#include <algorithm>

namespace tav {

using namespace Qt::StringLiterals;

namespace {

// A 4.8 with 120 reviews weighs 48 + 1.2 = 49.2 and so comes before a 4.9 with 10 reviews at 49.1.
// The review part has no upper limit: 1000 reviews weigh as much as a full star.
double ratingWeight(const ConciergeProfileData& p) { return p.rating * 10 + p.reviewCount / 100.0; }

} // namespace

// A profile must pass all the filters that are set; an empty one lets everybody through. The
// values compared are codes, keys and ids, not labels, so the result of the narrowing does not
// depend on the page's language.
QList<ConciergeProfileData> conciergeFiltered(const QList<ConciergeProfileData>& directory,
                                              const ConciergeDirectoryFilter& filter)
{
    QList<ConciergeProfileData> kept;
    for (const ConciergeProfileData& p : directory) {
        if (!filter.language.isEmpty() && !p.languageCodes.contains(filter.language))
            continue;
        if (!filter.region.isEmpty() && p.regionKey != filter.region)
            continue;
        if (!filter.specialty.isEmpty() && !p.specialtyKeys.contains(filter.specialty))
            continue;
        if (!filter.tier.isEmpty() && !p.tierIds.contains(filter.tier))
            continue;
        kept.append(p);
    }
    if (filter.sort == u"experience") {
        std::stable_sort(kept.begin(), kept.end(), [](const ConciergeProfileData& a, const ConciergeProfileData& b) {
            return a.yearsExperience > b.yearsExperience;
        });
    } else if (filter.sort == u"availability") {
        // Compares UTF-16 code units without regard to locale or case folding, so "Zoe" comes
        // before "anna".
        std::stable_sort(kept.begin(), kept.end(), [](const ConciergeProfileData& a, const ConciergeProfileData& b) {
            return QString::compare(a.displayName, b.displayName) < 0;
        });
    } else {
        // Also the order for a sort value that is none of the known ones.
        std::stable_sort(kept.begin(), kept.end(), [](const ConciergeProfileData& a, const ConciergeProfileData& b) {
            return ratingWeight(a) > ratingWeight(b);
        });
    }
    return kept;
}

int conciergeFilterColumns(qreal panelWidth)
{
    // Tested from the widest down: 880 gives 5, 879 gives 2 and 559 gives 1, with no step of three
    // or four.
    if (panelWidth >= 880)
        return 5;
    return panelWidth >= 560 ? 2 : 1;
}

int conciergeCardColumns(qreal contentWidth)
{
    if (contentWidth >= 980)
        return 3;
    return contentWidth >= 640 ? 2 : 1;
}

QString conciergeDirectoryEmptyText(const AppLocalizations& messages, bool directoryEmpty)
{
    return messages.text(directoryEmpty ? u"conciergeDirectoryEmpty"_s : u"conciergeDirectoryNoMatch"_s);
}

// QString::number ignores the locale: 4 becomes "4.0", with a point also where the language writes
// a comma.
QString conciergeRatingText(double rating) { return QString::number(rating, 'f', 1); }

QString conciergePlaceLine(const AppLocalizations& messages, const ConciergeProfileData& profile)
{
    return profile.city + u" · "_s
        + messages.format(u"conciergeDirectoryYearsExperience"_s, {{u"n"_s, QString::number(profile.yearsExperience)}});
}

QString conciergeReviewCountText(const AppLocalizations& messages, int reviews)
{
    return messages.format(u"conciergeDirectoryReviewCount"_s, {{u"n"_s, QString::number(reviews)}});
}

// Takes the profile's own texts as they are, so the caller must pass one already localized, as
// rebuild() does; only labels, counts and the date are put into words here.
ConciergeCardRow conciergeCardRow(const ConciergeProfileData& profile, const AppLocalizations& messages,
                                  const QString& locale)
{
    ConciergeCardRow row;
    row.slug = profile.slug;
    row.displayName = profile.displayName;
    row.initials = profile.initials;
    row.pictureAddress = profile.pictureAddress;
    row.headline = profile.headline;
    row.place = conciergePlaceLine(messages, profile);
    row.tagline = u"“"_s + profile.tagline + u"”"_s;
    // mid() returns the whole list when it has fewer than three keys. The languages below are not
    // cut in this way.
    for (const QString& key : profile.specialtyKeys.mid(0, 3))
        row.specialties.append(conciergeSpecialtyLabel(messages, key));
    for (const QString& code : profile.languageCodes) {
        const ConciergeLanguage meta = conciergeLanguageMeta(code);
        row.flags.append({meta.flag, meta.nativeName});
    }
    row.rating = conciergeRatingText(profile.rating);
    row.reviews = u"("_s + conciergeReviewCountText(messages, profile.reviewCount) + u")"_s;
    row.certified = messages.format(u"conciergeDirectoryCertifiedSince"_s,
                                    {{u"date"_s, formatConciergeDate(profile.certifiedSince, locale)}});
    return row;
}

// The model is made once and lives as long as the page; rebuild() replaces its rows, never the
// model, which is why the cards property can be CONSTANT.
ConciergeDirectoryPage::ConciergeDirectoryPage(QObject* parent)
    : QObject(parent), m_cards(GadgetListModel::of<ConciergeCardRow>(this))
{
}

// Keeps a bare pointer, so the directory must outlive the page or be replaced by another attach().
// Null is allowed and gives no cards. Later changes in the directory show only after the next
// rebuild().
void ConciergeDirectoryPage::attach(const ConciergeDirectory* directory)
{
    m_directory = directory;
    rebuild();
}

// QML calls this after the initial properties are set, so m_scopes can be used here and not in the
// constructor. Setters that ran earlier rebuilt without a directory; attach() now applies their
// values. Without a registry the page stays empty.
void ConciergeDirectoryPage::componentComplete()
{
    ScopeRegistry* registry = registryOf(m_scopes, "conciergeDirectory");
    if (!registry)
        return;
    attach(&registry->get<ConciergeScope>().directory());
}

void ConciergeDirectoryPage::setLocale(const QString& locale)
{
    if (locale == m_locale)
        return;
    m_locale = locale;
    rebuild();
}

// The empty value is replaced before update() compares, so clearing an order that is already
// "rating" emits nothing.
void ConciergeDirectoryPage::setSort(const QString& value)
{
    update(m_filter.sort, value.isEmpty() ? u"rating"_s : value);
}

// The field is a reference into m_filter, so the new value is in place when rebuild() filters. An
// equal value returns early and spares the page a reset of its cards and a changed().
void ConciergeDirectoryPage::update(QString& field, const QString& value)
{
    if (field == value)
        return;
    field = value;
    rebuild();
}

// An unsupported locale falls back to the English messages, while m_locale itself keeps what was
// set.
const AppLocalizations& ConciergeDirectoryPage::messages() const
{
    return lookupAppLocalizations(isSupportedLocale(m_locale) ? QStringView(m_locale) : QStringView(u"en"));
}

void ConciergeDirectoryPage::rebuild()
{
    QList<ConciergeCardRow> rows;
    if (m_directory) {
        const AppLocalizations& set = messages();
        // Filtering and sorting use the directory's own profiles, and only those kept are
        // localized; the name order therefore follows the unlocalized display name.
        for (const ConciergeProfileData& p : conciergeFiltered(m_directory->profiles(), m_filter))
            rows.append(conciergeCardRow(p.localized(set), set, m_locale));
    }
    // Rows are replaced before changed() is emitted, so a handler reading cards and emptyText sees
    // both for the same filter.
    m_cards->setRows(rows);
    Q_EMIT changed();
}

QString ConciergeDirectoryPage::emptyText() const
{
    // A page with no directory attached counts as an empty directory, not as a filter without a
    // match.
    return conciergeDirectoryEmptyText(messages(), !m_directory || m_directory->profiles().isEmpty());
}

TavSelectOptions ConciergeDirectoryPage::languageChoices() const
{
    TavSelectOptions choices{{QString(), messages().text(u"conciergeDirectoryAnyLanguage"_s)}};
    // Native names are shown whatever the page's language, so only the "any" entry above is
    // translated.
    for (const ConciergeLanguage& l : conciergeLanguages())
        choices.append({l.code, l.flag + u' ' + l.nativeName});
    return choices;
}

TavSelectOptions ConciergeDirectoryPage::regionChoices() const
{
    const AppLocalizations& set = messages();
    TavSelectOptions choices{{QString(), set.text(u"conciergeDirectoryAnyRegion"_s)}};
    // The key is the entry's value and comes back through setRegion(), where conciergeFiltered()
    // compares it with regionKey; only the label changes with the language.
    for (const QString& key : conciergeRegionKeys())
        choices.append({key, conciergeRegionLabel(set, key)});
    return choices;
}

TavSelectOptions ConciergeDirectoryPage::specialtyChoices() const
{
    const AppLocalizations& set = messages();
    TavSelectOptions choices{{QString(), set.text(u"conciergeDirectoryAnySpecialty"_s)}};
    for (const QString& key : conciergeSpecialtyKeys())
        choices.append({key, conciergeSpecialtyLabel(set, key)});
    return choices;
}

TavSelectOptions ConciergeDirectoryPage::tierChoices() const
{
    const AppLocalizations& set = messages();
    TavSelectOptions choices{{QString(), set.text(u"conciergeDirectoryAnyTier"_s)}};
    for (const QString& id : conciergeTierIds())
        choices.append({id, conciergeTierShort(set, id)});
    return choices;
}

TavSelectOptions ConciergeDirectoryPage::sortChoices() const
{
    const AppLocalizations& set = messages();
    // These values must stay equal to the strings conciergeFiltered() tests. There is no "any"
    // entry, since an order always applies.
    return {{u"rating"_s, set.text(u"conciergeDirectorySortRating"_s)},
            {u"experience"_s, set.text(u"conciergeDirectorySortExperience"_s)},
            {u"availability"_s, set.text(u"conciergeDirectorySortAvailability"_s)}};
}

} // namespace tav
