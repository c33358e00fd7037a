/*
 * Supplies the pages that follow a death report: the owner's view of the newest report, the
 * release window card, and the requests a witness answers. Free functions turn report statuses
 * into label keys, tones, steps and a card, so the page objects hold little logic of their own.
 * Each page's attach() connects it to live queries, and its refresh() copies their values into
 * members and emits changed(). When QML has built the page, componentComplete() attaches it from
 * the page's scopes unless that has been done already.
 */
#include "features/lifecycle/lifecycle_pages.h"

#include "core/clock.h"
#include "core/scope_registry.h"
#include "l10n/app_localizations.h"

#include <QQmlEngine>

namespace tav {

QString lifecycleFiledAt(const QDateTime& time)
{
    // The local time zone can move the date: 22:30 UTC reads as 00:30 of the next day at UTC+2.
    return time.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm"));
}

QString lifecycleRelationship(const AppLocalizations& messages, const QString& typed)
{
    // The lookup is exact, so "son" is translated while "Son", or a word outside this table, is
    // returned as it was typed.
    static const QHash<QString, QString> keys{
        {QStringLiteral("nephew"), QStringLiteral("lifecycleRelationNephew")},
        {QStringLiteral("daughter"), QStringLiteral("lifecycleRelationDaughter")},
        {QStringLiteral("son"), QStringLiteral("lifecycleRelationSon")},
        {QStringLiteral("wife"), QStringLiteral("lifecycleRelationWife")},
        {QStringLiteral("friend"), QStringLiteral("lifecycleRelationFriend")},
    };
    const auto key = keys.constFind(typed);
    return key == keys.constEnd() ? typed : messages.text(*key);
}

QString lifecycleStatusLabelKey(DeathReportStatus status)
{
    // With no default case, a compiler can warn when a new status has no label here. A value
    // outside the enum gives an empty key.
    switch (status) {
    case DeathReportStatus::reported:
        return QStringLiteral("lifecycleStatusReported");
    case DeathReportStatus::rejected:
        return QStringLiteral("lifecycleStatusRejected");
    case DeathReportStatus::releasePending:
        return QStringLiteral("lifecycleStatusReleasePending");
    case DeathReportStatus::released:
        return QStringLiteral("lifecycleStatusReleased");
    case DeathReportStatus::cancelledByOwner:
        return QStringLiteral("lifecycleStatusCancelledByOwner");
    }
    return {};
}

QString lifecycleStatusTone(DeathReportStatus status)
{
    switch (status) {
    case DeathReportStatus::reported:
        return QStringLiteral("coral");
    case DeathReportStatus::rejected:
        return QStringLiteral("danger");
    case DeathReportStatus::releasePending:
        return QStringLiteral("gold");
    case DeathReportStatus::released:
    case DeathReportStatus::cancelledByOwner:
        return QStringLiteral("green");
    }
    return {};
}

// Shows how far the report has come in four steps: releasePending gives done, done, active,
// pending. A rejected or cancelled report keeps only the first step done and has no active one.
std::array<LifecycleStep, 4> lifecycleSteps(DeathReportStatus status)
{
    using S = LifecycleStep;
    switch (status) {
    case DeathReportStatus::reported:
        return {S::done, S::active, S::pending, S::pending};
    case DeathReportStatus::releasePending:
        return {S::done, S::done, S::active, S::pending};
    case DeathReportStatus::released:
        return {S::done, S::done, S::done, S::done};
    case DeathReportStatus::rejected:
    case DeathReportStatus::cancelledByOwner:
        break;
    }
    return {S::done, S::pending, S::pending, S::pending};
}

// Looks at all reports, not just the newest, so an older report with a pending release still
// counts when a later one was rejected.
bool lifecycleReleaseCountingDown(const QList<DeathReport>& reports)
{
    return std::any_of(reports.begin(), reports.end(),
                       [](const DeathReport& r) { return r.status == DeathReportStatus::releasePending; });
}

ReleaseWindowCard releaseWindowCard(const std::optional<ReleaseWindow>& window, const QList<DeathReport>& reports)
{
    // An open window outweighs any cancelled report. Without a window, one cancelled report
    // anywhere in the list is enough for the cancelled card.
    if (window)
        return ReleaseWindowCard::open;
    const bool cancelled = std::any_of(reports.begin(), reports.end(), [](const DeathReport& r) {
        return r.status == DeathReportStatus::cancelledByOwner;
    });
    return cancelled ? ReleaseWindowCard::cancelled : ReleaseWindowCard::none;
}

namespace {

// Where a value that loads stands; a value loading again keeps the last one.
template <typename T>
int loadState(const AsyncValue<T>& value)
{
    // statusOf() casts these numbers straight to a page's Status, so such an enum must have
    // loading as 0, failed as 1 and ready as 2. The error is tested first, so a value that carries
    // both an error and earlier data counts as failed.
    if (value.hasError())
        return 1;
    return value.hasValue() ? 2 : 0;
}

template <typename Status, typename T>
Status statusOf(const AsyncValue<T>& value)
{
    return static_cast<Status>(loadState(value));
}

QString stepName(LifecycleStep step)
{
    switch (step) {
    case LifecycleStep::done:
        return QStringLiteral("done");
    case LifecycleStep::active:
        return QStringLiteral("active");
    case LifecycleStep::pending:
        break;
    }
    return QStringLiteral("pending");
}

} // namespace

LifecyclePage::LifecyclePage(QObject* parent) : QObject(parent) {}

void LifecyclePage::attach(DeathReports& reports)
{
    // Keeps a replaced query from refreshing this page, and the same query from being connected
    // twice.
    if (m_reports)
        disconnect(m_reports, nullptr, this, nullptr);
    m_reports = &reports;
    connect(&reports, &LiveQueryBase::changed, this, &LifecyclePage::refresh);
    refresh();
}

void LifecyclePage::setLocale(const QString& locale)
{
    if (locale == m_locale)
        return;
    // The relationship word is translated inside refresh(), so a new locale needs the report built
    // again.
    m_locale = locale;
    refresh();
}

void LifecyclePage::componentComplete()
{
    if (m_reports)
        return;
    if (ScopeRegistry* registry = registryOf(m_scopes, "lifecycle"))
        attach(registry->get<LifecycleScope>().deathReports());
}

void LifecyclePage::refresh()
{
    if (!m_reports)
        return;
    const AsyncValue<QList<DeathReport>>& value = m_reports->value();
    m_status = statusOf<Status>(value);
    // Everything is cleared first, so a failed, loading or empty result leaves nothing of the
    // previous report on the page.
    m_hasReport = false;
    m_report = {};
    m_steps.clear();
    m_banner = false;
    if (m_status == Status::Ready && !value.value().isEmpty()) {
        const QList<DeathReport>& reports = value.value();
        // The first report is taken as the newest, so this relies on the query delivering them
        // newest first.
        const DeathReport& newest = reports.first();
        m_hasReport = true;
        m_report = {.filedAt = lifecycleFiledAt(newest.filedAt),
                    .statusLabelKey = lifecycleStatusLabelKey(newest.status),
                    .tone = lifecycleStatusTone(newest.status),
                    .reportedBy = newest.reporterName + QStringLiteral(" · ") +
                                  lifecycleRelationship(lookupAppLocalizations(m_locale), newest.relationship),
                    .certificate = newest.certificateRef};
        for (LifecycleStep step : lifecycleSteps(newest.status))
            m_steps.append(stepName(step));
        // Takes the whole list, so the banner can show while the report above it has another
        // status.
        m_banner = lifecycleReleaseCountingDown(reports);
    }
    Q_EMIT changed();
}

ReleaseWindowPage::ReleaseWindowPage(QObject* parent) : QObject(parent) {}

ReleaseWindowPage::~ReleaseWindowPage()
{
    // There is no timer when attach() never ran.
    if (m_timer)
        m_timer->cancel();
}

void ReleaseWindowPage::attach(ActiveReleaseWindow& window, DeathReports& reports, Clock& clock)
{
    m_window = &window;
    m_reports = &reports;
    connect(&window, &LiveQueryBase::changed, this, &ReleaseWindowPage::refresh);
    connect(&reports, &LiveQueryBase::changed, this, &ReleaseWindowPage::refresh);
    // Attaching again replaces the timer, so a single one keeps ticking.
    if (m_timer)
        m_timer->cancel();
    // The timer goes with this object, so a tick never reaches a page that
    // has gone.
    m_timer = clock.startPeriodic(
        tick,
        [this] {
            // A tick fetches nothing: it raises the count and lets refresh() emit changed(), upon
            // which bound properties are read again.
            ++m_ticks;
            refresh();
        },
        this);
    refresh();
}

void ReleaseWindowPage::componentComplete()
{
    if (m_window)
        return;
    if (ScopeRegistry* scope = registryOf(m_scopes, "release-window")) {
        LifecycleScope& lifecycle = scope->get<LifecycleScope>();
        attach(lifecycle.activeReleaseWindow(), lifecycle.deathReports(), scope->get<Clock>());
    }
}

void ReleaseWindowPage::refresh()
{
    if (!m_window || !m_reports)
        return;
    const auto& window = m_window->value();
    m_status = statusOf<Status>(window);
    const auto& reports = m_reports->value();
    // A window without a value counts as no window, so the reports alone then choose the card,
    // while m_status tells whether the window is loading or failed. The cast needs Card to list
    // its values in the order of ReleaseWindowCard.
    m_card = static_cast<Card>(releaseWindowCard(window.hasValue() ? window.value() : std::nullopt,
                                                 reports.hasValue() ? reports.value() : QList<DeathReport>{}));
    Q_EMIT changed();
}

WitnessVotePage::WitnessVotePage(QObject* parent)
    : QObject(parent), m_requests(GadgetListModel::of<WitnessRequestRow>(this))
{
}

void WitnessVotePage::attach(PendingWitnessRequests& pending, WitnessVoteService& service)
{
    m_pending = &pending;
    m_service = &service;
    connect(&pending, &LiveQueryBase::changed, this, &WitnessVotePage::refresh);
    refresh();
}

void WitnessVotePage::componentComplete()
{
    if (m_pending)
        return;
    if (ScopeRegistry* registry = registryOf(m_scopes, "witness-vote")) {
        LifecycleScope& lifecycle = registry->get<LifecycleScope>();
        attach(lifecycle.pendingWitnessRequests(), lifecycle.witnessVotes());
    }
}

// Returns true only when the service took the answer. It is false without a service, while the
// same id is still being answered, and when the service refuses; only a refusal leaves an error on
// the row.
bool WitnessVotePage::answer(const QString& id, bool confirmed)
{
    if (!m_service || m_answering.contains(id))
        return false;
    // Marked before anything is emitted: handlers of changed() run inside this call, and an
    // answer() for the same id from one of them is turned away by the check above. Removing the
    // old error lets a new attempt start with a clean row.
    m_answering.insert(id);
    m_errors.remove(id);
    publishRows();
    Q_EMIT changed();
    bool taken = true;
    try {
        m_service->answer(id, confirmed);
    } catch (const WitnessAnswerError& e) {
        taken = false;
        // Only an expired request has its own text; any other reason reads as already answered.
        m_errors.insert(id, e.reason() == WitnessAnswerError::Reason::expired
                                ? QStringLiteral("witnessVoteErrorExpired")
                                : QStringLiteral("witnessVoteErrorAnswered"));
    }
    // The mark goes before the rows are published again, so the row comes back unlocked together
    // with its error, if there is one.
    m_answering.remove(id);
    publishRows();
    Q_EMIT changed();
    return taken;
}

void WitnessVotePage::refresh()
{
    if (!m_pending)
        return;
    const AsyncValue<QList<WitnessRequest>>& value = m_pending->value();
    m_status = statusOf<Status>(value);
    // Loading here means no value at all, so the rows are left as they are. A reload that still
    // holds its last value counts as Ready and goes on.
    if (m_status == Status::Loading)
        return Q_EMIT changed();
    // A failure empties the list, unlike loading.
    m_shown = m_status == Status::Ready ? value.value() : QList<WitnessRequest>{};
    publishRows();
    Q_EMIT changed();
}

// Joins the requests last shown with the answering marks and errors, which are kept by request id
// outside the list. A refresh that brings new requests therefore does not lose an error already on
// a row.
void WitnessVotePage::publishRows()
{
    QList<WitnessRequestRow> rows;
    // Read through a const view so that the loop does not detach the shared list. A request
    // without a valid expiry gets an empty date, and one without an error an empty key.
    for (const WitnessRequest& r : std::as_const(m_shown))
        rows.append({.requestId = r.id,
                     .reporterName = r.reporterName,
                     .reporterRelationship = r.reporterRelationship,
                     .reportedAt = r.reportedAt,
                     .expiresAt = r.expiresAt.isValid()
                                      ? r.expiresAt.toLocalTime().toString(QStringLiteral("yyyy-MM-dd"))
                                      : QString(),
                     .answering = m_answering.contains(r.id),
                     .errorKey = m_errors.value(r.id)});
    m_requests->setRows(rows);
}

} // namespace tav
