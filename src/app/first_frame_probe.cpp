/*
 * Hooks into the windows an engine creates and writes a timing line when certain frames are
 * swapped. One handler notes, before a frame is synchronised, that the content is ready; the other
 * runs after the swap and reads that note. Both work on one state shared by all windows, so each
 * line appears at most once per installation. Install it before the engine loads its QML, since
 * windows created earlier are not seen.
 */
#include "app/first_frame_probe.h"

#include <QCoreApplication>
#include <QQmlApplicationEngine>
#include <QMetaProperty>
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
    // Atomic because the handlers may run on a render thread; the lambdas' shared pointers keep
    // the state alive.
    struct State {
        std::atomic_bool firstReported{false};
        std::atomic_bool contentBuilt{false};
        std::atomic_bool contentReported{false};
    };
    auto state = std::make_shared<State>();
    QObject::connect(&engine, &QQmlApplicationEngine::objectCreated, &engine, [mode, state](QObject* object, const QUrl&) {
        auto* window = qobject_cast<QQuickWindow*>(object);
        // Also covers a failed load, for which the engine passes a null object.
        if (!window)
            return;
        // Read while the frame's scene is taken over (the GUI thread waits
        // then), so the frame that follows shows the content.
        const QMetaProperty ready = window->metaObject()->property(window->metaObject()->indexOfProperty("contentReady"));
        QObject::connect(
            window, &QQuickWindow::beforeSynchronizing, window,
            [state, window, ready] {
                // Without the property, ready is invalid and the content counts as built from the
                // first synchronisation.
                if (!state->contentBuilt && (!ready.isValid() || ready.read(window).toBool()))
                    state->contentBuilt = true;
            },
            Qt::DirectConnection);
        // Direct: a threaded render loop swaps on its own thread.
        QObject::connect(
            window, &QQuickWindow::frameSwapped, window,
            [mode, state] {
                if (!state->firstReported.exchange(true))
                    writeFirstFrameLine();
                // The order of the tests matters: exchanging first would use up the single report
                // on a frame swapped before the content was built.
                if (!state->contentBuilt || state->contentReported.exchange(true))
                    return;
                writeProbeLine(kContentFrameLinePrefix);
                // Queued, so that exit runs in the application object's thread and not in the
                // render thread.
                if (mode == FirstFrameProbe::PrintAndQuit)
                    QMetaObject::invokeMethod(QCoreApplication::instance(), [] { QCoreApplication::exit(0); },
                                              Qt::QueuedConnection);
            },
            Qt::DirectConnection);
    });
}

} // namespace tav
