#pragma once

#include "bindings/core_vault.h"
#include "prefs/sealed_value.h"
#include "session/owner_key_material.h"

#include <memory>

namespace tav {

class ScopeRegistry;

// Seals the owner's own stored values (new-entry drafts) to the owner's keys,
// as the onboarding profile is sealed: the personal-data envelope of
// pii_envelope.h, its associated data the sealed value's, then the owner's
// signing key (aad()). Opening needs the secret keys of an unlocked session.
std::shared_ptr<ValueSealer> makeOwnerValueSealer(bindings::vault::SealItemFn seal, bindings::vault::OpenItemFn open,
                                                  OwnerKeys keys, QByteArray ownerSigningKey);
// The sealer of the signed-in owner's session, through the scope's core; none
// while the vault is locked.
std::shared_ptr<ValueSealer> ownerValueSealer(ScopeRegistry& scope);

} // namespace tav
