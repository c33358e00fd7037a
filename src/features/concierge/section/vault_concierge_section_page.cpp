/*
 * Works out what the vault's concierge section shows from the stored application, the vault's
 * entries and the clock. Free functions hold the rules; rebuild() applies them and then signals,
 * and it runs on attaching, on a new locale and on the change signals of both controllers. Nothing
 * here follows the clock by itself, so the vault's age moves on only with the next rebuild.
 */
#include "features/concierge/section/vault_concierge_section_page.h"

#include "core/clock.h"
#include "core/scope_registry.h"
#include "features/concierge/concierge_scope.h"
#include "features/concierge/data/concierge_surface_controller.h"
#include "l10n/app_localizations.h"
#include "l10n/locales.h"
#include "l10n/long_date.h"
#include "surface/demo_surface_controller.h"
#include "surface/surface_scope.h"

#include <algorithm>
#include <cmath>

namespace tav {

namespace {

const AppLocalizations& messagesFor(const QString& locale)
{
    return lookupAppLocalizations(isSupportedLocale(locale) ? QStringView(locale) : QStringView(u"en"));
}

} // namespace

QString conciergeSectionBlock(const std::optional<ConciergeApplication>& application, bool eligible)
{
    const QString status = application ? application->status : QString();
    // The stored status is looked at before eligibility, so an approved application shows as
    // approved even when the vault does not qualify.
    for (const QString& shown : {QStringLiteral("approved"), QStringLiteral("submitted"), QStringLiteral("declined")})
        if (status == shown)
            return shown;
    return eligible ? QStringLiteral("eligible") : QStringLiteral("ineligible");
}

QString conciergeLongDate(const std::optional<QString>& iso, const QString& locale)
{
    if (!iso || iso->isEmpty())
        return {};
    const QString shown = longInviteDate(*iso, locale);
    // The long date gives the text back when it does not read.
    return shown == *iso ? iso->left(10) : shown;
}

int conciergeAgePercent(std::int64_t vaultAgeDays)
{
    // Divided as doubles, since whole numbers would lose the share: 10 of 30 days give 33.3, shown
    // as 33. Clamping comes before the cast, so 45 days give 100, a negative age gives 0, and a
    // huge age cannot overflow the int.
    const double pct = std::round(double(vaultAgeDays) / conciergeRequiredDays * 100.0);
    return int(std::clamp(pct, 0.0, 100.0));
}

bool conciergeCardsSideBySide(qreal availableWidth) { return availableWidth >= 640; }

ConciergeRequirement conciergeAgeRequirement(const AppLocalizations& messages, const ConciergeEligibility& result)
{
    ConciergeRequirement out;
    // Taken from the eligibility result and not worked out from the percentage, so the card and
    // the block rest on the same verdict.
    out.met = result.ageOk;
    out.percent = conciergeAgePercent(result.vaultAgeDays);
    out.message = out.met ? messages.text(QStringLiteral("conciergeAgeMet"))
                          : messages.format(QStringLiteral("conciergeApplyIneligibleAge"),
                                            {{QStringLiteral("days"), QString::number(result.vaultAgeDays)},
                                             {QStringLiteral("required"), QString::number(conciergeRequiredDays)}});
    return out;
}

ConciergeRequirement conciergeCompletionRequirement(const AppLocalizations& messages,
                                                    const ConciergeEligibility& result)
{
    ConciergeRequirement out;
    out.met = result.completionOk;
    // Completion arrives as a percentage already and is passed on as it is, without the rounding
    // and clamping the age needs.
    out.percent = result.completionPct;
    out.message = out.met ? messages.text(QStringLiteral("conciergeCompletionMet"))
                          : messages.format(QStringLiteral("conciergeApplyIneligibleCompletion"),
                                            {{QStringLiteral("pct"), QString::number(result.completionPct)},
                                             {QStringLiteral("required"), QString::number(conciergeRequiredPct)}});
    return out;
}

VaultConciergeSectionPage::VaultConciergeSectionPage(QObject* parent) : QObject(parent) {}

void VaultConciergeSectionPage::attach(ConciergeSurfaceController* concierge, DemoSurfaceController* surface,
                                       const Clock* clock)
{
    // Connections of an earlier attach are dropped first; otherwise attaching the same controller
    // again would rebuild twice for each change, and a replaced one would go on triggering
    // rebuilds. A controller destroyed meanwhile reads as null through its QPointer and is
    // skipped.
    if (m_concierge)
        disconnect(m_concierge, nullptr, this, nullptr);
    if (m_surface)
        disconnect(m_surface, nullptr, this, nullptr);
    m_concierge = concierge;
    m_surface = surface;
    m_clock = clock;
    if (m_concierge)
        connect(m_concierge, &ConciergeSurfaceController::changed, this, &VaultConciergeSectionPage::rebuild);
    if (m_surface)
        connect(m_surface, &DemoSurfaceController::vaultEntriesChanged, this, &VaultConciergeSectionPage::rebuild);
    // State the controllers already hold sends no signal, so the first texts are built here.
    rebuild();
}

void VaultConciergeSectionPage::componentComplete()
{
    ScopeRegistry* registry = registryOf(m_scopes, "concierge");
    if (!registry)
        return;
    ScopeRegistry& scope = *registry;
    attach(&scope.get<ConciergeScope>().surface(), &scope.get<SurfaceScope>().demoSurface(), &scope.get<Clock>());
}

void VaultConciergeSectionPage::setLocale(const QString& locale)
{
    if (locale == m_locale)
        return;
    m_locale = locale;
    Q_EMIT localeChanged();
    rebuild();
}

void VaultConciergeSectionPage::rebuild()
{
    const AppLocalizations& messages = messagesFor(m_locale);
    // A rebuild can run before attach(), as when QML sets the locale first, so a missing surface
    // gives default inputs, a missing clock the time 0 and a missing concierge store no
    // application.
    const ConciergeEligibilityInputs inputs =
        m_surface ? conciergeEligibilityInputs(m_surface->state().vaultEntries) : ConciergeEligibilityInputs{};
    m_eligibility = evaluateConciergeEligibility(inputs.sectionCount, inputs.earliestCreatedAt,
                                                 m_clock ? m_clock->nowMs() : 0);
    const std::optional<ConciergeApplication> application =
        m_concierge ? m_concierge->state().application : std::nullopt;
    // Needs the eligibility evaluated above, as do the two requirements further down.
    m_block = conciergeSectionBlock(application, m_eligibility.eligible);
    // Both dated texts are built whichever block is shown; without an application or a date, the
    // date is filled in as empty text.
    m_pendingText = messages.format(
        QStringLiteral("conciergeApplyPendingSub"),
        {{QStringLiteral("date"), conciergeLongDate(application ? application->submittedAt : std::nullopt, m_locale)}});
    m_declinedText = messages.format(
        QStringLiteral("conciergeApplyDeclinedSub"),
        {{QStringLiteral("date"), conciergeLongDate(application ? application->canReapplyAt : std::nullopt, m_locale)}});
    // Presence is what counts here, so a stored but empty feedback text still sets the flag.
    m_hasFeedback = application && application->reviewerFeedback;
    m_feedback = m_hasFeedback ? *application->reviewerFeedback : QString();
    m_age = conciergeAgeRequirement(messages, m_eligibility);
    m_completion = conciergeCompletionRequirement(messages, m_eligibility);
    Q_EMIT changed();
}

} // namespace tav
