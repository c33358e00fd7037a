// How long a new session takes to read the whole vault: fills a fresh owner's
// vault with entries of a few fields over the eight sections, then times a
// fresh repository of a new session reading all eight sections, and the share
// of that time the native core needs to open the same entries. Run it from the
// release preset; ctest never runs it.
//
//   tav_vault_bench [--env-file FILE] [--entries N] [--runs N]
//   tav_vault_bench --sign-in [--env-file FILE] [--runs N]
//   tav_vault_bench --onboarding [--env-file FILE] [--runs N]
//   tav_vault_bench --recipients N [--env-file FILE] [--runs N]
//   tav_vault_bench --export [--env-file FILE] [--entries N] [--runs N]
//
// With --sign-in it registers a fresh owner and times sign-in instead, from the
// call to the unlocked session, and the share of it the core's unwrap of the
// stored secret takes (runs 20 unless --runs says otherwise). With
// --onboarding it times, through the onboarding controller, generateVault and
// then the word check with the sign-up request (runs 20 unless told). With
// --recipients it stores N sealed designations of a fresh owner on the
// inheritor service, then times a new repository listing and opening all of
// them (runs 3 unless told), the share of it the core's opening takes, and one
// add with the N designations stored (its duplicate check reads them all).
// With --export it fills the vault as for a read, reads it once with a new
// session, then times the four export forms over that warm repository (runs 3
// unless told): the JSON document, the summary, the CSV table, and the JSON
// encrypted under a passphrase (Argon2id included), each with the longest gap
// between two turns of the event loop while it ran.
//
// Without --env-file it starts its own local services (testavia_services beside
// it) in a temporary folder and stops them at the end. The core is the one
// beside the executable.
#include "bindings/core_lib.h"
#include "bindings/core_onboarding.h"
#include "bindings/core_startup.h"
#include "core/clock.h"
#include "features/auth/auth_scope.h"
#include "features/onboarding/onboarding_controller.h"
#include "features/onboarding/onboarding_scope.h"
#include "features/recipients/recipients_repository.h"
#include "features/recipients/recipients_scope.h"
#include "platform/preference_store.h"
#include "platform/secure_http/http_client_factory.h"
#include "session/pii_envelope.h"
#include "session/session_scope.h"
#include "session/vault_session.h"
#include "support/control_request.h"
#include "support/owner_registration.h"
#include "support/sync_wait.h"
#include "vault/vault_tools.h"
#include "vaultdata/crypto_vault_repository.h"
#include "vaultdata/entry_schemas.h"
#include "vaultdata/export/export_primitives.h"
#include "vaultdata/export/vault_export_service.h"
#include "vaultdata/transport/http_assets_transport.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <deque>
#include <cstdio>
#include <iostream>
#include <optional>
#include <vector>

using namespace tav;

namespace {

// Settings read from the command line. A plain run leaves all three flags false and recipients at
// 0, which is what sends bench() on to the timed vault read.
struct Options {
    QString envFile;
    int entries = 1000;
    // Left empty unless --runs is given, so that each mode can apply its own default through
    // value_or: 20 for sign-in and onboarding, 3 for the rest.
    std::optional<int> runs;
    bool signIn = false;
    bool onboarding = false;
    bool exportForms = false;
    // Serves as both the count and the switch: 0 means the recipients mode is off.
    int recipients = 0;
};

// Ends the process through std::exit, which does not unwind the caller's locals. parse() runs
// before bench() has started any services, so nothing is left running when it is called from
// there.
[[noreturn]] void usage(const std::string& problem)
{
    std::cerr << "tav_vault_bench: " << problem << "\n"
              << "usage: tav_vault_bench [--env-file FILE] [--entries N | --recipients N] [--runs N] [--sign-in |"
                 " --onboarding | --export]\n";
    std::exit(2);
}

// Walks the arguments from index 1, past the program name. The three flags stand alone and go
// straight to the next turn; any other argument takes the one after it as its value.
Options parse(const QStringList& args)
{
    Options options;
    for (qsizetype i = 1; i < args.size(); ++i) {
        const QString& arg = args[i];
        if (arg == QStringLiteral("--sign-in")) {
            options.signIn = true;
            continue;
        }
        if (arg == QStringLiteral("--onboarding")) {
            options.onboarding = true;
            continue;
        }
        if (arg == QStringLiteral("--export")) {
            options.exportForms = true;
            continue;
        }
        if (i + 1 >= args.size())
            usage(arg.toStdString() + " needs a value");
        // Moves the index on, so the value is never looked at as an option itself: after
        // --env-file, even a word such as --export is taken as the file name.
        const QString value = args[++i];
        bool ok = true;
        if (arg == QStringLiteral("--env-file"))
            options.envFile = value;
        else if (arg == QStringLiteral("--entries"))
            options.entries = value.toInt(&ok);
        else if (arg == QStringLiteral("--runs"))
            options.runs = value.toInt(&ok);
        else if (arg == QStringLiteral("--recipients")) {
            options.recipients = value.toInt(&ok);
            // Zero has to be refused here, because the shared check below cannot tell a typed 0
            // from the default that means the mode is off.
            ok = ok && options.recipients > 0;
        }
        else
            usage("unknown argument " + arg.toStdString());
        // toInt clears ok for text such as "abc" or "1.5" and for numbers too large for an int,
        // while 0 and negative numbers parse well and are caught by the comparisons. Everything
        // that divides by the entry count or takes the middle of the runs relies on both being at
        // least 1.
        if (!ok || options.entries < 1 || (options.runs && *options.runs < 1))
            usage(arg.toStdString() + " needs a positive number");
    }
    return options;
}

// Local services of the benchmark's own, stopped when it ends.
class OwnServices {
public:
    // Waits for the launched program to exit, and only an exit code of 0 counts as started.
    // QProcess::execute gives a negative number when the program cannot be run or crashes, so that
    // ends in the exception too. The destructor does not run after a throw here, but the temporary
    // folder, already built as a member, is still removed.
    OwnServices()
    {
        const QString program =
            QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("testavia_services"));
        m_envFile = m_dir.filePath(QStringLiteral("services.env"));
        const int started =
            QProcess::execute(program,
                              {QStringLiteral("--daemon"), QStringLiteral("--state"),
                               m_dir.filePath(QStringLiteral("state")), QStringLiteral("--env-file"), m_envFile});
        if (started != 0)
            throw std::runtime_error("could not start " + program.toStdString());
    }
    // The body of a destructor runs before the members go, so the stop command still finds the env
    // file in the temporary folder, which is deleted afterwards.
    ~OwnServices()
    {
        const QString program =
            QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("testavia_services"));
        QProcess::execute(program, {QStringLiteral("--stop"), QStringLiteral("--env-file"), m_envFile});
    }
    const QString& envFile() const { return m_envFile; }

