/*
 * Runs the asynchronous owner registration and sign-in to their end before returning, so that
 * tests can use them as plain calls.
 */
#include "support/registered_owner.h"

#include "emulator/services_fixture.h"
#include "features/auth/auth_scope.h"
#include "support/sync_wait.h"

#include <gtest/gtest.h>

namespace tav::test {

RegisteredOwner registerOwner(AppScope& scope, const ServicesControl& control, const QString& name,
                              const QString& email, const QString& passphrase)
{
    // The coroutine reaches control through the lambda's capture, so codeFor has to stay alive
    // until syncWait returns.
    const CodeFor codeFor = [&control](QString address) -> QCoro::Task<qint64> {
        co_return control.codeSentTo(address);
    };
    return syncWait(registerOwnerWithServices(scope, codeFor, name, email, passphrase));
}

RegisteredOwner signInNewOwner(AppScope& scope, const ServicesControl& control, const QString& name,
                               const QString& email)
{
    const RegisteredOwner owner = registerOwner(scope, control, name, email);
    // Non-fatal: the owner is returned even when sign-in fails.
    EXPECT_TRUE(syncWait(scope.feature<AuthScope>().signInController().signIn(owner.passphrase)));
    return owner;
}

} // namespace tav::test
