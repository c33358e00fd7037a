/*
 * Keeps the last application state and signals real transitions alone, whether they come from the
 * running application or a direct setState() call.
 */
#include "platform/secret_display/app_lifecycle.h"

#include <QGuiApplication>

namespace tav {

void AppLifecycle::setState(Qt::ApplicationState state)
{
    if (state == m_state)
        return;
    // Stored before the signal, so a slot that reads state() gets the new value.
    m_state = state;
    Q_EMIT stateChanged(state);
}

std::shared_ptr<AppLifecycle> AppLifecycle::followingApplication()
{
    auto* gui = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    auto lifecycle = std::make_shared<AppLifecycle>(gui ? gui->applicationState() : Qt::ApplicationActive);
    if (gui)
        connect(gui, &QGuiApplication::applicationStateChanged, lifecycle.get(), &AppLifecycle::setState);
    return lifecycle;
}

bool coversSecrets(Qt::ApplicationState state) { return state != Qt::ApplicationActive; }

} // namespace tav