private:
    QTemporaryDir m_dir;
    QString m_envFile;
};

// A session of its own (a new token) and a repository over a new HTTPS client.
struct Session {
    // Unlocks the controller first, then builds the transport over it and the repository over the
    // transport. The master keys are shared with the owner; the session's state, HTTP client and
    // repository are its own, so nothing read by an earlier session can shorten a timing.
    Session(CoreLib& core, Clock& clock, const tools::ServicesEnv& env, const tools::VaultOwner& owner,
            const QString& token)
        : controller(clock), factory(HttpTrustSettings{env.caFile, Pinset()})
    {
        controller.unlock(owner.userId, token, owner.keys);
        // The transport asks for the token through this pointer to a member, so a Session has to
        // stay where it was built and must outlive any use of its transport.
        VaultSessionController* session = &controller;
        transport = std::make_shared<HttpAssetsTransport>(
            env.assetsBaseUrl, [session] { return session->token(); }, factory.create());
        repository = std::make_shared<CryptoVaultRepository>(owner.keys, owner.userId, transport,
                                                             VaultCryptoService(core), clock);
    }

    // Members are destroyed from the bottom up: the repository and the transport let go before the
    // factory and the controller they were made from. Keep the controller declared above the
    // transport, whose callback points at it.
    VaultSessionController controller;
    HttpClientFactory factory;
    std::shared_ptr<HttpAssetsTransport> transport;
    std::shared_ptr<CryptoVaultRepository> repository;
};

// Makes the entry from its index alone, so every fill gives the same contents. With eight
// sections, entry 19 goes to the section at index 3, on "Shelf 2, room 4", "Bought in 2009", since
// 19 % 17 is 2, 19 % 5 is 4 and 1990 + 19 % 30 is 2009.
NewVaultEntry benchEntry(int i)
{
    const VaultSection& section = vaultSections()[i % vaultSections().size()];
    const QString name = QStringLiteral("Entry %1").arg(i);
    NewVaultEntry entry;
    entry.sectionId = section.id;
    entry.schemaSlug = QStringLiteral("edit-home-item");
    entry.title = name;
    entry.data.insert(QStringLiteral("itemName"), name);
    entry.data.insert(QStringLiteral("location"), QStringLiteral("Shelf %1, room %2").arg(i % 17).arg(i % 5));
    entry.data.insert(QStringLiteral("notes"), QStringLiteral("Bought in %1; kept in its box.").arg(1990 + i % 30));
    return entry;
}

// A coroutine of its own for each entry, so that the entry and a share of the repository live in
// its frame while many creations are under way.
QCoro::Task<void> createOne(std::shared_ptr<CryptoVaultRepository> repository, int i)
{
    NewVaultEntry entry = benchEntry(i);
    co_await repository->create(std::move(entry));
}

