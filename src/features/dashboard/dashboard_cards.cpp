/*
 * Supplies dashboard cards with entry ages, section icons, editor routes and review counts. The
 * counts are taken on construction and again whenever the surface controller reports changed
 * invitations or comments. Apart from that, a periodic clock callback moves the minute time on and
 * signals that ages should be rendered again.
 */
#include "features/dashboard/dashboard_cards.h"

#include "core/clock.h"
#include "core/scope_registry.h"
#include "features/review/data/review_rules.h"
#include "features/vault_detail/vault_detail_model.h"
#include "l10n/app_localizations.h"
#include "navigation/routes.h"
#include "surface/demo_surface_controller.h"
#include "surface/surface_scope.h"
#include "vaultdata/entry_schemas.h"

#include <QDateTime>
#include <QQmlEngine>
#include <utility>

namespace tav {

std::int64_t localTimeToEpochMs(const LocalDateTime& time)
{
    // Microseconds are cut to whole milliseconds, the finest QTime holds. The fields are read in
    // the machine's time zone, so the same text means another instant in another zone.
    const QDateTime local(time.date(), QTime::fromMSecsSinceStartOfDay(int(time.microsOfDay() / 1000)), Qt::LocalTime);
    return local.toMSecsSinceEpoch();
}

QString entryAgeText(const AppLocalizations& messages, std::int64_t nowMs, const LocalDateTime& updatedAt)
{
    return elapsedTimeText(messages, nowMs - localTimeToEpochMs(updatedAt));
}

ReviewCounts countReviews(const DemoList<DemoReviewInvitation>& invitations,
                          const DemoList<DemoReviewComment>& comments, std::int64_t nowMs)
{
    ReviewCounts counts;
    for (const auto& record : invitations) {
        const DemoReviewInvitation& invitation = record.value();
        // The expiry is weighed against nowMs, so an invitation counts by its effective status and
        // not by the stored one alone.
        counts.active += isActiveReviewStatus(effectiveReviewStatus(invitation.status, invitation.expiresAt, nowMs)) ? 1 : 0;
    }
    for (const auto& record : comments)
        counts.open += record->status == QLatin1String("open") ? 1 : 0;
    return counts;
}

DashboardCardsQml::DashboardCardsQml(DemoSurfaceController& surface, Clock& clock, QObject* parent)
    : QObject(parent), m_surface(surface), m_clock(clock)
{
    connect(&m_surface, &DemoSurfaceController::reviewInvitationsChanged, this, &DashboardCardsQml::recountReviews);
    connect(&m_surface, &DemoSurfaceController::reviewCommentsChanged, this, &DashboardCardsQml::recountReviews);
    recountReviews();
    // Set before the first tick, so that ages have a time to be measured from during the first
    // minute.
    m_minuteNow = m_clock.nowMs();
    m_clock.startPeriodic(
        std::chrono::minutes(1),
        [this] {
            // Told once the event loop runs again: a clock that catches up
            // on many minutes at once (a machine waking, a test's clock)
            // re-renders the ages once, not once per minute missed.
            m_minuteNow = m_clock.nowMs();
            // The first tick finds the flag unset and queues the note; later ones return here,
            // having only updated the time. Five missed minutes thus give one signal.
            if (std::exchange(m_minuteNotePending, true))
                return;
            QMetaObject::invokeMethod(
                this,
                [this] {
                    // Cleared before the signal, so that a tick arriving while handlers run queues
                    // a note of its own.
                    m_minuteNotePending = false;
                    Q_EMIT minuteNowChanged();
                },
                Qt::QueuedConnection);
        },
        this);
}

DashboardCardsQml* DashboardCardsQml::create(QQmlEngine* engine, QJSEngine*)
{
    ScopeRegistry& scope = ScopeRegistry::fromEngine(engine);
    return new DashboardCardsQml(scope.get<SurfaceScope>().demoSurface(), scope.get<Clock>());
}

QString DashboardCardsQml::age(const QString& updatedAt, const QString& locale, qint64 nowMs) const
{
    const AppLocalizations& messages = lookupAppLocalizations(locale);
    const std::optional<LocalDateTime> time = LocalDateTime::parseIso(updatedAt);
    // A text that does not parse is shown as an age of zero.
    return time ? entryAgeText(messages, nowMs, *time) : elapsedTimeText(messages, 0);
}

QString DashboardCardsQml::sectionIcon(const QString& sectionId) const
{
    const VaultSection* section = sectionById(sectionId);
    return section ? section->icon : QStringLiteral("description");
}

QString DashboardCardsQml::entryRoute(const QString& sectionId, const QString& schemaSlug, const QString& entryId) const
{
    return Routes::entryEditor(sectionId, schemaSlug, entryId);
}

void DashboardCardsQml::recountReviews()
{
    const DemoSurfaceState& state = m_surface.state();
    m_review = countReviews(state.reviewInvitations, state.reviewComments, m_clock.nowMs());
    // Goes up with each recount, the one on construction included, even when the counts come out
    // the same.
    ++m_reviewBuilds;
    Q_EMIT reviewChanged();
}

} // namespace tav
