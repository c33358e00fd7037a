#pragma once

// A page test in the application's window as a newly registered owner signed
// in against the local services with the real core (TAV_REAL_CORE), with
// motion reduced; the window is opened on first use.
#include "support/services_scope.h"
#include "vaultdata/vault_scope.h"

#include <QQuickItem>

namespace tav::test {

class SignedInPageTest : public ServicesScopeTest {
protected:
    void SetUp() override
    {
        ServicesScopeTest::SetUp();
        start({}, [](AppScopeOptions& o) { o.reduceMotion = true; });
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        signInNewOwner(QStringLiteral("Iris"), QString::fromLatin1(info->test_suite_name()).toLower() + u'.'
                                                   + QString::fromLatin1(info->name()).toLower()
                                                   + QStringLiteral("@example.test"));
    }

    VaultRepository& repository() { return *app().feature<VaultScope>().repository(); }
    QuickProbe& window()
    {
        if (!probe)
            probe = std::make_unique<QuickProbe>(app());
        return *probe;
    }
};

} // namespace tav::test