// Creates the entries, a few at a time.
QCoro::Task<void> fill(std::shared_ptr<CryptoVaultRepository> repository, int count)
{
    // Limits the creations in flight. Each batch is awaited to its end before the next begins: 40
    // entries go out as 16, 16 and 8.
    constexpr int kAtOnce = 16;
    for (int first = 0; first < count; first += kAtOnce) {
        std::vector<QCoro::Task<void>> running;
        // A QCoro task starts running when it is called, so this loop sets the whole batch going
        // and the loop after it only collects the results.
        for (int i = first; i < std::min(count, first + kAtOnce); ++i)
            running.push_back(createOne(repository, i));
        for (QCoro::Task<void>& task : running)
            co_await std::move(task);
    }
}

// Reads all eight sections; gives the number of entries read.
QCoro::Task<int> readAll(std::shared_ptr<CryptoVaultRepository> repository)
{
    int read = 0;
    for (const VaultSection& section : vaultSections()) {
        // A copy held in this coroutine's frame, which stays valid across the suspension below and
        // serves the error text as well.
        const QString id = section.id;
        const SectionListing listing = co_await repository->entriesForSection(id);
        // A skipped entry costs less than one that is opened, so a read with skips would give a
        // time that is too good. It ends the benchmark instead.
        if (listing.skipped != 0)
            throw std::runtime_error("entries were skipped in " + id.toStdString());
        read += int(listing.entries.size());
    }
    co_return read;
}

// What a read is made of, each part timed alone: the eight listings one after
// the other, the bodies downloaded as many at a time as the repository asks
// for, and the core opening every entry one at a time.
struct ReadParts {
    // All three parts are in nanoseconds, as QElapsedTimer gives them; the report divides by 1e6
    // for milliseconds.
    qint64 listings = 0;
    qint64 downloads = 0;
    qint64 opens = 0;
};

// Works on the transport and the crypto service directly, without a repository, so that each stage
// can run to its end before the next begins. The stages hand over through the stored list: the
// listing fills in ids, associated data and wrapped keys, the download adds the bodies, and the
// opening reads all of it.
QCoro::Task<ReadParts> timeParts(CoreLib& core, const tools::VaultOwner& owner, HttpAssetsTransport& transport)
{
    struct Stored {
        QString id;
        QByteArray aad;
        QByteArray body;
        QByteArray key;
    };
    ReadParts parts;
    QElapsedTimer timer;
    timer.start();
    std::vector<Stored> stored;
    for (const VaultSection& section : vaultSections()) {
        const QList<AssetDescriptor> listed = co_await transport.list(sectionDirectoryId(section.id));
        for (const AssetDescriptor& descriptor : listed)
            stored.push_back({descriptor.id, assetAad(descriptor.id), QByteArray(), descriptor.key});
    }
    parts.listings = timer.nsecsElapsed();

    timer.restart();
    // Pairs each running download with its index in stored, so the body lands in the right item.
    // The list no longer grows at this stage, so the indices hold.
    std::deque<std::pair<std::size_t, QCoro::Task<QByteArray>>> running;
    std::size_t next = 0;
    // Goes on until every download has been started and the last one collected; testing only one
    // of the two would drop the tail or never start the rest.
    while (next < stored.size() || !running.empty()) {
        // Tops the window up to kReadsAtOnce before waiting on the oldest download. Were the limit
        // 3, items 0, 1 and 2 would start together, and item 3 would start once item 0 was in,
        // even if 1 or 2 had finished earlier.
        while (next < stored.size() && running.size() < kReadsAtOnce) {
            running.emplace_back(next, transport.download(stored[next].id));
            ++next;
        }
        stored[running.front().first].body = co_await std::move(running.front().second);
        running.pop_front();
    }
    parts.downloads = timer.nsecsElapsed();

    const VaultCryptoService crypto(core);
    timer.restart();
    for (const Stored& item : stored) {
        // openItem is given byte arrays to move from, while item is const, so these copies are
        // made first. QByteArray shares its data until it is changed, so they add next to nothing
        // to the timed loop.
        QByteArray aad = item.aad;
        QByteArray body = item.body;
        QByteArray key = item.key;
        QByteArray payload = co_await crypto.openItem(std::move(aad), std::move(body), *owner.keys, std::move(key));
        // The decrypted bytes are not needed for a timing, so they are wiped before the next entry
        // is opened. The wipe is counted in the core's time.
        wipeBytes(payload);
    }
    parts.opens = timer.nsecsElapsed();
    co_return parts;
}

// Takes its own copy, so sorting leaves the caller's runs in the order they were made. For an even
// count it gives the upper of the two middle values: of 1, 2, 3 and 4 ms it returns 3 ms, and of
// 20 runs the eleventh smallest. The list must not be empty.
double medianMs(std::vector<qint64> nanos)
{
    std::sort(nanos.begin(), nanos.end());
    return double(nanos[nanos.size() / 2]) / 1e6;
}

