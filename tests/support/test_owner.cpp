/*
 * Makes owners for tests from new master secrets of a loaded core, waiting for each asynchronous
 * core call before the next begins. A test calls openCore first, since both makers need an
 * initialised CoreLib. One maker uses the core bindings directly; the other goes through the
 * onboarding API, so that it can also seal a profile and return the preference values a session
 * reads it from.
 */
#include "support/test_owner.h"

#include "bindings/core_lib.h"
#include "bindings/core_library.h"
#include "bindings/core_onboarding.h"
#include "features/onboarding/onboarding_api.h"
#include "features/onboarding/onboarding_store.h"
#include "session/pii_envelope.h"
#include "support/sync_wait.h"

namespace tav::test {

std::shared_ptr<CoreLib> openCore(const QString& path)
{
    auto core = std::make_shared<CoreLib>();
    syncWait(core->init(CoreLibrary::open(path)));
    return core;
}

TestOwner makeOwner(CoreLib& core)
{
    auto master = syncWait(bindings::onboarding::generateMasterSecret(core));
    const Identity identity = syncWait(master->deriveIdentity());
    auto keys = std::make_shared<OwnerKeyMaterial>();
    keys->x25519Pk = identity.x25519Pk;
    keys->mlkemPk = identity.mlkemPk;
    keys->secret = syncWait(master->deriveSecretKeys());
    return TestOwner{keys, QString::fromLatin1(identity.ed25519Pk.toHex())};
}

OwnerWithProfile makeOwnerWithProfile(CoreLib& core, const QByteArray& profile)
{
    FfiOnboardingApi api(core);
    const MasterSecretHandle handle = syncWait(api.generateMasterSecret());
    const DerivedIdentity identity = syncWait(api.deriveIdentity(handle));
    auto keys = std::make_shared<OwnerKeyMaterial>();
    keys->x25519Pk = identity.x25519Pub;
    keys->mlkemPk = identity.mlkemPub;
    keys->secret = syncWait(api.deriveSecretKeys(handle));
    // The owner's signing key goes into the associated data of the seal, so the values returned
    // below must carry the same key.
    const SealedPii sealed = syncWait(api.sealToIdentity(localProfileAad(identity.ed25519Pub), identity, profile));
    return {TestOwner{keys, identity.userId()},
            {{OnboardingKeys::ed25519Pub, QString::fromLatin1(identity.ed25519Pub.toBase64())},
             {OnboardingKeys::sealedProfile, QString::fromLatin1(encodePiiEnvelope(sealed).toBase64())}}};
}

} // namespace tav::test
