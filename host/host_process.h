#pragma once

// What the host does for the process before the application object exists,
// and undoes after it is gone. On Windows, in this order: harden the DLL
// search path, attach a console when there is one, initialise COM on the UI
// thread as a single-threaded apartment, collect the launch arguments; COM is
// uninitialised when this object goes. Elsewhere only the launch arguments.
// Plain C++: it runs before Qt.

#include <string>
#include <vector>

namespace testavia {

class HostProcess {
public:
    // `argc` and `argv` as main received them, before Qt takes its own
    // options out (the Windows host reads the command line itself).
    HostProcess(int argc, char** argv);
    ~HostProcess();
    HostProcess(const HostProcess&) = delete;
    HostProcess& operator=(const HostProcess&) = delete;

    // The arguments after the program's name, in order, as UTF-8.
    const std::vector<std::string>& LaunchArguments() const { return m_launchArguments; }

private:
    std::vector<std::string> m_launchArguments;
    bool m_comInitialised = false;
};

} // namespace testavia
