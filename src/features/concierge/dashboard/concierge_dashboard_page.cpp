/*
 * Supplies the dashboard page with its earnings, session and metric rows. Free functions produce
 * the demonstration data and turn it into display rows, and ConciergeDashboardPage puts those rows
 * into four list models. Nothing is filled until attach() supplies a clock, which
 * componentComplete() does for a page made by QML. After that, each change of locale rebuilds all
 * four models through rebuild().
 */
#include "features/concierge/dashboard/concierge_dashboard_page.h"

#include "core/clock.h"
#include "core/scope_registry.h"
#include "features/concierge/data/concierge_directory.h"
#include "l10n/app_localizations.h"
#include "l10n/locales.h"

namespace tav {

using namespace Qt::StringLiterals;

namespace {

// Offsets built from this are elapsed seconds, so a session that lies beyond a daylight-saving
// change shows a shifted wall-clock hour.
constexpr qint64 daySeconds = 86'400;

// Falls back to the English messages for a locale the app does not support. Only the wording falls
// back: dates and prices are still formatted with the locale as given.
const AppLocalizations& messagesFor(const QString& locale)
{
    return lookupAppLocalizations(isSupportedLocale(locale) ? QStringView(locale) : QStringView(u"en"));
}

// A local date-time as the ISO-8601 text of its wall-clock time, without an
// offset: it reads back as local time.
QString localIso(const QDateTime& moment)
{
    return moment.toLocalTime().toString(u"yyyy-MM-dd'T'HH:mm:ss.zzz"_s);
}

QString sessionSubtitle(const QString& when, const QString& tierId, const AppLocalizations& messages,
                        const QString& locale)
{
    return formatConciergeDateTime(when, locale) + u" · "_s + conciergeTierShort(messages, tierId);
}

} // namespace

// All four amounts take their default of zero.
ConciergeEarnings conciergeDashboardEarnings() { return {}; }

QList<ConciergeUpcomingSession> conciergeUpcomingSessions(const QDateTime& now)
{
    // The focus is held as a message key and the tier as an id, so this data is free of language
    // until conciergeUpcomingRows resolves it.
    return {
        {u"Odile P."_s, u"conciergeDashFocusReview"_s, u"DEMO-CON-DASH-1"_s, u"plus"_s,
         localIso(now.addSecs(3 * daySeconds))},
        {u"Jürgen H."_s, u"conciergeDashFocusSetup"_s, u"DEMO-CON-DASH-2"_s, u"setup"_s,
         localIso(now.addSecs(7 * daySeconds))},
        {u"Ishani R."_s, u"conciergeDashFocusMeeting"_s, u"DEMO-CON-DASH-3"_s, u"private"_s,
         localIso(now.addSecs(14 * daySeconds))},
    };
}

QList<ConciergePastSession> conciergePastSessions(const QDateTime& now)
{
    return {
        {u"Sigrid A."_s, 559, u"DEMO-CON-DASH-P1"_s, 5, u"setup"_s, localIso(now.addSecs(-9 * daySeconds))},
        {u"Andrés V."_s, 420, u"DEMO-CON-DASH-P2"_s, 5, u"plus"_s, localIso(now.addSecs(-30 * daySeconds))},
        {u"Malcolm J."_s, 3500, u"DEMO-CON-DASH-P3"_s, 5, u"private"_s, localIso(now.addSecs(-45 * daySeconds))},
    };
}

int conciergeTilesPerRow(qreal availableWidth) { return availableWidth >= 640 ? 4 : 2; }

bool conciergeDashboardCardsSideBySide(qreal windowWidth) { return windowWidth >= 720; }

QList<ConciergeStatRow> conciergeStatRows(const ConciergeEarnings& earnings, const AppLocalizations& messages,
                                          const QString& locale)
{
    const auto tile = [&](const char16_t* icon, const QString& key, int amount) {
        return ConciergeStatRow{QString::fromUtf16(icon), messages.text(key), formatConciergePrice(amount, locale)};
    };
    // The order here is the order of the tiles. The first and last share an icon, so the label
    // alone tells them apart.
    return {
        tile(u"paid", u"conciergeDashThisMonth"_s, earnings.thisMonth),
        tile(u"trending_up", u"conciergeDashThisYear"_s, earnings.thisYear),
        tile(u"calendar_today", u"conciergeDashPendingPayout"_s, earnings.pendingPayout),
        tile(u"paid", u"conciergeDashLifetime"_s, earnings.lifetime),
    };
}

QList<ConciergeSessionRow> conciergeUpcomingRows(const QList<ConciergeUpcomingSession>& sessions,
                                                 const AppLocalizations& messages, const QString& locale)
{
    QList<ConciergeSessionRow> rows;
    // The values are matched to ConciergeSessionRow by position, and most are strings, so a
    // swapped pair would still compile. The id goes in twice, as the row's identity and as its
    // trailing text; zero stars and an empty text mark a session without a rating.
    for (const ConciergeUpcomingSession& s : sessions)
        rows.append({s.id, s.customer, sessionSubtitle(s.when, s.tierId, messages, locale), messages.text(s.focusKey),
                     s.id, 0, QString()});
    return rows;
}

QList<ConciergeSessionRow> conciergePastRows(const QList<ConciergePastSession>& sessions,
                                             const AppLocalizations& messages, const QString& locale)
{
    QList<ConciergeSessionRow> rows;
    // The focus stays empty for a past session. Earnings of 559 read "+$559" in English, and the
    // rating is given both as a number and as a sentence.
    for (const ConciergePastSession& s : sessions)
        rows.append({s.id, s.customer, sessionSubtitle(s.when, s.tierId, messages, locale), QString(),
                     u"+"_s + formatConciergePrice(s.earned, locale), s.rating,
                     messages.format(u"conciergeDashStars"_s, {{u"count"_s, QString::number(s.rating)}})});
    return rows;
}

QList<ConciergeMetricRow> conciergeMetricRows(const AppLocalizations& messages)
{
    QList<ConciergeMetricRow> rows;
    for (const char16_t* key : {u"conciergeDashAverageRating", u"conciergeDashResponseTime",
                                u"conciergeDashCompletionRate", u"conciergeDashRepeatRate"}) {
        // One key yields both texts: conciergeDashResponseTime is the label and
        // conciergeDashResponseTimeValue the figure. A new metric therefore needs two messages.
        const QString k = QString::fromUtf16(key);
        rows.append({messages.text(k), messages.text(k + u"Value"_s)});
    }
    return rows;
}

// The models are made once and only their rows are replaced later, which is what lets the header
// declare them CONSTANT.
ConciergeDashboardPage::ConciergeDashboardPage(QObject* parent)
    : QObject(parent), m_stats(GadgetListModel::of<ConciergeStatRow>(this)),
      m_upcoming(GadgetListModel::of<ConciergeSessionRow>(this)),
      m_past(GadgetListModel::of<ConciergeSessionRow>(this)), m_metrics(GadgetListModel::of<ConciergeMetricRow>(this))
{
}

void ConciergeDashboardPage::attach(const Clock* clock)
{
    m_clock = clock;
    rebuild();
}

void ConciergeDashboardPage::componentComplete()
{
    // QML calls this after the initial properties are set, so m_scopes is filled by now. Without a
    // registry the page keeps its empty models.
    ScopeRegistry* registry = registryOf(m_scopes, "conciergeDashboard");
    if (!registry)
        return;
    attach(&registry->get<Clock>());
}

void ConciergeDashboardPage::setLocale(const QString& locale)
{
    if (locale == m_locale)
        return;
    m_locale = locale;
    // Directly connected listeners run before the rebuild, so they see the new locale while the
    // models still hold the old rows.
    Q_EMIT localeChanged();
    rebuild();
}

void ConciergeDashboardPage::rebuild()
{
    // QML may set the locale before the clock is bound; the value is kept and used by the rebuild
    // that attach() starts.
    if (!m_clock)
        return;
    const AppLocalizations& messages = messagesFor(m_locale);
    // Read once, so upcoming and past sessions are measured from the same moment. The dates then
    // stand still until the next rebuild.
    const QDateTime now = m_clock->now();
    m_stats->setRows(conciergeStatRows(conciergeDashboardEarnings(), messages, m_locale));
    m_upcoming->setRows(conciergeUpcomingRows(conciergeUpcomingSessions(now), messages, m_locale));
    m_past->setRows(conciergePastRows(conciergePastSessions(now), messages, m_locale));
    m_metrics->setRows(conciergeMetricRows(messages));
}

} // namespace tav
