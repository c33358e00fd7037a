// Two application scopes in one process, each trusting the CA of its own local
// services: a client of one never trusts the other's server.
#include "app/app_scope.h"
#include "emulator/services_fixture.h"
#include "platform/preference_store.h"
#include "platform/secure_http/http_client_factory.h"
#include "support/test_scope.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QTemporaryDir>

using namespace tav;
using tav::test::await;

namespace {

// A second instance of the local services, with a CA of its own.
class SecondServices {
public:
    SecondServices()
    {
        const QString envFile = m_dir.filePath(QStringLiteral("services.env"));
        const int code = QProcess::execute(QStringLiteral(TAV_SERVICES_BINARY),
                                           {QStringLiteral("--daemon"), QStringLiteral("--state"),
                                            m_dir.filePath(QStringLiteral("state")), QStringLiteral("--env-file"), envFile});
        if (code == 0)
            env = test::LocalServicesEnv::fromFile(envFile);
        m_envFile = envFile;
    }
    ~SecondServices()
    {
        if (env)
            QProcess::execute(QStringLiteral(TAV_SERVICES_BINARY),
                              {QStringLiteral("--stop"), QStringLiteral("--env-file"), m_envFile});
    }

    std::optional<test::LocalServicesEnv> env;

private:
    QTemporaryDir m_dir;
    QString m_envFile;
};

std::unique_ptr<AppScope> scopeTrusting(const QString& caFile, const QString& prefsPath)
{
    AppScopeOptions options;
    options.http = std::make_shared<HttpClientFactory>(HttpTrustSettings{caFile, Pinset()});
    return std::make_unique<AppScope>(PreferenceStore::fromValues(prefsPath, {}), std::move(options));
}

// The status of a GET of the minimum-version document, or 0 when no answer was had.
int statusOf(AppScope& scope, const QString& authBaseUrl)
{
    try {
        return await(scope.http().create()->get(QUrl(authBaseUrl + QStringLiteral("/version/min-supported")))).status;
    } catch (const HttpConnectionException&) {
        return 0;
    }
}

} // namespace

TEST(ScopeTrust, EachScopeTrustsOnlyTheCaOfItsOwnServices)
{
    const auto first = test::LocalServicesEnv::load();
    ASSERT_TRUE(first);
    SecondServices second;
    ASSERT_TRUE(second.env) << "the second local services did not start";
    ASSERT_NE(first->caFile, second.env->caFile);

    QTemporaryDir dir;
    auto a = scopeTrusting(first->caFile, dir.filePath(QStringLiteral("a.json")));
    auto b = scopeTrusting(second.env->caFile, dir.filePath(QStringLiteral("b.json")));

    EXPECT_EQ(statusOf(*a, first->authBaseUrl), 200);
    EXPECT_EQ(statusOf(*b, second.env->authBaseUrl), 200);
    EXPECT_EQ(statusOf(*a, second.env->authBaseUrl), 0);
    EXPECT_EQ(statusOf(*b, first->authBaseUrl), 0);
}