// An application scope over a fresh preference file in `dir`, against the services.
std::unique_ptr<AppScope> benchScope(const QTemporaryDir& dir, const tools::ServicesEnv& env,
                                     std::shared_ptr<CoreLib> core)
{
    // The preferences start with no values, and the HTTP factory trusts the CA file named by the
    // services' environment, with no pins set. The preference file lies in the caller's folder, so
    // callers declare the folder before the scope and it is removed after the scope is gone.
    AppScopeOptions scopeOptions;
    scopeOptions.coreLib = std::move(core);
    scopeOptions.services.authBaseUrl = env.authBaseUrl;
    scopeOptions.services.assetsBaseUrl = env.assetsBaseUrl;
    scopeOptions.http = std::make_shared<HttpClientFactory>(HttpTrustSettings{env.caFile, Pinset()});
    return std::make_unique<AppScope>(PreferenceStore::fromValues(dir.filePath(QStringLiteral("preferences.json")), {}),
                                      scopeOptions);
}

// Sign-in from the call to the unlocked session, for a registered owner whose
// vault lies on the device, and the core's unwrap alone.
QCoro::Task<int> benchSignIn(const Options& options, const tools::ServicesEnv& env, std::shared_ptr<CoreLib> core)
{
    const int runs = options.runs.value_or(20);
    const QString passphrase = QStringLiteral("correct horse battery 42");
    QTemporaryDir dir;
    const std::unique_ptr<AppScope> made = benchScope(dir, env, core);
    AppScope& scope = *made;

    // Plays the part of the owner reading the mail: fetches the outbox over the control interface
    // and picks the code sent to this address. With several messages to one address the last in
    // the list wins; with none the answer is -1. The lambda refers to env, which outlives the
    // registration.
    const CodeFor codeFor = [&env](QString email) -> QCoro::Task<qint64> {
        const ControlAnswer sent =
            co_await sendControlRequest(env.controlUrl + QStringLiteral("/outbox"), env.controlSecret, QByteArrayLiteral("GET"), QJsonObject());
        qint64 code = -1;
        for (const QJsonValue& entry : QJsonDocument::fromJson(sent.body).array())
            if (entry.toObject().value(QStringLiteral("email")).toString() == email)
                code = entry.toObject().value(QStringLiteral("code")).toString().toLongLong();
        co_return code;
    };
    // The time in milliseconds keeps the address new on each start, which matters when --env-file
    // points at services that already hold earlier owners.
    const QString email = QStringLiteral("bench-%1@example.test").arg(QDateTime::currentMSecsSinceEpoch());
    co_await registerOwnerWithServices(scope, codeFor, QStringLiteral("Bench Owner"), email, passphrase);
    QJsonObject limits;
    // Makes room for the repeated sign-ins below with some to spare: 20 runs set the limit to 50.
    limits.insert(QStringLiteral("signin_limit"), runs * 2 + 10);
    co_await sendControlRequest(env.controlUrl + QStringLiteral("/auth-settings"), env.controlSecret,
                                QByteArrayLiteral("POST"), limits);

    SignInController& signIn = scope.feature<AuthScope>().signInController();
    VaultSessionController& session = scope.feature<SessionScope>().session();
    QElapsedTimer timer;
    std::vector<qint64> signIns;
    for (int run = 0; run < runs; ++run) {
        // Signing out stays outside the timer; it makes each run begin from a locked session.
        session.signOut();
        timer.start();
        // A refused sign-in would stop early and look fast, so a false result ends the benchmark
        // rather than being recorded.
        if (!co_await signIn.signIn(passphrase))
            throw std::runtime_error(std::string("sign-in failed"));
        signIns.push_back(timer.nsecsElapsed());
    }
    OnboardingScope& onboarding = scope.feature<OnboardingScope>();
    // The same stored secret and passphrase as in the sign-ins above, which is what makes the two
    // medians comparable.
    const QByteArray wrapped = onboarding.onboardingStore().wrappedSecret().value_or(QByteArray());
    std::vector<qint64> unwraps;
    for (int run = 0; run < runs; ++run) {
        timer.start();
        const MasterSecretHandle handle = co_await onboarding.onboardingApi().unwrapAtRest(wrapped, passphrase);
        unwraps.push_back(timer.nsecsElapsed());
        // Each unwrap leaves a handle to a master secret; it is given back once the time is taken,
        // so handles do not pile up over the runs.
        onboarding.onboardingApi().disposeHandle(handle);
    }
    const double signInMs = medianMs(signIns);
    const double unwrapMs = medianMs(unwraps);
    std::printf("sign-in, call to unlocked session: median %.0f ms of %d (target 1000 ms)\n", signInMs, runs);
    // The share is a ratio of two medians from separate loops, not measured inside one sign-in:
    // 400 ms of unwrap against 500 ms of sign-in prints as 80%.
    std::printf("the core's unwrap of the stored secret: median %.0f ms, %.0f%% of sign-in\n", unwrapMs,
                100.0 * unwrapMs / signInMs);
    co_return 0;
}

