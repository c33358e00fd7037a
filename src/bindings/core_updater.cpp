/*
 * Passes update calls on to the core's api, moving the feed address out of the coroutine's frame;
 * core is a reference and must outlive each task.
 */
#include "bindings/core_updater.h"

#include "bindings/core_lib.h"

namespace tav::bindings::updater {

QCoro::Task<UpdateStatus> checkForUpdates(CoreLib& core, QString feedAddress)
{
    co_return co_await core.api().checkForUpdates(std::move(feedAddress));
}

QCoro::Task<void> applyUpdatesAndRestart(CoreLib& core, QString feedAddress)
{
    co_await core.api().applyUpdatesAndRestart(std::move(feedAddress));
}

QCoro::Task<void> updaterAppRun(CoreLib& core)
{
    co_await core.api().updaterAppRun();
}

} // namespace tav::bindings::updater
