#pragma once

#include "bindings/core_types.h"

#include <QCoroTask>
#include <QString>

namespace tav {

// The native core's update operations: look for a release in the feed, and
// install the downloaded release and restart the program.
class UpdateInstaller {
public:
    virtual ~UpdateInstaller() = default;
    virtual QCoro::Task<UpdateStatus> checkForUpdates(QString feedUrl) = 0;
    // Throws with the core's error text when the release is not installed.
    virtual QCoro::Task<void> applyUpdatesAndRestart(QString feedUrl) = 0;
};

} // namespace tav
