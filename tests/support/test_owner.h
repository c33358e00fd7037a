#pragma once

#include "platform/preference_store.h"
#include "session/owner_key_material.h"

#include <QByteArray>
#include <QHash>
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

// A new owner whose sign-up profile (the JSON text `profile`) is sealed to
// them as onboarding seals it, with the preference values that hold the
// sealed profile and the owner's signing key: once a session of this owner
// opens, the display profile reads it.
struct OwnerWithProfile {
    TestOwner owner;
    QHash<QString, PreferenceStore::Value> values;
};
OwnerWithProfile makeOwnerWithProfile(CoreLib& core, const QByteArray& profile);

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
