#pragma once

#include "core/clock.h"
#include "services/updater/update_installer.h"

#include <functional>
#include <stdexcept>

namespace tav::test {

// The native core's updater as a test sets it up: what the feed offers, what
// installing does, and how many times each was asked.
class FakeInstaller final : public UpdateInstaller {
public:
    UpdateStatus status{UpdateOutcome::upToDate, std::nullopt};
    std::function<void()> duringCheck;     // runs inside each feed check
    std::optional<std::string> applyError; // installing fails with this text
    int checks = 0;
    int applies = 0;
    QString lastFeed;

    QCoro::Task<UpdateStatus> checkForUpdates(QString feedUrl) override
    {
        ++checks;
        lastFeed = feedUrl;
        if (duringCheck)
            duringCheck();
        co_return status;
    }
    QCoro::Task<void> applyUpdatesAndRestart(QString feedUrl) override
    {
        ++applies;
        lastFeed = feedUrl;
        if (applyError)
            throw std::runtime_error(*applyError);
        co_return;
    }
};

} // namespace tav::test
