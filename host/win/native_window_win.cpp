#include <QtGlobal>

#ifdef Q_OS_WIN

#include "host/win/native_window_win.h"

#include "host/win/system_theme_win.h"

#include <QAbstractNativeEventFilter>
#include <QByteArray>
#include <QQuickWindow>

#include <windows.h>

namespace testavia {

namespace {

class SystemThemeFilter final : public QAbstractNativeEventFilter {
public:
    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override
    {
        if (eventType == "windows_generic_MSG") {
            const MSG* msg = static_cast<const MSG*>(message);
            if (msg->message == kColourisationChangedMessage && msg->hwnd != nullptr)
                ApplySystemTheme(msg->hwnd);
        }
        return false; // Qt handles the message as well
    }
};

} // namespace

std::unique_ptr<QAbstractNativeEventFilter> MakeSystemThemeFilter()
{
    return std::make_unique<SystemThemeFilter>();
}

void PrepareNativeWindow(QQuickWindow& window)
{
    const HWND hwnd = reinterpret_cast<HWND>(window.winId());
    ApplySystemTheme(hwnd);
    SetCloaked(hwnd, true);
    // The first frame is swapped on the render thread; the window is
    // uncloaked on the UI thread right after, once.
    auto firstFrame = std::make_shared<QMetaObject::Connection>();
    *firstFrame = QObject::connect(
        &window, &QQuickWindow::frameSwapped, &window,
        [hwnd, firstFrame] {
            QObject::disconnect(*firstFrame);
            SetCloaked(hwnd, false);
        },
        Qt::QueuedConnection);
}

} // namespace testavia

#endif // Q_OS_WIN