// A fresh controller each run: a new vault, then three typed words checked
// and the sign-up request sent to the services.
QCoro::Task<int> benchOnboarding(const Options& options, const tools::ServicesEnv& env, std::shared_ptr<CoreLib> core)
{
    const int runs = options.runs.value_or(20);
    QTemporaryDir dir;
    const std::unique_ptr<AppScope> made = benchScope(dir, env, core);
    AppScope& scope = *made;
    QJsonObject limits;
    // Every run sends one sign-up request, so the limit is lifted above the number of runs before
    // the first of them.
    limits.insert(QStringLiteral("signup_limit"), runs * 2 + 10);
    co_await sendControlRequest(env.controlUrl + QStringLiteral("/auth-settings"), env.controlSecret,
                                QByteArrayLiteral("POST"), limits);

    OnboardingScope& onboarding = scope.feature<OnboardingScope>();
    const QString name = QStringLiteral("Bench Owner");
    const qint64 stamp = QDateTime::currentMSecsSinceEpoch();
    QElapsedTimer timer;
    std::vector<qint64> generates;
    std::vector<qint64> signups;
    for (int run = 0; run < runs; ++run) {
        // Replaced before the timer starts, so the cost of making the controller is left out and
        // no phrase carries over from the run before.
        OnboardingController& controller = onboarding.replaceOnboardingController();
        timer.start();
        co_await controller.generateVault();
        generates.push_back(timer.nsecsElapsed());
        const QStringList words = controller.state().phrase.value_or(QStringList());
        // Guards the indexing below: a vault that was not generated leaves no phrase, and value_or
        // turns that into an empty list.
        if (words.size() < 3)
            throw std::runtime_error(std::string("no phrase"));
        // Keys are positions in the phrase counted from 0, so the first three words answer for
        // themselves.
        const QMap<int, QString> typed{{0, words[0]}, {1, words[1]}, {2, words[2]}};
        // The stamp sets this start apart from others and the run number sets the runs apart, so
        // no two sign-ups share an address.
        const QString email = QStringLiteral("bench-onb-%1-%2@example.test").arg(stamp).arg(run);
        timer.start();
        const bool checked = co_await controller.verifyEnteredWords(typed);
        const bool sent = co_await controller.beginSignup(name, email);
        signups.push_back(timer.nsecsElapsed());
        // Tested after the time is taken, once both calls have been awaited; one failure of either
        // kind ends the benchmark.
        if (!checked || !sent)
            throw std::runtime_error(std::string("word check or sign-up failed"));
    }
    std::printf("generateVault: median %.0f ms of %d (target 500 ms)\n", medianMs(generates), runs);
    std::printf("word check and beginSignup: median %.0f ms of %d (target 500 ms)\n", medianMs(signups), runs);
    co_return 0;
}

// One sealed designation, stored through the transport without the duplicate
// check, which would make filling quadratic.
QCoro::Task<void> storeRecipient(const VaultCryptoService& crypto, const tools::VaultOwner& owner,
                                 RecipientsTransport& transport, int i)
{
    RecipientProfile profile;
    profile.name = QStringLiteral("Recipient %1").arg(i);
    profile.relationship = QStringLiteral("Friend");
    const QString email = QStringLiteral("recipient-%1@example.test").arg(i);
    // The owner's id, decoded from its hex form, goes into the associated data of both the email
    // and the profile, which ties each sealed part to this owner.
    const QByteArray key = recipientsUnhex(owner.userId);
    const QByteArray emailAad = recipientEmailAad(key);
    const QByteArray emailBytes = email.toUtf8();
    // The email has to be sealed first: its finished envelope is an input to the profile's
    // associated data below.
    const SealedPayload sealedEmail = co_await crypto.sealItem(emailAad, *owner.keys, emailBytes);
    const QByteArray emailEnvelope = encodePiiEnvelope(SealedPii{sealedEmail.wrappedKey, sealedEmail.ciphertext});
    // Binds the profile to this very email envelope, so the profile opens only beside the envelope
    // it was sealed with. Sealing the email again would give another envelope and call for a new
    // profile too.
    const QByteArray profileAad = recipientProfileAad(key, emailEnvelope);
    const QByteArray json = profile.toEnvelopeJson(email, QDate::currentDate());
    const SealedPayload sealedProfile = co_await crypto.sealItem(profileAad, *owner.keys, json);
    const QByteArray profileEnvelope = encodeRecipientProfile(SealedPii{sealedProfile.wrappedKey, sealedProfile.ciphertext});
    const QString hash = recipientEmailHash(email);
    co_await transport.addInheritor(emailEnvelope, hash, profileEnvelope, owner.userId);
}

