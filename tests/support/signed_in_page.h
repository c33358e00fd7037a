#pragma once

// A page test in the application's window as a newly registered owner signed
// in against the local services with the real core (TAV_REAL_CORE), with
// motion reduced; the window is opened on first use.
#include "bindings/core_lib.h"
#include "emulator/services_fixture.h"
#include "features/vault/vault_scope.h"
#include "platform/secure_http/http_client_factory.h"
#include "support/quick_probe.h"
#include "support/registered_owner.h"
#include "support/test_owner.h"
#include "support/test_scope.h"

#include <QQuickItem>

#include <algorithm>
#include <memory>

namespace tav::test {

// Every visible item of that name under root, top to bottom.
inline QList<QQuickItem*> visibleAllByName(QQuickItem* root, const QString& name)
{
    QList<QQuickItem*> found;
    const std::function<void(QQuickItem*)> walk = [&](QQuickItem* item) {
        if (!item || !item->isVisible())
            return;
        if (item->objectName() == name)
            found.append(item);
        for (QQuickItem* child : item->childItems())
            walk(child);
    };
    walk(root);
    std::stable_sort(found.begin(), found.end(),
                     [](QQuickItem* a, QQuickItem* b) { return a->mapToScene({0, 0}).y() < b->mapToScene({0, 0}).y(); });
    return found;
}

class SignedInPageTest : public LocalServicesTest {
protected:
    void SetUp() override
    {
        LocalServicesTest::SetUp();
        static std::shared_ptr<CoreLib> shared = openCore(QStringLiteral(TAV_REAL_CORE));
        scope = std::make_unique<TestScope>(QHash<QString, PreferenceStore::Value>{}, [&](AppScopeOptions& o) {
            o.coreLib = shared;
            o.services.authBaseUrl = env.authBaseUrl;
            o.services.assetsBaseUrl = env.assetsBaseUrl;
            o.http = std::make_shared<HttpClientFactory>(env.securityContext(), Pinset());
            o.reduceMotion = true;
        });
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        signInNewOwner(app(), *control, QStringLiteral("Iris"),
                       QString::fromLatin1(info->test_suite_name()).toLower() + u'.'
                           + QString::fromLatin1(info->name()).toLower() + QStringLiteral("@example.test"));
    }
    void TearDown() override
    {
        probe.reset();
        scope.reset();
        LocalServicesTest::TearDown();
    }

    AppScope& app() { return *scope->scope; }
    VaultRepository& repository() { return *app().feature<VaultScope>().repository(); }
    QuickProbe& window()
    {
        if (!probe)
            probe = std::make_unique<QuickProbe>(app());
        return *probe;
    }

    std::unique_ptr<TestScope> scope;
    std::unique_ptr<QuickProbe> probe;
};

} // namespace tav::test
