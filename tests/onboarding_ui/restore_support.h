#pragma once

#include "features/onboarding/onboarding_api.h"
#include "support/test_owner.h"
#include "support/test_scope.h"

#include <QStringList>

namespace tav::test {

// The 33 words of a master secret made for the test and let go again.
inline QStringList freshPhrase(OnboardingApi& api)
{
    const MasterSecretHandle handle = await(api.generateMasterSecret());
    const QString words = await(api.masterRecoveryPhrase(handle));
    api.disposeHandle(handle);
    return words.split(u' ');
}

} // namespace tav::test
