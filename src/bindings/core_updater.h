#pragma once

// The core's updater module.

#include "bindings/core_types.h"

#include <QCoroTask>
#include <QString>

namespace tav {
class CoreLib;
}

namespace tav::bindings::updater {

// What the feed at this address offers. An error answer throws
// CoreMessageError whose message() is the core's text.
QCoro::Task<UpdateStatus> checkForUpdates(CoreLib& core, QString feedAddress);
// Installs the update from the feed and restarts the program; throws
// CoreMessageError with the core's text when it does not.
QCoro::Task<void> applyUpdatesAndRestart(CoreLib& core, QString feedAddress);
// The update framework's start hook inside the core, run once at start-up.
QCoro::Task<void> updaterAppRun(CoreLib& core);

} // namespace tav::bindings::updater