// The time the core takes to open every stored profile, one at a time (the
// pages read beforehand, untimed).
QCoro::Task<qint64> timeRecipientOpens(CoreLib& core, const tools::VaultOwner& owner, RecipientsTransport& transport)
{
    // Reads with the repository's own page size and page limit, but gets the records still sealed,
    // so that the loop below is left with the decoding and the core's work.
    RecipientPages pages(transport, owner.userId, RecipientsRepository::pageSize, RecipientsRepository::defaultMaxListPages);
    QCoro::Task<QList<RecipientRecord>> reading = pages.rest();
    const QList<RecipientRecord> records = co_await std::move(reading);
    const QByteArray key = recipientsUnhex(owner.userId);
    const VaultCryptoService crypto(core);
    QElapsedTimer timer;
    timer.start();
    for (const RecipientRecord& record : records) {
        // The stored version decides how the associated data is put together; it has to match what
        // was used at sealing or the profile would not open. Only the profile is opened here, not
        // the separate email envelope.
        const SealedRecipientProfile sealed = decodeRecipientProfile(record.piiData);
        const QByteArray aad = recipientProfileAadOf(sealed.version, key, record.sealedEmail);
        QByteArray plain = co_await crypto.openItem(aad, sealed.sealed.ciphertext, *owner.keys, sealed.sealed.wrappedKey);
        // Wiped at once, as the plaintext holds the recipient's name and address.
        wipeBytes(plain);
    }
    co_return timer.nsecsElapsed();
}

// Runs in three steps over one new owner: fill, timed listings, then one last session for the
// core's share and the single add. A new owner starts with no designations, which is why the
// listings can be checked against an exact count.
QCoro::Task<int> benchRecipients(const Options& options, const tools::ServicesEnv& env, std::shared_ptr<CoreLib> core)
{
    // No rate limit in the way of the filling.
    const QJsonObject unlimited{{QStringLiteral("rate_limit"), 1'000'000}};
    const ControlAnswer limits = co_await sendControlRequest(env.controlUrl + QStringLiteral("/inheritor-settings"),
                                                             env.controlSecret, QByteArray("POST"), unlimited);
    // Integer division keeps the first digit of the status, so 200 and 204 pass and 404 does not.
    // With the limit still in force the filling could be refused halfway.
    if (limits.status / 100 != 2)
        throw std::runtime_error("the control interface did not lift the rate limit");
    const auto master = co_await bindings::onboarding::generateMasterSecret(*core);
    const tools::VaultOwner owner = co_await tools::vaultOwner(*master);
    const int count = options.recipients;

    QElapsedTimer timer;
    timer.start();
    {
        // The filling session lives in this block alone, so it is closed and destroyed before the
        // first listing is timed.
        const QString token = co_await tools::controlToken(env, owner.userId);
        const std::unique_ptr<AppScope> scope = tools::unlockedScope(core, env, owner, token);
        RecipientsTransport& transport = scope->feature<RecipientsScope>().recipientsTransport();
        const VaultCryptoService crypto(*core);
        for (int i = 0; i < count; ++i)
            co_await storeRecipient(crypto, owner, transport, i);
        co_await tools::closeSession(*scope);
    }
    std::printf("tav_vault_bench: %d recipients stored (in %.1f s)\n", count, double(timer.elapsed()) / 1000.0);

    std::vector<qint64> lists;
    for (int run = 0; run < options.runs.value_or(3); ++run) {
        // A new token, scope and repository for each run, all made before the timer restarts, so
        // that every listing starts cold and pays for none of the setup.
        const QString token = co_await tools::controlToken(env, owner.userId);
        const std::unique_ptr<AppScope> scope = tools::unlockedScope(core, env, owner, token);
        std::shared_ptr<RecipientsRepository> repository = scope->feature<RecipientsScope>().recipientsRepository();
        timer.restart();
        const QList<Recipient> listed = co_await repository->list();
        lists.push_back(timer.nsecsElapsed());
        // The list also carries recipients that could not be opened, marked as not decrypted. Both
        // numbers must equal the stored count: the first shows a missing record, the second one
        // that failed to open.
        const auto opened = std::count_if(listed.begin(), listed.end(), [](const Recipient& r) { return r.decrypted; });
        if (listed.size() != count || opened != count)
            throw std::runtime_error("listed " + std::to_string(listed.size()) + ", opened " + std::to_string(opened));
        std::printf("  list %d: %.0f ms\n", run + 1, double(lists.back()) / 1e6);
        // Lets go of this function's share of the repository before the session it belongs to is
        // closed and its scope destroyed.
        repository.reset();
        co_await tools::closeSession(*scope);
    }
    const double median = medianMs(lists);

    const QString token = co_await tools::controlToken(env, owner.userId);
    const std::unique_ptr<AppScope> scope = tools::unlockedScope(core, env, owner, token);
    std::shared_ptr<RecipientsRepository> repository = scope->feature<RecipientsScope>().recipientsRepository();
    // Goes through the transport of this scope, not its repository, so the repository has listed
    // nothing by the time the add is measured.
    const double coreMs =
        double(co_await timeRecipientOpens(*core, owner, scope->feature<RecipientsScope>().recipientsTransport())) / 1e6;
    RecipientProfile added;
    added.name = QStringLiteral("One more");
    // Differs from every "recipient-N" address of the filling, so the duplicate check finds no
    // match.
    added.email = QStringLiteral("one-more@example.test");
    timer.restart();
    co_await repository->add(std::move(added));
    const double addMs = double(timer.nsecsElapsed()) / 1e6;
    repository.reset();
    co_await tools::closeSession(*scope);

    // Also gives the cost per record: a median of 900 ms over 300 recipients is 3.000 ms each.
    std::printf("list and open %d recipients: median %.0f ms (%.3f ms per record; target 1000 ms)\n", count, median,
                median / count);
    std::printf("core: %.0f ms to open the %d profiles one at a time, %.0f%% of the median list\n", coreMs, count,
                100.0 * coreMs / median);
    std::printf("one add with %d designations stored (duplicate check): %.0f ms (target 300 ms)\n", count, addMs);
    co_return 0;
}

