#include "support/test_scope.h"

namespace tav::test {

TestScope::TestScope() : TestScope(QHash<QString, PreferenceStore::Value>{}) {}

TestScope::TestScope(QHash<QString, PreferenceStore::Value> initial)
{
    AppScopeOptions options;
    options.clock = clock;
    options.clipboard = clipboard;
    options.lifecycle = lifecycle;
    scope = std::make_unique<AppScope>(PreferenceStore::fromValues(prefsPath(), std::move(initial)), options);
}

std::unique_ptr<PreferenceStore> TestScope::reopen() const
{
    return await(PreferenceStore::open(prefsPath()));
}

} // namespace tav::test
