#pragma once

// The host's Qt side: what it hands the application and what it adds to the
// application's windows.

#include <QObject>
#include <QStringList>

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

} // namespace testavia
