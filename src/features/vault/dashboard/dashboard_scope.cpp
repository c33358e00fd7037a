/*
 * Gives QML a text view of the one vault context that DashboardScope holds by value. The QML
 * object keeps only a reference: a set goes to the controller, and the controller's own signal
 * brings the change back to bindings.
 */
#include "features/vault/dashboard/dashboard_scope.h"

#include "core/scope_registry.h"

#include <QDebug>

namespace tav {

DashboardScope::DashboardScope(ScopeRegistry&) {}

VaultContext vaultContextFromName(const QString& name)
{
    return name == u"pelloryPro" ? VaultContext::pelloryPro : VaultContext::personal;
}

VaultContextQml::VaultContextQml(VaultContextController& controller, QObject* parent)
    : QObject(parent), m_controller(controller)
{
    connect(&m_controller, &VaultContextController::changed, this, &VaultContextQml::changed);
}

VaultContextQml* VaultContextQml::create(QQmlEngine* engine, QJSEngine*)
{
    return new VaultContextQml(ScopeRegistry::fromEngine(engine).get<DashboardScope>().vaultContext());
}

QString VaultContextQml::context() const
{
    return business() ? QStringLiteral("pelloryPro") : QStringLiteral("personal");
}

void VaultContextQml::set(const QString& context)
{
    // Checked before the conversion, since vaultContextFromName() would turn an unknown name into
    // personal and silently switch the context.
    if (context != u"personal" && context != u"pelloryPro") {
        qWarning().noquote() << "[dashboard] not a vault context:" << context;
        return;
    }
    m_controller.set(vaultContextFromName(context));
}

} // namespace tav
