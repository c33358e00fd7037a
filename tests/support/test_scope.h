#pragma once

#include "app/app_scope.h"
#include "platform/preference_store.h"
#include "platform/secret_display/app_lifecycle.h"
#include "support/manual_clock.h"
#include "support/memory_sealer.h"
#include "support/memory_clipboard.h"
#include "support/sync_wait.h"

#include <QCoroTask>
#include <QTemporaryDir>

#include <functional>
#include <memory>

namespace tav::test {

// Runs a task to completion on the current thread's event loop.
template <typename T>
T await(QCoro::Task<T>&& task)
{
    return syncWait(std::move(task));
}

// A fresh application scope over a preference file in a temporary folder, a
// manual clock, a clipboard in memory, a lifecycle state the test sets and a
// device sealer in memory.
struct TestScope {
    TestScope();
    explicit TestScope(QHash<QString, PreferenceStore::Value> initial);
    // With the options changed before the scope is built (a real core, say).
    TestScope(QHash<QString, PreferenceStore::Value> initial, const std::function<void(AppScopeOptions&)>& adjust);

    QString prefsPath() const { return dir.filePath(QStringLiteral("preferences.json")); }
    // Opens the preference file again as a new run would, once the writes
    // queued on the scope's store are done.
    std::unique_ptr<PreferenceStore> reopen() const;

    QTemporaryDir dir;
    std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>(1'700'000'000'000);
    std::shared_ptr<MemoryClipboard> clipboard = std::make_shared<MemoryClipboard>();
    std::shared_ptr<AppLifecycle> lifecycle = std::make_shared<AppLifecycle>();
    // Seals what the scope keeps sealed with the device key, unless the
    // options give another sealer.
    std::shared_ptr<MemorySealer> sealer = std::make_shared<MemorySealer>();
    std::unique_ptr<AppScope> scope;
};

} // namespace tav::test
