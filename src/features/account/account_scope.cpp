#include "features/account/account_scope.h"

#include "core/scope_registry.h"
#include "platform/preference_store.h"

namespace tav {

AccountScope::AccountScope(ScopeRegistry& scope)
    : m_profile(scope.get<PreferenceStore>(), scope.get<DeviceSealer>().sealer)
{
}

} // namespace tav
