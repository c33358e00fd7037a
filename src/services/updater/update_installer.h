#pragma once

#include <QCoroTask>
#include <QString>

#include <optional>

// The core's update types belong to its bindings; until they are part of the
// build the updater declares the same two here.
#if __has_include("bindings/core_types.h")
#include "bindings/core_types.h"
#else
namespace tav {

enum class UpdateOutcome { updateAvailable = 0, upToDate = 1, feedEmpty = 2, notSupported = 3 };

// What the native core found in the update feed.
struct UpdateStatus {
    UpdateOutcome outcome = UpdateOutcome::notSupported;
    std::optional<QString> version;
};

} // namespace tav
#endif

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
