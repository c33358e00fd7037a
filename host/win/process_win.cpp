#ifdef _WIN32

#include "host/win/process_win.h"

#include "host/wide_text.h"

#include <windows.h>

#include <fcntl.h>
#include <io.h>
#include <objbase.h>
#include <shellapi.h>

#include <cstdio>
#include <iostream>

namespace testavia {

namespace {

// Points `stream` (descriptor `fd`) at the console; when that fails, gives
// the descriptor standard output's.
void ReopenOnConsole(FILE* stream, int fd)
{
    FILE* reopened = nullptr;
    if (::freopen_s(&reopened, "CONOUT$", "w", stream) != 0)
        (void)::_dup2(::_fileno(stdout), fd);
}

// A GUI program starts with its standard streams bound to nothing unless its
// parent handed it some (a pipe, a file).
bool LeadsNowhere(FILE* stream)
{
    const int fd = ::_fileno(stream);
    return fd < 0 || ::_get_osfhandle(fd) == -1 || ::_get_osfhandle(fd) == -2;
}

void ResyncStandardStreams()
{
    std::ios::sync_with_stdio();
    std::cout.clear();
    std::cerr.clear();
}

} // namespace

void HardenDllSearchPath()
{
    ::SetDllDirectoryW(L"");
    ::SetDefaultDllDirectories(LOAD_LIBRARY_SEARCH_APPLICATION_DIR | LOAD_LIBRARY_SEARCH_USER_DIRS
                               | LOAD_LIBRARY_SEARCH_SYSTEM32);
}

void AttachConsoleIfAny()
{
    if (::AttachConsole(ATTACH_PARENT_PROCESS)) {
        if (LeadsNowhere(stdout))
            ReopenOnConsole(stdout, 1);
        if (LeadsNowhere(stderr))
            ReopenOnConsole(stderr, 2);
        ResyncStandardStreams();
        return;
    }
    if (::IsDebuggerPresent())
        OpenDebugConsole();
}

void OpenDebugConsole()
{
    if (!::AllocConsole())
        return;
    ReopenOnConsole(stdout, 1);
    ReopenOnConsole(stderr, 2);
    ResyncStandardStreams();
}

bool InitializeComApartment()
{
    return SUCCEEDED(::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED));
}

void UninitializeComApartment()
{
    ::CoUninitialize();
}

std::vector<std::string> CollectLaunchArguments()
{
    int count = 0;
    wchar_t** split = ::CommandLineToArgvW(::GetCommandLineW(), &count);
    if (split == nullptr)
        return {};
    std::vector<std::string> arguments = LaunchArgumentsFrom(split, count);
    ::LocalFree(split);
    return arguments;
}

} // namespace testavia

#endif // _WIN32
