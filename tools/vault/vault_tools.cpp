/*
 * Builds what a command-line tool needs to work on a vault as its owner. Data runs one way: the
 * env file gives addresses and the control secret, the phrase file gives a master secret and from
 * it the user id and keys, and the user id buys a bearer token. unlockedScope joins these into an
 * application scope, and closeSession must be awaited before that scope is destroyed. Unusable
 * input files surface as std::invalid_argument, a refused token as std::runtime_error.
 */
#include "vault/vault_tools.h"

#include "app/process_environment.h"
#include "bindings/core_errors.h"
#include "bindings/core_onboarding.h"
#include "platform/preference_store.h"
#include "platform/secure_http/http_client_factory.h"
#include "session/session_scope.h"
#include "support/control_request.h"
#include "support/env_file.h"
#include "vaultdata/vault_scope.h"

#include <QCoroTimer>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringList>
#include <QJsonDocument>

#include <chrono>

namespace tav::tools {

ServicesEnv ServicesEnv::read(const QString& path)
{
    // An empty result stands for failure here, so a file without any entries is reported like one
    // that cannot be opened.
    const QHash<QString, QString> values = readEnvFile(path);
    if (values.isEmpty())
        throw std::invalid_argument("cannot read the env file " + path.toStdString());
    ServicesEnv env;
    // Each required name is paired with the field it fills, so a new required setting needs just
    // one more row.
    const std::pair<const char*, QString*> wanted[] = {
        {"TESTAVIA_AUTH_BASE_URL", &env.authBaseUrl},
        {"TESTAVIA_ASSETS_BASE_URL", &env.assetsBaseUrl},
        {"TESTAVIA_INHERITOR_BASE_URL", &env.inheritorBaseUrl},
        {"TESTAVIA_NOTIFICATIONS_BASE_URL", &env.notificationsBaseUrl},
        {"TESTAVIA_EXTRA_CA_FILE", &env.caFile},
        {"TESTAVIA_SERVICES_CONTROL_URL", &env.controlUrl},
        {"TESTAVIA_SERVICES_CONTROL_SECRET", &env.controlSecret},
    };
    for (const auto& [name, field] : wanted) {
        *field = values.value(QLatin1String(name));
        // A missing name and a name with a blank value both read as empty, and the first such row
        // ends the read.
        if (field->isEmpty())
            throw std::invalid_argument("the env file " + path.toStdString() + " has no " + name);
    }
    env.portraitBaseUrl = values.value(QStringLiteral("TESTAVIA_CONCIERGE_PORTRAIT_BASE_URL"));
    return env;
}

// The master is held by reference and used again after the first await, so the caller must keep it
// alive until the task has finished.
QCoro::Task<VaultOwner> vaultOwner(const MasterSecretHandleImpl& master)
{
    const Identity identity = co_await master.deriveIdentity();
    auto keys = std::make_shared<OwnerKeyMaterial>();
    keys->x25519Pk = identity.x25519Pk;
    keys->mlkemPk = identity.mlkemPk;
    keys->secret = co_await master.deriveSecretKeys();
    co_return VaultOwner{QString::fromLatin1(identity.ed25519Pk.toHex()), std::move(keys)};
}

namespace {

constexpr int kPhraseWords = 33;

} // namespace

void wipeText(QString& text)
{
    // Clearing alone would let go of the buffer with its characters still in it, so they are
    // overwritten first.
    std::fill(text.begin(), text.end(), QChar());
    text.clear();
}

QString readPhraseFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw std::invalid_argument("cannot read the phrase file " + path.toStdString());
    QByteArray bytes = file.readAll();
    QString text = QString::fromUtf8(bytes);
    wipeBytes(bytes);
    // Splitting on runs of whitespace lets the words stand on one line or many; blanks at either
    // end add no words.
    QStringList words = text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
    wipeText(text);
    // A wrong count leaves the phrase empty as a mark of failure. The throw waits until after the
    // loop, so the separate words are wiped on both paths.
    QString phrase = words.size() == kPhraseWords ? words.join(u' ') : QString();
    for (QString& word : words)
        wipeText(word);
    if (phrase.isEmpty())
        throw std::invalid_argument("the phrase file " + path.toStdString() + " does not hold "
                                    + std::to_string(kPhraseWords) + " words");
    return phrase;
}