// The longest wait between two turns of the event loop while it lives: a
// timer of no interval fires on every turn.
class LoopGaps {
public:
    // The handler holds a pointer to this object, so it must not be moved or copied. The clock
    // starts before the first tick, which makes the wait for that tick count as a gap as well.
    LoopGaps()
    {
        m_timer.setInterval(0);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            m_longest = std::max(m_longest, m_clock.nsecsElapsed());
            m_clock.restart();
        });
        m_clock.start();
        m_timer.start();
    }
    // Closes the gap still open since the last tick, so a loop that never turned reports the whole
    // time. With ticks at 3 and 45 ms and this call at 50 ms, the gaps are 3, 42 and 5, and the
    // answer is 42 ms.
    double longestMs()
    {
        m_longest = std::max(m_longest, m_clock.nsecsElapsed());
        return double(m_longest) / 1e6;
    }

private:
    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_longest = 0;
};

// The form is the index into the names and targets of benchExport: 0 JSON, 1 summary, 2 CSV, 3
// encrypted JSON. A form added here needs its place in both of those arrays.
QCoro::Task<QByteArray> exportForm(VaultExportService& service, int form)
{
    // The token is never cancelled and the progress does nothing. Both live in this coroutine's
    // frame until the awaited build has ended.
    const VaultExportCancelToken token;
    const ExportProgress progress = [](double) {};
    if (form == 1) {
        QCoro::Task<QByteArray> summary = service.buildSummary(token, std::nullopt, progress);
        co_return co_await std::move(summary);
    }
    if (form == 2) {
        QCoro::Task<QByteArray> csv = service.buildCsv(token, std::nullopt, progress);
        co_return co_await std::move(csv);
    }
    QCoro::Task<QByteArray> json = service.buildExportJson(token, std::nullopt, progress);
    QByteArray bytes = co_await std::move(json);
    // Form 3 builds the same JSON as form 0 and then encrypts it, so its time covers both steps.
    if (form == 3) {
        QCoro::Task<QByteArray> encrypting = service.encryptExport(std::move(bytes), QStringLiteral("correcthorse1"));
        bytes = co_await std::move(encrypting);
    }
    co_return bytes;
}

// The four export forms over a warm repository of the filled vault.
QCoro::Task<int> benchExport(const Options& options, CoreLib& core, Clock& clock, const tools::ServicesEnv& env,
                             const tools::VaultOwner& owner)
{
    const QString token = co_await tools::controlToken(env, owner.userId);
    Session reader(core, clock, env, owner, token);
    // This untimed read warms the repository, and its count shows that the exports will cover the
    // whole filled vault.
    const int read = co_await readAll(reader.repository);
    if (read != options.entries)
        throw std::runtime_error("read " + std::to_string(read) + " entries");
    const auto service = std::make_shared<VaultExportService>(reader.repository, nullptr, clock, corePrimitives(core));
    const char* names[] = {"JSON", "summary", "CSV", "encrypted JSON"};
    // In milliseconds, in the order of the names above; they are only printed beside the results
    // and fail nothing.
    const double targets[] = {300, 300, 300, 1000};
    for (int form = 0; form < 4; ++form) {
        std::vector<qint64> times;
        double longestGap = 0;
        qsizetype size = 0;
        for (int run = 0; run < options.runs.value_or(3); ++run) {
            // Made anew for each run and before the timer, so it watches exactly one export, and
            // its own setup is not in the export's time.
            LoopGaps gaps;
            QElapsedTimer timer;
            timer.start();
            QCoro::Task<QByteArray> building = exportForm(*service, form);
            const QByteArray bytes = co_await std::move(building);
            times.push_back(timer.nsecsElapsed());
            // The gap reported is the worst over all runs of a form, while the time is their
            // median, so one long stall is not averaged away.
            longestGap = std::max(longestGap, gaps.longestMs());
            size = bytes.size();
        }
        std::printf("export %s: median %.0f ms (target %.0f ms), %lld bytes; longest event-loop gap %.1f ms "
                    "(target 50 ms)\n",
                    names[form], medianMs(times), targets[form], static_cast<long long>(size), longestGap);
    }
    co_return 0;
}

