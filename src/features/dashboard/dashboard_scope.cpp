/*
 * Keeps the dashboard's own state, the vault context and the business health score, and exposes
 * both to QML. A change in a business wizard reaches PelloryHealthScore, which works the score out
 * again and passes on only real differences. The QML wrappers relay the change signals and read
 * through to the object they wrap, holding no copy.
 */
#include "features/dashboard/dashboard_scope.h"

#include "core/scope_registry.h"
#include "features/pellory/data/business_wizard_controller.h"
#include "features/pellory/pellory_scope.h"

#include <QDebug>

namespace tav {

PelloryHealthScore::PelloryHealthScore(PelloryScope& pellory, QObject* parent) : QObject(parent), m_pellory(pellory)
{
    for (const VaultSection& section : pelloryVaultSections())
        connect(&m_pellory.businessWizardController(section.slug), &BusinessWizardController::changed, this,
                &PelloryHealthScore::recompute);
    // Makes value() right from construction, before any wizard changes.
    recompute();
}

void PelloryHealthScore::recompute()
{
    HealthScore next = computePelloryHealthScore([this](const QString& slug) {
        return wizardDraftHasItems(m_pellory.businessWizardController(slug).state().draft);
    });
    // An edit that leaves the score equal stops here, so nothing bound to it is evaluated again.
    if (next == m_score)
        return;
    m_score = std::move(next);
    Q_EMIT changed();
}

DashboardScope::DashboardScope(ScopeRegistry& scope) : m_pellory(scope.get<PelloryScope>()) {}

DashboardScope::~DashboardScope() = default;

PelloryHealthScore& DashboardScope::pelloryHealthScore()
{
    // Built on the first request, so this scope does not ask for the wizards until something needs
    // the score.
    if (!m_health)
        m_health = std::make_unique<PelloryHealthScore>(m_pellory);
    return *m_health;
}

VaultContextQml::VaultContextQml(VaultContextController& controller, QObject* parent)
    : QObject(parent), m_controller(controller)
{
    connect(&m_controller, &VaultContextController::changed, this, &VaultContextQml::changed);
}

VaultContextQml* VaultContextQml::create(QQmlEngine* engine, QJSEngine*)
{
    // The engine owns the returned wrapper; the controller stays with the scope.
    return new VaultContextQml(ScopeRegistry::fromEngine(engine).get<DashboardScope>().vaultContext());
}

QString VaultContextQml::context() const
{
    return vaultContextName(m_controller.value());
}

void VaultContextQml::set(const QString& context)
{
    // Unknown names are turned away before the conversion, so a mistyped one leaves the context as
    // it was.
    if (context != u"personal" && context != u"pelloryPro") {
        qWarning().noquote() << "[dashboard] not a vault context:" << context;
        return;
    }
    m_controller.set(vaultContextFromName(context));
}

PelloryHealthQml::PelloryHealthQml(PelloryHealthScore& score, QObject* parent) : QObject(parent), m_score(score)
{
    connect(&m_score, &PelloryHealthScore::changed, this, &PelloryHealthQml::changed);
}

PelloryHealthQml* PelloryHealthQml::create(QQmlEngine* engine, QJSEngine*)
{
    return new PelloryHealthQml(ScopeRegistry::fromEngine(engine).get<DashboardScope>().pelloryHealthScore());
}

QStringList PelloryHealthQml::missing() const
{
    QStringList ids;
    for (const VaultSection& section : m_score.value().missing)
        ids.append(section.id);
    return ids;
}

} // namespace tav
