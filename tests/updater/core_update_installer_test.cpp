// The updater over the real native core, as start-up wires it.
#include "bindings/core_lib.h"
#include "bindings/core_library.h"
#include "platform/secure_http/secure_http_client.h"
#include "services/updater/core_update_installer.h"
#include "services/updater/updater_service.h"
#include "support/test_scope.h"

#include <gtest/gtest.h>

using namespace tav;
using tav::test::await;

// Follows both calls from the service through CoreUpdateInstaller into the core: a check ends
// quietly without an update, while an install attempt ends in an UpdaterException.
TEST(CoreUpdateInstaller, TheRealCoreOffersNothingAndRefusesToInstall)
{
    auto core = std::make_shared<CoreLib>();
    await(core->init(CoreLibrary::open(QStringLiteral(TAV_REAL_CORE))));

    // Declared before the updater, which is given this scope's preferences, so the scope is
    // destroyed after it.
    test::TestScope t;
    UpdaterService::Options options;
    options.feedUrl = QStringLiteral("https://downloads.example.test/updates/");
    options.clock = t.clock;
    options.client = std::make_unique<SecureHttpClient>(QSslConfiguration::defaultConfiguration(), Pinset());
    options.installer = std::make_shared<CoreUpdateInstaller>(core);
    UpdaterService updater(QStringLiteral("https://auth.example.test/api/v1"), t.scope->preferences(), std::move(options));

    EXPECT_FALSE(await(updater.checkOnLaunch()).available);
    // Nothing advances the manual clock, so the recorded time matches exactly; a check that finds
    // nothing is recorded too.
    EXPECT_EQ(t.scope->preferences().getInt(UpdaterKeys::lastCheckMs), t.clock->nowMs());

    try {
        await(updater.installUpdateAndRestart());
        FAIL() << "this core installs no update";
    } catch (const UpdaterException& e) {
        // Only the prefix is compared, because the rest is the core's own wording.
        EXPECT_TRUE(e.text().startsWith(QStringLiteral("UpdaterException: update rejected (Windows publisher pin): ")))
            << e.what();
        EXPECT_GT(e.message().size(), QStringLiteral("update rejected (Windows publisher pin): ").size()) << "the core's text follows";
    }
}
