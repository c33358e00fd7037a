#pragma once

// The Windows steps of the host's start-up that come before the application
// object: the DLL search path, the console, the UI thread's COM apartment and
// the command line. No Qt here.

#ifdef _WIN32

#include <string>
#include <vector>

namespace testavia {

// Removes the current directory from the DLL search (an empty DLL directory)
// and limits default loading to the application's folder, the folders added
// by the program and the system folder.
void HardenDllSearchPath();

// Attaches to the parent process's console, pointing standard output and
// standard error at it where they lead nowhere; without a parent console and
// under a debugger, opens a console of its own (OpenDebugConsole). Otherwise
// the program has no console.
void AttachConsoleIfAny();

// Allocates a console and re-opens standard output and then standard error on
// it; a stream that cannot be re-opened takes standard output's descriptor.
// Does nothing more when no console can be allocated.
void OpenDebugConsole();

// Initialises COM on the calling thread as a single-threaded apartment; true
// when it did (a call of UninitializeComApartment is then owed).
bool InitializeComApartment();
void UninitializeComApartment();

// The process's command line split by the system's rules, without the
// program, each argument as UTF-8 (WideToUtf8). Empty when the line cannot be
// split.
std::vector<std::string> CollectLaunchArguments();

} // namespace testavia

#endif // _WIN32
