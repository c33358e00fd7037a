#pragma once

#include "services/updater/update_installer.h"

#include <memory>

namespace tav {

class CoreLib;

// The native core's updater module behind the updater's installer interface.
class CoreUpdateInstaller final : public UpdateInstaller {
public:
    explicit CoreUpdateInstaller(std::shared_ptr<CoreLib> core) : m_core(std::move(core)) {}

    QCoro::Task<UpdateStatus> checkForUpdates(QString feedUrl) override;
    QCoro::Task<void> applyUpdatesAndRestart(QString feedUrl) override;

private:
    std::shared_ptr<CoreLib> m_core;
};

} // namespace tav
