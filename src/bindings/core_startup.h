#pragma once

// Start-up steps 2 and 3: bind the native core that lies beside the running
// executable and run its update start hook.

#include <QCoroTask>
#include <QString>

namespace tav {

struct AppScopeOptions;

// The folder of the running executable, symbolic links resolved, and the core's
// file name in it.
QString coreLibraryPathBesideExecutable();

// Opens the core at options.coreLibraryPath (beside the executable when empty),
// initialises the bindings (interface check and initApp), awaits
// updaterAppRun and binds the core into the options. Any failure throws and
// leaves the options without a core.
QCoro::Task<void> bindNativeCore(AppScopeOptions& options);

} // namespace tav