QCoro::Task<VaultOwner> ownerOfPhrase(CoreLib& core, QString phrase, QString phraseFile)
{
    std::shared_ptr<MasterSecretHandleImpl> master;
    try {
        master = co_await bindings::onboarding::restoreFromPhrase(core, phrase);
    } catch (const CryptoError&) {
        // A rejected phrase is only noted here, so that the wipe below runs before the error is
        // thrown.
        master = nullptr;
    }
    wipeText(phrase);
    if (!master)
        throw std::invalid_argument("the phrase file " + phraseFile.toStdString()
                                    + " does not hold a valid recovery phrase");
    // Awaited here rather than handed back as a task, because vaultOwner works on a reference to
    // the master this coroutine owns.
    co_return co_await vaultOwner(*master);
}

namespace {

QString tokenOf(const ControlAnswer& answer, const QString& controlUrl)
{
    // A body that is not JSON, or a token that is not a string, ends up as an empty text and fails
    // the check below.
    const QString token = QJsonDocument::fromJson(answer.body).object().value(QStringLiteral("token")).toString();
    if (answer.status != 200 || token.isEmpty())
        throw std::runtime_error("the control interface at " + controlUrl.toStdString() + " gave no token (HTTP "
                                 + std::to_string(answer.status) + ")");
    return token;
}

} // namespace

QCoro::Task<QString> controlToken(const ServicesEnv& env, const QString& userId)
{
    // The path is appended as it stands, so the configured address should not end in a slash.
    const QString url = env.controlUrl + QStringLiteral("/token");
    const QJsonObject request{{QStringLiteral("user_id"), userId}};
    const ControlAnswer answer =
        co_await sendControlRequest(url, env.controlSecret, QByteArrayLiteral("POST"), request);
    co_return tokenOf(answer, env.controlUrl);
}

void useServices(AppScopeOptions& options, const ServicesEnv& env)
{
    options.services.assetsBaseUrl = env.assetsBaseUrl;
    options.services.inheritorBaseUrl = env.inheritorBaseUrl;
    options.services.notificationsBaseUrl = env.notificationsBaseUrl;
    // Without a portrait address the option keeps the value it already had.
    if (!env.portraitBaseUrl.isEmpty())
        options.services.conciergePortraitBaseUrl = env.portraitBaseUrl;
    options.http = std::make_shared<HttpClientFactory>(HttpTrustSettings{env.caFile, Pinset()});
}

void unlockSession(AppScope& scope, const VaultOwner& owner, const QString& token)
{
    scope.feature<SessionScope>().session().unlock(owner.userId, token, owner.keys);
}

std::unique_ptr<AppScope> unlockedScope(std::shared_ptr<CoreLib> core, const ServicesEnv& env, const VaultOwner& owner,
                                        const QString& token, std::unique_ptr<PreferenceStore> preferences)
{
    AppScopeOptions options;
    options.coreLib = std::move(core);
    // The options are moved into the scope below, so the addresses and client must be set before
    // that.
    useServices(options, env);
    // The application's own folder, so that what one of them leaves unfinished
    // (the vault's write journal) the other finishes.
    options.deviceStateFolder = QFileInfo(defaultPreferencePath()).absolutePath();
    auto scope = std::make_unique<AppScope>(std::move(preferences), std::move(options));
    unlockSession(*scope, owner, token);
    return scope;
}

QCoro::Task<void> closeSession(AppScope& scope)
{
    // A weak reference lets the loop see the repository go without keeping it alive itself; it is
    // taken while the session is still open.
    const std::weak_ptr<VaultRepository> repository = scope.feature<VaultScope>().repository();
    scope.feature<SessionScope>().session().signOut();
    // Each sleep suspends the coroutine, so the event loop can run the remaining operations to
    // their end. There is no time limit: one strong reference held elsewhere keeps this waiting.
    while (!repository.expired())
        co_await QCoro::sleepFor(std::chrono::milliseconds(5));
}

} // namespace tav::tools
