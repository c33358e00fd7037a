#include "features/account/account_scope.h"

#include "core/scope_registry.h"
#include "platform/preference_store.h"
#include "session/device_owner.h"
#include "session/session_scope.h"

namespace tav {

AccountScope::AccountScope(ScopeRegistry& scope)
    : m_profile(scope.get<PreferenceStore>(), scope.get<DeviceSealer>().sealer)
{
    // The first unlock of the device's owner takes an earlier build's profile,
    // which names no owner, as theirs.
    VaultSessionController& session = scope.get<SessionScope>().session();
    auto unlocked = [&session, profile = &m_profile] {
        if (const VaultSessionUnlocked* open = session.unlocked())
            if (const std::optional<QString> tag = ownerTagOfUserId(open->userId))
                profile->ownerUnlocked(*tag);
    };
    QObject::connect(&session, &VaultSessionController::changed, &m_profile, unlocked);
    unlocked();
}

} // namespace tav
