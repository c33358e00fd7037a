/*
 * Builds an application scope on the test's own clock, clipboard, lifecycle and sealer; the
 * shorter constructors delegate to the last, where the caller's adjustments run after these
 * defaults and can replace them.
 */
#include "support/test_scope.h"

namespace tav::test {

TestScope::TestScope() : TestScope(QHash<QString, PreferenceStore::Value>{}) {}

TestScope::TestScope(QHash<QString, PreferenceStore::Value> initial)
    : TestScope(std::move(initial), [](AppScopeOptions&) {})
{
}

TestScope::TestScope(QHash<QString, PreferenceStore::Value> initial,
                     const std::function<void(AppScopeOptions&)>& adjust)
{
    AppScopeOptions options;
    options.clock = clock;
    options.clipboard = clipboard;
    options.lifecycle = lifecycle;
    options.deviceSealer = sealer;
    adjust(options);
    scope = std::make_unique<AppScope>(PreferenceStore::fromValues(prefsPath(), std::move(initial)), options);
}

std::unique_ptr<PreferenceStore> TestScope::reopen() const
{
    // Queued writes must reach the file first, or the store opened below could read older values.
    if (scope)
        await(scope->preferences().flush());
    return await(PreferenceStore::open(prefsPath()));
}

} // namespace tav::test
