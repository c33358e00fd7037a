#pragma once

// Binding the native core that lies beside the running executable and running
// its update start hook, as start-up does before anything else.

#include <QCoroTask>
#include <QString>

#include <memory>

namespace tav {

class CoreLib;

// The folder of the running executable, symbolic links resolved, and the core's
// file name in it.
QString coreLibraryPathBesideExecutable();

// Opens the core at path (beside the executable when empty), initialises the
// bindings (interface check and initApp), awaits updaterAppRun and gives the
// bound core. Any failure throws; nothing is kept.
QCoro::Task<std::shared_ptr<CoreLib>> bindNativeCore(QString path = {});

} // namespace tav
