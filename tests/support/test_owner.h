#pragma once

#include "session/owner_key_material.h"

#include <QString>

#include <memory>

namespace tav {
class CoreLib;
}

namespace tav::test {

// An owner as an unlocked session holds them: a key set that the core made
// from a new master secret, and the user id (the hexadecimal of the owner's
// signing key).
struct TestOwner {
    OwnerKeys keys;
    QString userId;
};

// The native core of the library at `path`, bound and initialised.
std::shared_ptr<CoreLib> openCore(const QString& path);
TestOwner makeOwner(CoreLib& core);

#ifdef TAV_REAL_CORE
// The real native core of this test program, bound on first use and shared by
// all its tests.
inline std::shared_ptr<CoreLib> realCore()
{
    static const std::shared_ptr<CoreLib> shared = openCore(QStringLiteral(TAV_REAL_CORE));
    return shared;
}
#endif

} // namespace tav::test
