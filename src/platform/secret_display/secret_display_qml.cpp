/*
 * Joins QML to the C++ side: lifecycle changes are forwarded as a signal that makes bindings read
 * the state again, and screen protection calls are started as background tasks.
 */
#include "platform/secret_display/secret_display_qml.h"

#include "core/background.h"
#include "core/scope_registry.h"
#include "platform/secret_display/app_lifecycle.h"
#include "platform/secret_display/screen_protection.h"

namespace tav {

AppLifecycleQml::AppLifecycleQml(AppLifecycle& lifecycle, QObject* parent) : QObject(parent), m_lifecycle(lifecycle)
{
    // The argument is dropped: this one signal notifies both properties, whose getters read
    // m_lifecycle afresh.
    connect(&m_lifecycle, &AppLifecycle::stateChanged, this, &AppLifecycleQml::stateChanged);
}

AppLifecycleQml* AppLifecycleQml::create(QQmlEngine* engine, QJSEngine*)
{
    // The QML engine owns the returned object, while the lifecycle is held by reference and must
    // outlive it.
    return new AppLifecycleQml(ScopeRegistry::fromEngine(engine).get<AppLifecycle>());
}

Qt::ApplicationState AppLifecycleQml::state() const { return m_lifecycle.state(); }
bool AppLifecycleQml::showsSecrets() const { return !coversSecrets(m_lifecycle.state()); }

void ScreenProtectionQml::enableSecure()
{
    runInBackground(ScreenProtection::enableSecure(), this, {QStringLiteral("secret-display"), {}});
}

void ScreenProtectionQml::disableSecure()
{
    runInBackground(ScreenProtection::disableSecure(), this, {QStringLiteral("secret-display"), {}});
}

} // namespace tav
