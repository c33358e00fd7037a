/*
 * Gathers what the dashboard shows from several scopes and hands it to QML as plain values.
 * componentComplete() finds the sources through the page's scopes, connects their change signals
 * to refresh() and runs it once; refresh() then reads them again, stores the results and signals
 * the groups that differ. The welcome figures are worked out on reading, from the stored health
 * and identity ratio. The layout, welcome and switcher rules are free functions that touch no
 * model state, so they can be called without a model.
 */
#include "features/dashboard/dashboard_model.h"

#include "core/scope_registry.h"
#include "core/tav_exception.h"
#include "features/dashboard/dashboard_scope.h"
#include "features/onboarding/onboarding_scope.h"
#include "surface/demo_surface_controller.h"
#include "surface/surface_scope.h"
#include "vaultdata/identity/my_identity_providers.h"
#include "vaultdata/vault_scope.h"

#include <QQmlEngine>

#include <algorithm>
#include <cmath>
#include <utility>

namespace tav {

namespace {

constexpr qreal kWideFrom = 1024;
constexpr qreal kContentCap = 1080;

} // namespace

DashboardLayout dashboardLayout(qreal windowWidth, qreal availableWidth)
{
    DashboardLayout layout;
    layout.wide = windowWidth >= kWideFrom;
    // Half of the surplus goes to each side, which centres the content. In a window 1280 wide with
    // 1200 available this is 40 + 120 / 2 = 100; with 1000 available, the maximum with 0 leaves
    // the plain 40.
    layout.sideMargin = (layout.wide ? 40 : 20) + std::max<qreal>(0, availableWidth - kContentCap) / 2;
    layout.verticalMargin = layout.wide ? 32 : 24;
    return layout;
}

WelcomeFigures welcomeFigures(const std::optional<HealthScore>& health, double identityRatio)
{
    // Without health figures the defaults stand: 8 in total, none filled, 8 remaining.
    WelcomeFigures f;
    if (health) {
        f.total = health->total;
        f.filled = health->filled;
        f.vaultPercent = health->percent;
    }
    // 3 filled of 8 leaves 5, and 9 of 8 leaves 0. The inner maximum keeps the upper bound from
    // falling below the lower one, which std::clamp does not allow.
    f.remaining = std::clamp(f.total - f.filled, 0, std::max(f.total, 0));
    // std::lround rounds halves away from zero: 0.995 shows as 100.
    f.identityPercent = int(std::lround(identityRatio * 100.0));
    // Completeness is judged on the ratio itself, not on the rounded percentage: 0.995 shows as
    // 100 but is not complete.
    f.identityComplete = identityRatio >= 1.0;
    return f;
}

QList<SwitcherVault> switcherBusinessVaults(const DemoList<DemoBusinessVault>& vaults)
{
    // Pointers into `vaults` are sorted instead of records; the list must stay unchanged until the
    // ids and names are copied out.
    QList<const DemoBusinessVault*> live;
    for (const auto& record : vaults)
        if (!record->archived)
            live.append(&record.value());
    std::stable_sort(live.begin(), live.end(),
                     [](const DemoBusinessVault* a, const DemoBusinessVault* b) { return a->orderIndex < b->orderIndex; });
    QList<SwitcherVault> out;
    for (const DemoBusinessVault* v : live)
        out.append({v->id, v->businessName});
    return out;
}

DashboardModel::DashboardModel(QObject* parent)
    : QObject(parent)
    , m_recent(GadgetListModel::of<DashboardEntryRow>(this))
    , m_businessVaults(GadgetListModel::of<SwitcherVaultRow>(this))
{
}

// QML calls this once the initial properties are set, so m_scopes can be read here but not in the
// constructor. Without a registry nothing is connected and the defaults stay.
void DashboardModel::componentComplete()
{
    ScopeRegistry* registry = registryOf(m_scopes, "dashboard");
    if (!registry)
        return;
    DashboardScope& dashboard = registry->get<DashboardScope>();
    m_context = &dashboard.vaultContext();
    m_pelloryHealth = &dashboard.pelloryHealthScore();
    m_vault = &registry->get<VaultScope>();
    m_identity = &registry->get<MyIdentityScope>().providers();
    m_onboarding = &registry->get<OnboardingScope>();
    m_surface = &registry->get<SurfaceScope>().demoSurface();

    connect(m_context.data(), &VaultContextController::changed, this, &DashboardModel::refresh);
    connect(m_pelloryHealth.data(), &PelloryHealthScore::changed, this, &DashboardModel::refresh);
    connect(&m_vault->sectionCounts(), &LiveQueryBase::changed, this, &DashboardModel::refresh);
    connect(&m_vault->recentActivity(), &LiveQueryBase::changed, this, &DashboardModel::refresh);
    connect(m_vault.data(), &VaultScope::healthScoreChanged, this, &DashboardModel::refresh);
    connect(m_identity, &MyIdentityProviders::changed, this, &DashboardModel::refresh);
    connect(m_onboarding.data(), &OnboardingScope::profileInfoChanged, this, &DashboardModel::refresh);
    connect(m_surface.data(), &DemoSurfaceController::businessVaultsChanged, this, &DashboardModel::refresh);
    // Asking once starts following the display profile's sources.
    m_onboarding->profileInfo();
    // The connections report later changes only, so what the sources already hold is read here.
    refresh();
}

void DashboardModel::refresh()
{
    const bool business = m_context && m_context->value() == VaultContext::pelloryPro;

    QVariantMap counts;
    if (m_vault) {
        const auto& value = m_vault->sectionCounts().value();
        if (value.hasValue())
            for (auto it = value.value().cbegin(); it != value.value().cend(); ++it)
                counts.insert(it.key(), it.value());
    }

    // Each context has its own source of health figures, with no fallback between them: the
    // business context does not show the personal score, and a personal score without a value
    // leaves this unset.
    std::optional<HealthScore> health;
    if (business) {
        if (m_pelloryHealth)
            health = m_pelloryHealth->value();
    } else if (m_vault && m_vault->healthScore().hasValue()) {
        health = m_vault->healthScore().value();
    }

    double ratio = 0;
    if (m_identity && m_identity->progress().hasValue())
        ratio = m_identity->progress().value().ratio;

    QString name;
    if (m_onboarding) {
        const auto& info = m_onboarding->profileInfo();
        if (info.hasValue() && info.value() && info.value()->displayName)
            name = info.value()->displayName->trimmed();
    }

    // Stays empty in the business context, so switching to it clears the rows.
    QList<DashboardEntryRow> recent;
    if (m_vault && !business) {
        const auto& value = m_vault->recentActivity().value();
        if (value.hasValue())
            for (const VaultEntry& e : value.value())
                recent.append({e.id, e.sectionId, e.schemaSlug, e.title, e.updatedAt.toIsoString()});
    }

    QList<SwitcherVaultRow> vaults;
    if (m_surface)
        for (const SwitcherVault& v : switcherBusinessVaults(m_surface->state().businessVaults))
            vaults.append({v.id, v.name});

    // Every value is in place before the first signal, so that a reader
    // woken by one sees the others current too.
    const bool contextMoved = std::exchange(m_business, business) != business;
    // std::exchange stores the new value and returns the old one, so each such line both updates
    // the member and tells whether it moved.
    const bool countsMoved = std::exchange(m_counts, counts) != counts;
    const bool healthMoved = std::exchange(m_health, health) != health;
    const bool identityMoved = std::exchange(m_identityRatio, ratio) != ratio;
    const bool nameMoved = std::exchange(m_displayName, name) != name;
    const bool recentMoved = m_recent->rows<DashboardEntryRow>() != recent;
    const bool vaultsMoved = m_businessVaults->rows<SwitcherVaultRow>() != vaults;
    if (recentMoved)
        m_recent->setRows(recent);
    if (vaultsMoved)
        m_businessVaults->setRows(vaults);
    if (contextMoved)
        Q_EMIT contextChanged();
    if (countsMoved)
        Q_EMIT countsChanged();
    if (healthMoved)
        Q_EMIT healthChanged();
    if (identityMoved)
        Q_EMIT identityChanged();
    if (nameMoved)
        Q_EMIT displayNameChanged();
    if (recentMoved)
        Q_EMIT recentEntriesChanged();
    if (vaultsMoved)
        Q_EMIT businessVaultsChanged();
}

QString DashboardModel::vaultContext() const
{
    return vaultContextName(m_business ? VaultContext::pelloryPro : VaultContext::personal);
}

bool DashboardModel::business() const { return m_business; }

QStringList DashboardModel::missingSections() const
{
    // An empty list means either no gaps or no health figures; hasHealth() tells the two apart.
    QStringList out;
    if (m_health)
        for (const VaultSection& s : m_health->missing)
            out.append(s.id);
    return out;
}

void DashboardModel::choose(const QString& choice)
{
    // m_business is not written here: it follows when the controller's change signal runs
    // refresh(). Any choice but "personal" selects the business context, and this method passes no
    // vault id on.
    if (m_context)
        m_context->set(choice == QLatin1String("personal") ? VaultContext::personal
                                                                           : VaultContext::pelloryPro);
}

QVariantMap DashboardModel::layoutFor(qreal windowWidth, qreal availableWidth) const
{
    const DashboardLayout l = dashboardLayout(windowWidth, availableWidth);
    return {{QStringLiteral("wide"), l.wide},
            {QStringLiteral("sideMargin"), l.sideMargin},
            {QStringLiteral("verticalMargin"), l.verticalMargin}};
}

} // namespace tav
