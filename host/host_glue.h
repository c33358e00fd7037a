#pragma once

// The host's Qt side: what it hands the application and what it adds to the
// application's windows.

#include <QObject>
#include <QQmlAbstractUrlInterceptor>
#include <QStringList>

#include <atomic>
#include <functional>
#include <memory>

class QAbstractNativeEventFilter;
class QGuiApplication;
class QQuickWindow;

namespace tav {
class HostChannels;
}

namespace testavia {

class HostProcess;

// The launch arguments as the application takes them.
QStringList LaunchArgumentList(const HostProcess& process);

// Watches the application's top-level Qt Quick windows from the moment their
// native window exists, before it is shown. The first one registers the
// key-custody channel in `channels`. On Windows every one also follows the
// system's light or dark app mode in its title bar, now and on each
// colourisation change, and stays cloaked until its first frame is drawn.
class HostWindows final : public QObject {
public:
    HostWindows(QGuiApplication& app, std::shared_ptr<tav::HostChannels> channels);
    ~HostWindows() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void OnWindowCreated(QQuickWindow& window);

    std::shared_ptr<tav::HostChannels> m_channels;
    bool m_channelsRegistered = false;
    std::unique_ptr<QAbstractNativeEventFilter> m_themeFilter;
};

// Calls `onLoaderThread` once, on the first URL the engine resolves on a
// thread other than the one that made the hook: the engine's loader thread,
// which reads and compiles the QML types there. Every URL stays as it is.
// Added to the engine (addUrlInterceptor), it outlives the engine.
class LoaderThreadHook final : public QQmlAbstractUrlInterceptor {
public:
    explicit LoaderThreadHook(std::function<void()> onLoaderThread);

    QUrl intercept(const QUrl& url, DataType type) override;

private:
    const std::function<void()> m_onLoaderThread;
    const Qt::HANDLE m_madeOn;
    std::atomic_bool m_called{false};
};

} // namespace testavia
