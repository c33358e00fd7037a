/*
 * Ties the Qt application to the host through two hooks. An event filter on the application object
 * catches each top-level Qt Quick window as its native surface is created, and the first one's
 * handle goes to the key-custody backend. Separately, a URL interceptor uses the engine's URL
 * lookups to run a callback once on another thread.
 */
#include "host/host_glue.h"

#include "host/host_process.h"
#include "host/keystore/keystore_plugin.h"
#include "platform/host_channel.h"

#include <QAbstractNativeEventFilter>
#include <QGuiApplication>
#include <QPlatformSurfaceEvent>
#include <QQuickWindow>
#include <QThread>

#ifdef Q_OS_WIN
#include "host/win/native_window_win.h"
#endif

namespace testavia {

LoaderThreadHook::LoaderThreadHook(std::function<void()> onLoaderThread)
    : m_onLoaderThread(std::move(onLoaderThread)), m_madeOn(QThread::currentThreadId())
{
}

QUrl LoaderThreadHook::intercept(const QUrl& url, DataType)
{
    // The relaxed load spares later URLs the atomic write; the exchange decides, so of two threads
    // arriving together only one sees false and runs the callback.
    if (!m_called.load(std::memory_order_relaxed) && QThread::currentThreadId() != m_madeOn &&
        !m_called.exchange(true))
        m_onLoaderThread();
    return url;
}

QStringList LaunchArgumentList(const HostProcess& process)
{
    QStringList arguments;
    for (const std::string& argument : process.LaunchArguments())
        arguments.append(QString::fromStdString(argument));
    return arguments;
}

HostWindows::HostWindows(QGuiApplication& app, std::shared_ptr<tav::HostChannels> channels)
    : m_channels(std::move(channels))
{
#ifdef Q_OS_WIN
    m_themeFilter = MakeSystemThemeFilter();
    app.installNativeEventFilter(m_themeFilter.get());
#endif
    app.installEventFilter(this);
}

// The native filter takes itself out of the application as it goes.
HostWindows::~HostWindows() = default;

bool HostWindows::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::PlatformSurface
        && static_cast<QPlatformSurfaceEvent*>(event)->surfaceEventType() == QPlatformSurfaceEvent::SurfaceCreated)
        if (auto* window = qobject_cast<QQuickWindow*>(watched); window != nullptr && window->isTopLevel())
            OnWindowCreated(*window);
    // False lets the event go on to its receiver.
    return false;
}

void HostWindows::OnWindowCreated(QQuickWindow& window)
{
#ifdef Q_OS_WIN
    PrepareNativeWindow(window);
#endif
    // Stops later windows, and a first window whose surface is created again, from registering
    // twice.
    if (m_channelsRegistered || !m_channels)
        return;
    m_channelsRegistered = true;
    TestaviaKeystorePlugin::AttachTo(*m_channels, MakePlatformCustodyBackend(reinterpret_cast<void*>(window.winId())));
}

} // namespace testavia
