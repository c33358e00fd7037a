// The reference of the start-up benchmark: the smallest Qt Quick program that
// shows a window of the application's size, with nothing of Testavia in it.
// Writes the first-frame line of app/first_frame_probe.h at its first frame
// swapped, as testavia_app does with TESTAVIA_FIRST_FRAME_PROBE; with --quit it
// ends there. It links Qt only, not the application.
#include "app/first_frame_probe.h"

#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickWindow>

#include <atomic>
#include <cstring>

int main(int argc, char* argv[])
{
    bool quit = false;
    for (int i = 1; i < argc; ++i)
        quit = quit || std::strcmp(argv[i], "--quit") == 0;

    QGuiApplication app(argc, argv);
    QQmlApplicationEngine engine;
    static std::atomic_bool reported{false};
    QObject::connect(&engine, &QQmlApplicationEngine::objectCreated, &engine, [quit](QObject* object, const QUrl&) {
        auto* window = qobject_cast<QQuickWindow*>(object);
        if (!window)
            return;
        QObject::connect(
            window, &QQuickWindow::frameSwapped, window,
            [quit] {
                if (reported.exchange(true))
                    return;
                tav::writeFirstFrameLine();
                if (quit)
                    QMetaObject::invokeMethod(QCoreApplication::instance(), [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
            },
            Qt::DirectConnection);
    });
    engine.loadData("import QtQuick\n"
                    "Window { width: 1280; height: 900; visible: true; color: \"#11161c\" }\n");
    if (engine.rootObjects().isEmpty())
        return 1;
    return app.exec();
}
