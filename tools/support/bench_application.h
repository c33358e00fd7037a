#pragma once

// The application object of a benchmark that builds the application's pages:
// offscreen unless the environment names a platform. The controls' style comes
// from the application's resources, as in the program.

#include <QGuiApplication>

namespace tav {

class BenchApplication : public QGuiApplication {
public:
    BenchApplication(int& argc, char** argv) : QGuiApplication(offscreenUnlessNamed(argc), argv) {}

private:
    // The platform is read when the application object is made.
    static int& offscreenUnlessNamed(int& argc)
    {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        return argc;
    }
};

} // namespace tav
