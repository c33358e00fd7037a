/*
 * Forwards each updater call to the native core's bindings and passes the result, or an exception,
 * on to the awaiting caller.
 */
#include "services/updater/core_update_installer.h"

#include "bindings/core_lib.h"
#include "bindings/core_updater.h"

namespace tav {

QCoro::Task<UpdateStatus> CoreUpdateInstaller::checkForUpdates(QString feedUrl)
{
    co_return co_await bindings::updater::checkForUpdates(*m_core, std::move(feedUrl));
}

QCoro::Task<void> CoreUpdateInstaller::applyUpdatesAndRestart(QString feedUrl)
{
    co_await bindings::updater::applyUpdatesAndRestart(*m_core, std::move(feedUrl));
}

} // namespace tav
