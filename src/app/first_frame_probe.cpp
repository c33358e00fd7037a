#include "app/first_frame_probe.h"

#include <QCoreApplication>
#include <QQmlApplicationEngine>
#include <QQuickWindow>

#include <atomic>
#include <memory>

namespace tav {

FirstFrameProbe firstFrameProbeFromText(const QString& text)
{
    if (text == QLatin1String("print"))
        return FirstFrameProbe::Print;
    if (text == QLatin1String("quit"))
        return FirstFrameProbe::PrintAndQuit;
    return FirstFrameProbe::Off;
}

void installFirstFrameProbe(QQmlApplicationEngine& engine, FirstFrameProbe mode)
{
    if (mode == FirstFrameProbe::Off)
        return;
    auto reported = std::make_shared<std::atomic_bool>(false);
    QObject::connect(&engine, &QQmlApplicationEngine::objectCreated, &engine, [mode, reported](QObject* object, const QUrl&) {
        auto* window = qobject_cast<QQuickWindow*>(object);
        if (!window)
            return;
        // Direct: a threaded render loop swaps on its own thread.
        QObject::connect(
            window, &QQuickWindow::frameSwapped, window,
            [mode, reported] {
                if (reported->exchange(true))
                    return;
                writeFirstFrameLine();
                if (mode == FirstFrameProbe::PrintAndQuit)
                    QMetaObject::invokeMethod(QCoreApplication::instance(), [] { QCoreApplication::exit(0); },
                                              Qt::QueuedConnection);
            },
            Qt::DirectConnection);
    });
}

} // namespace tav
