#pragma once

// A test over an application scope as a running application has it: the real
// native core (TAV_REAL_CORE) and the local services, their addresses and an
// HTTPS client that trusts their CA. The test builds `scope` when it needs it,
// with what is its own added to the options, and may sign a new owner in.
#include "emulator/services_fixture.h"
#include "platform/secure_http/http_client_factory.h"
#include "support/quick_probe.h"
#include "support/registered_owner.h"
#include "support/test_owner.h"
#include "support/test_scope.h"

#include <QUuid>

#include <functional>
#include <memory>

namespace tav::test {

class ServicesScopeTest : public LocalServicesTest {
protected:
    using Prefs = QHash<QString, PreferenceStore::Value>;

    // The window first, then the scope, then the services' defaults.
    void TearDown() override
    {
        probe.reset();
        scope.reset();
        LocalServicesTest::TearDown();
    }

    // A fresh scope over its own preference file; `adjust` then sets what the
    // test adds or changes.
    std::unique_ptr<TestScope> newScope(Prefs prefs = {}, const std::function<void(AppScopeOptions&)>& adjust = {}) const
    {
        return std::make_unique<TestScope>(std::move(prefs), [&](AppScopeOptions& o) {
            o.coreLib = realCore();
            o.services.authBaseUrl = env.authBaseUrl;
            o.services.assetsBaseUrl = env.assetsBaseUrl;
            o.services.inheritorBaseUrl = env.inheritorBaseUrl;
            o.services.notificationsBaseUrl = env.notificationsBaseUrl;
            o.http = std::make_shared<HttpClientFactory>(env.securityContext(), Pinset());
            if (adjust)
                adjust(o);
        });
    }
    void start(Prefs prefs = {}, const std::function<void(AppScopeOptions&)>& adjust = {})
    {
        scope = newScope(std::move(prefs), adjust);
    }

    AppScope& app() { return *scope->scope; }

    // A newly registered owner, signed in: the vault is open.
    RegisteredOwner signInNewOwner(const QString& name, const QString& email)
    {
        return test::signInNewOwner(app(), *control, name, email);
    }
    // An address no earlier run has used: the services may outlive a run.
    static QString freshAddress(const QString& prefix)
    {
        return prefix + u'-' + QUuid::createUuid().toString(QUuid::WithoutBraces) + QStringLiteral("@example.test");
    }
    // The running test's name, in lower case, as an address.
    static QString testAddress()
    {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        return QString::fromLatin1(info->name()).toLower() + QStringLiteral("@example.test");
    }

    std::unique_ptr<TestScope> scope;
    std::unique_ptr<QuickProbe> probe; // destroyed before the scope
};

} // namespace tav::test
