/*
 * Collects the launch arguments and, on Windows, prepares the process first.
 */
#include "host/host_process.h"

#ifdef _WIN32
#include "host/win/process_win.h"
#endif

namespace testavia {

HostProcess::HostProcess(int argc, char** argv)
{
#ifdef _WIN32
    (void)argc;
    (void)argv;
    HardenDllSearchPath();
    AttachConsoleIfAny();
    m_comInitialised = InitializeComApartment();
    m_launchArguments = CollectLaunchArguments();
#else
    // Starts at 1 to skip the program's name: argc 3 gives two arguments, argc 1 none.
    for (int i = 1; i < argc; ++i)
        m_launchArguments.emplace_back(argv[i]);
#endif
}

HostProcess::~HostProcess()
{
#ifdef _WIN32
    if (m_comInitialised)
        UninitializeComApartment();
#endif
}

} // namespace testavia
