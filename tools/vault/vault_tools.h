#pragma once

// What the vault's review tool and benchmark share: the local services' env
// file, a bearer token from their control interface, the owner's key set of a
// master secret and an application scope with the owner's session unlocked.

#include "app/app_scope.h"
#include "bindings/core_handles.h"
#include "session/owner_key_material.h"

#include <QCoroTask>
#include <QString>

#include <memory>
#include <optional>
#include <stdexcept>

namespace tav::tools {

// What the tools read from the services' env file.
struct ServicesEnv {
    QString authBaseUrl;
    QString assetsBaseUrl;
    QString inheritorBaseUrl;
    QString notificationsBaseUrl;
    QString caFile;
    QString controlUrl;
    QString controlSecret;
    QString portraitBaseUrl; // empty when the file names none

    // Throws std::invalid_argument naming the file and what it lacks.
    static ServicesEnv read(const QString& path);
};

// The owner of a master secret: the user id (the Ed25519 public key in
// lower-case hexadecimal) and the key set that seals and opens the vault.
struct VaultOwner {
    QString userId;
    OwnerKeys keys;
};

QCoro::Task<VaultOwner> vaultOwner(const MasterSecretHandleImpl& master);

// Overwrites a text's characters, then empties it.
void wipeText(QString& text);
// The words of a recovery phrase file joined by single blanks; the file's text
// is wiped. Throws std::invalid_argument when the file cannot be read or does
// not hold the phrase's count of words.
QString readPhraseFile(const QString& path);
// The owner of a recovery phrase, the phrase wiped; throws
// std::invalid_argument naming the file when the phrase is not valid.
QCoro::Task<VaultOwner> ownerOfPhrase(CoreLib& core, QString phrase, QString phraseFile);

// The options' addresses and HTTPS client for the services of env, trusting
// their CA.
void useServices(AppScopeOptions& options, const ServicesEnv& env);
// Opens the owner's session in the scope.
void unlockSession(AppScope& scope, const VaultOwner& owner, const QString& token);

// A bearer token for the user from the control interface; throws
// std::runtime_error when the services do not give one.
QCoro::Task<QString> controlToken(const ServicesEnv& env, const QString& userId);

// A scope over the services of env (trusting their CA) with the owner's
// session unlocked; its vault scope's repository is the owner's. With
// preferences, the scope keeps its values there.
std::unique_ptr<AppScope> unlockedScope(std::shared_ptr<CoreLib> core, const ServicesEnv& env, const VaultOwner& owner,
                                        const QString& token, std::unique_ptr<PreferenceStore> preferences = nullptr);

// Closes the scope's session and returns once the operations still running on
// its repository (the live values' first reads among them) have ended, so the
// scope and the core can go: with the session closed, their next request
// fails at once. Drop every other reference to the repository first.
QCoro::Task<void> closeSession(AppScope& scope);

} // namespace tav::tools
