/*
 * Turns one directory entry into the texts, lists and bookable days of a profile page. Opening
 * computes the days from the clock and chooses the first; rebuilding looks the profile up again,
 * localizes it and refills the three list models, keeping the days and the choice. A new locale
 * only rebuilds, while a new slug opens the page afresh if it was open already. The profile's
 * texts are derived from the held copy on each call and are empty without one.
 */
#include "features/concierge/profile/concierge_profile_page.h"

#include "core/clock.h"
#include "core/scope_registry.h"
#include "features/concierge/concierge_scope.h"
#include "features/concierge/data/concierge_dates.h"
#include "features/concierge/directory/concierge_directory_page.h"
#include "l10n/app_localizations.h"
#include "l10n/locales.h"
#include "l10n/long_date.h"
#include "navigation/routes.h"

namespace tav {

using namespace Qt::StringLiterals;

QString conciergeThousands(qint64 number)
{
    // Grouped without the sign, which is put back at the end; otherwise -799 would come out as
    // "-,799".
    const QString digits = QString::number(number < 0 ? -number : number);
    QString out;
    for (qsizetype i = 0; i < digits.size(); ++i) {
        // A comma goes before a digit when the digits left, this one included, are a multiple of
        // three: in 2400 that is at i = 1, with 3 left. The test on i keeps 799 from starting with
        // a comma.
        if (i > 0 && (digits.size() - i) % 3 == 0)
            out += u',';
        out += digits.at(i);
    }
    return number < 0 ? u'-' + out : out;
}

QStringList conciergeTierPills(const AppLocalizations& messages, const QStringList& tierIds)
{
    QStringList pills;
    // Walking the fixed tier list instead of the given ids sets the order, passes over unknown ids
    // and gives a repeated id no second pill.
    for (const QString& id : conciergeTierIds()) {
        if (!tierIds.contains(id))
            continue;
        pills.append(conciergeTierShort(messages, id) + u" · $"_s + conciergeThousands(conciergeTierPrice(id).value_or(0)));
    }
    return pills;
}

bool conciergeProfileSideBySide(qreal windowWidth) { return windowWidth >= 980; }

QList<ConciergeDayRow> conciergeDayRows(const QList<ConciergeDay>& days, const AppLocalizations& messages,
                                        const QString& locale)
{
    QList<ConciergeDayRow> rows;
    for (const ConciergeDay& day : days)
        rows.append({day.date, shortDayDate(day.date, locale), messages.conciergeTiersSlots(day.times.size())});
    return rows;
}

ConciergeProfilePage::ConciergeProfilePage(QObject* parent)
    : QObject(parent), m_credentials(GadgetListModel::of<ConciergeCredentialRow>(this)),
      m_reviews(GadgetListModel::of<ConciergeReviewRow>(this)), m_days(GadgetListModel::of<ConciergeDayRow>(this))
{
}

void ConciergeProfilePage::attach(const ConciergeDirectory* directory, const Clock* clock)
{
    m_directory = directory;
    m_clock = clock;
    open();
}

// QML calls this once the initial properties are set, so the slug and locale are known before the
// page first opens.
void ConciergeProfilePage::componentComplete()
{
    ScopeRegistry* registry = registryOf(m_scopes, "conciergeProfile");
    if (!registry)
        return;
    attach(&registry->get<ConciergeScope>().directory(), &registry->get<Clock>());
}

void ConciergeProfilePage::open()
{
    // The days are those of the opening: a page left open past midnight keeps them.
    m_opened = true;
    // Cleared first, so that an unknown slug leaves no days of the former concierge behind.
    m_availability.clear();
    if (m_directory && m_clock) {
        if (const std::optional<ConciergeProfileData> profile = m_directory->bySlug(m_slug))
            m_availability = buildConciergeAvailability(*profile, *m_clock);
    }
    // The choice is settled before rebuild(), whose signal makes bindings read it again.
    m_selectedDay = m_availability.isEmpty() ? QString() : m_availability.first().date;
    rebuild();
}

void ConciergeProfilePage::setLocale(const QString& locale)
{
    if (locale == m_locale)
        return;
    m_locale = locale;
    rebuild();
}

void ConciergeProfilePage::setSlug(const QString& slug)
{
    if (slug == m_slug)
        return;
    m_slug = slug;
    // Before the first opening the slug is only stored, as attach() will open with it; afterwards
    // another concierge needs new days, not just new texts.
    if (m_opened)
        open();
}

const AppLocalizations& ConciergeProfilePage::messages() const
{
    // An unsupported locale gets the English texts, but m_locale keeps its value.
    return lookupAppLocalizations(isSupportedLocale(m_locale) ? QStringView(m_locale) : QStringView(u"en"));
}

void ConciergeProfilePage::rebuild()
{
    const AppLocalizations& set = messages();
    // Dropped before the lookup, so that a failed one leaves the page without a profile and with
    // empty credentials and reviews.
    m_profile.reset();
    if (m_directory) {
        if (const std::optional<ConciergeProfileData> profile = m_directory->bySlug(m_slug))
            m_profile = profile->localized(set);
    }
    QList<ConciergeCredentialRow> credentials;
    QList<ConciergeReviewRow> reviews;
    if (m_profile) {
        for (const ConciergeCredential& c : m_profile->credentials)
            credentials.append({c.title, c.verified});
        for (const ConciergeTestimonialData& t : testimonialsForConcierge(m_slug))
            reviews.append({t.id, t.author, t.rating,
                            set.format(u"conciergeDashStars"_s, {{u"count"_s, QString::number(t.rating)}}),
                            u"“"_s + conciergeTestimonialBody(set, t.id, t.body) + u"”"_s,
                            formatConciergeDate(t.date, m_locale)});
    }
    m_credentials->setRows(credentials);
    m_reviews->setRows(reviews);
    m_days->setRows(conciergeDayRows(m_availability, set, m_locale));
    // One signal serves all the changing properties, so it comes last, when the profile and the
    // three models agree.
    Q_EMIT changed();
}

QString ConciergeProfilePage::place() const { return m_profile ? conciergePlaceLine(messages(), *m_profile) : QString(); }

QString ConciergeProfilePage::certified() const
{
    if (!m_profile)
        return {};
    return messages().text(u"conciergeProfileCertified"_s) + u" · "_s
        + formatConciergeDate(m_profile->certifiedSince, m_locale);
}

QString ConciergeProfilePage::rating() const { return m_profile ? conciergeRatingText(m_profile->rating) : QString(); }

QString ConciergeProfilePage::reviewCount() const
{
    return m_profile ? conciergeReviewCountText(messages(), m_profile->reviewCount) : QString();
}

QString ConciergeProfilePage::regionLabel() const
{
    return m_profile ? conciergeRegionLabel(messages(), m_profile->regionKey) : QString();
}

QStringList ConciergeProfilePage::specialties() const
{
    QStringList labels;
    if (m_profile) {
        for (const QString& key : m_profile->specialtyKeys)
            labels.append(conciergeSpecialtyLabel(messages(), key));
    }
    return labels;
}

QStringList ConciergeProfilePage::languages() const
{
    QStringList chips;
    if (m_profile) {
        for (const QString& code : m_profile->languageCodes) {
            const ConciergeLanguage meta = conciergeLanguageMeta(code);
            chips.append(meta.flag + u' ' + meta.nativeName);
        }
    }
    return chips;
}

QStringList ConciergeProfilePage::tiers() const
{
    return m_profile ? conciergeTierPills(messages(), m_profile->tierIds) : QStringList();
}

void ConciergeProfilePage::selectDay(const QString& date)
{
    if (date == m_selectedDay)
        return;
    // Only a date found in the availability is taken, so bookingRoute() cannot be handed a day
    // that is not on offer.
    for (const ConciergeDay& day : m_availability) {
        if (day.date == date) {
            m_selectedDay = date;
            Q_EMIT changed();
            return;
        }
    }
}

QString ConciergeProfilePage::bookingRoute(bool withChosenDay) const
{
    return Routes::conciergeBooking(m_slug, withChosenDay ? m_selectedDay : QString());
}

} // namespace tav
