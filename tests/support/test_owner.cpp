#include "support/test_owner.h"

#include "bindings/core_lib.h"
#include "bindings/core_library.h"
#include "bindings/core_onboarding.h"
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

} // namespace tav::test