// Prepares the services and the core, then hands over to one mode. When several are asked for, the
// first test wins: sign-in, onboarding, recipients, export. The first three leave before the vault
// is filled and so ignore --entries; the export and the plain read share the fill. Options come by
// value because the env file may be replaced here.
QCoro::Task<int> bench(Options options)
{
    // Declared first so that it is destroyed last: the services stay up until every session and
    // scope below is gone. It stays null with --env-file, and services given that way are left
    // running.
    std::unique_ptr<OwnServices> own;
    if (options.envFile.isEmpty()) {
        own = std::make_unique<OwnServices>();
        options.envFile = own->envFile();
    }
    const tools::ServicesEnv env = tools::ServicesEnv::read(options.envFile);
    const std::shared_ptr<CoreLib> core = co_await bindNativeCore();
    if (options.signIn)
        co_return co_await benchSignIn(options, env, core);
    if (options.onboarding)
        co_return co_await benchOnboarding(options, env, core);
    if (options.recipients > 0)
        co_return co_await benchRecipients(options, env, core);
    const std::shared_ptr<Clock> clock = systemClock();
    const auto master = co_await bindings::onboarding::generateMasterSecret(*core);
    const tools::VaultOwner owner = co_await tools::vaultOwner(*master);

    QElapsedTimer timer;
    timer.start();
    {
        const QString token = co_await tools::controlToken(env, owner.userId);
        // The writer goes at the end of this block, so the reading sessions share neither its
        // repository nor its connections.
        Session writer(*core, *clock, env, owner, token);
        co_await fill(writer.repository, options.entries);
    }
    const double fillSeconds = double(timer.elapsed()) / 1000.0;
    std::printf("tav_vault_bench: %d entries of 3 fields over %d sections (filled in %.1f s)\n", options.entries,
                int(vaultSections().size()), fillSeconds);
    // Comes after the fill because the exports need the same vault that the plain read does.
    if (options.exportForms) {
        QCoro::Task<int> exporting = benchExport(options, *core, *clock, env, owner);
        co_return co_await std::move(exporting);
    }

    std::vector<qint64> reads;
    for (int run = 0; run < options.runs.value_or(3); ++run) {
        const QString token = co_await tools::controlToken(env, owner.userId);
        Session reader(*core, *clock, env, owner, token);
        // Restarted only after the token and the session are ready, so the time is that of the
        // reading alone.
        timer.restart();
        const int read = co_await readAll(reader.repository);
        reads.push_back(timer.nsecsElapsed());
        // A read that lost entries would be too fast, so the count has to match before the run is
        // worth anything.
        if (read != options.entries)
            throw std::runtime_error("read " + std::to_string(read) + " entries");
        std::printf("  read %d: %.0f ms\n", run + 1, double(reads.back()) / 1e6);
    }
    // Sorted in place, after the runs were printed in their order, because both the smallest and
    // the middle value are taken from it.
    std::sort(reads.begin(), reads.end());
    const double best = double(reads.front()) / 1e6;
    const double median = double(reads[reads.size() / 2]) / 1e6;

    const QString token = co_await tools::controlToken(env, owner.userId);
    // Only the transport of this session is used; timeParts does its own listing, downloading and
    // opening.
    Session opener(*core, *clock, env, owner, token);
    const ReadParts parts = co_await timeParts(*core, owner, *opener.transport);
    const double core_ms = double(parts.opens) / 1e6;

    std::printf(
        "fresh session reading all 8 sections: best %.0f ms, median %.0f ms (%.3f ms per entry; target 2000 ms)\n",
        best, median, median / options.entries);
    // Two views of the same pair of numbers: with 400 ms in the core and a median read of 600 ms
    // this prints 67% and 1.50x. The core opens one entry at a time here, so a read that overlaps
    // its work could come out below 1x.
    std::printf("core: %.0f ms to open the %d entries one at a time (%.3f ms each), %.0f%% of the median read;"
                " the read is %.2fx the core's time (goal 1.5x)\n",
                core_ms, options.entries, core_ms / options.entries, 100.0 * core_ms / median, median / core_ms);
    std::printf("alone: the 8 listings one after another %.0f ms, the bodies %zu at a time %.0f ms\n",
                double(parts.listings) / 1e6, kReadsAtOnce, double(parts.downloads) / 1e6);
    co_return 0;
}

} // namespace

// The application object comes first, since the arguments, the folder of the executable and the
// event loop all depend on it. The exit code is 0 after a finished benchmark, 1 when an exception
// ends it and 2 for a wrong command line.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const Options options = parse(app.arguments());
    try {
        return syncWait(bench(options));
    } catch (const std::exception& e) {
        std::cerr << "tav_vault_bench: " << e.what() << std::endl;
        return 1;
    }
}
