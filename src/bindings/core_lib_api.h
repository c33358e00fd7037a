/*
 * Declares the abstract boundary between application code and the operations of the core. Handle
 * objects forward their methods here with themselves as the first argument, while CoreLib::api()
 * gives access to the whole interface, free operations included. Operations that create core
 * objects return them as handles in shared pointers, and those handles are then lent to later
 * calls. CoreLib::init awaits initApp after it has stored its state.
 */
#pragma once

// The interface of the native core: one method per operation. Asynchronous
// operations return a task that completes on the UI event loop; the four
// synchronous ones (verifyPhrase, noncePrefix, wrappedKey, slip39Wordlist)
// answer at once. Arguments are read when the method is called.

#include "bindings/core_handles.h"
#include "bindings/core_types.h"

#include <QByteArray>
#include <QCoroTask>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>

namespace tav {

// The retain and release exports of one handle type.
struct HandleFunctions {
    // Raises the core object's count by one; OpaqueHandle::lend() does this for each call that a
    // handle is sent with. A HandleType holds the same pair, and its users call both without
    // testing for null, so both must be set before a handle is made.
    HandleFunction retain = nullptr;
    // Gives one reference back. A handle calls it once, from dispose() or from its destructor,
    // whichever comes first.
    HandleFunction release = nullptr;
};

class CoreLibApi {
public:
    // Virtual because handles know the implementation only through this base type.
    virtual ~CoreLibApi() = default;

    // MasterSecretHandle (operations 1 to 5).
    virtual QCoro::Task<Identity> deriveIdentity(const MasterSecretHandleImpl& that) = 0;
    // Asynchronous operations take byte strings and texts by value, so a caller can move in a
    // buffer it no longer needs instead of copying it.
    virtual QCoro::Task<QByteArray> signChallenge(const MasterSecretHandleImpl& that, QByteArray challenge) = 0;
    // The phrase can be a plain reference because the answer is complete before the method
    // returns.
    virtual bool verifyPhrase(const MasterSecretHandleImpl& that, const QString& phrase) = 0;
    virtual QCoro::Task<QByteArray> wrapAtRest(const MasterSecretHandleImpl& that, QString passphrase) = 0;
    virtual QCoro::Task<SecretKeys> deriveSecretKeys(const MasterSecretHandleImpl& that) = 0;

    // StreamItemOpener (6, 7) and StreamItemSealer (8 to 11).
    virtual QCoro::Task<QByteArray> openChunk(const StreamItemOpenerImpl& that, QByteArray aad, QByteArray sealedChunk) = 0;
    virtual QCoro::Task<QByteArray> openFinal(const StreamItemOpenerImpl& that, QByteArray aad,
                                              QByteArray sealedLastChunk) = 0;
    virtual QByteArray noncePrefix(const StreamItemSealerImpl& that) = 0;
    virtual QCoro::Task<QByteArray> sealChunk(const StreamItemSealerImpl& that, QByteArray aad, QByteArray chunk) = 0;
    virtual QCoro::Task<QByteArray> sealFinal(const StreamItemSealerImpl& that, QByteArray aad, QByteArray lastChunk) = 0;
    virtual QByteArray wrappedKey(const StreamItemSealerImpl& that) = 0;

    // The free operations (12 to 41).
    virtual QCoro::Task<QByteArray> aeadOpen(QByteArray key, QByteArray aad, QByteArray sealed) = 0;
    virtual QCoro::Task<QByteArray> aeadSeal(QByteArray key, QByteArray aad, QByteArray plaintext) = 0;
    virtual QCoro::Task<void> applyUpdatesAndRestart(QString feedAddress) = 0;
    virtual QCoro::Task<QByteArray> argon2Id(QByteArray passphrase, QByteArray salt) = 0;
    // An opener needs the wrapped key and nonce prefix up front, because its own methods take just
    // the aad and a chunk. StreamItemSealerImpl gives out values under the same two names.
    virtual QCoro::Task<std::shared_ptr<StreamItemOpenerImpl>> beginOpenStream(QByteArray x25519Sk, QByteArray mlkemSk,
                                                                               QByteArray wrappedKey,
                                                                               QByteArray noncePrefix) = 0;
    // The sealer holds one core reference, given back by dispose() or when the last shared pointer
    // to it goes.
    virtual QCoro::Task<std::shared_ptr<StreamItemSealerImpl>> beginSealStream(QByteArray x25519Pk,
                                                                               QByteArray mlkemPk) = 0;
    virtual QCoro::Task<UpdateStatus> checkForUpdates(QString feedAddress) = 0;
    virtual QCoro::Task<EnvelopeParts> envelopeParse(QByteArray envelope) = 0;
    // In the call encoding the algorithm is one byte without a length. With an aad of 12 bytes and
    // a body of 100, the arguments take 1 + (4 + 12) + (4 + 100) = 121 bytes.
    virtual QCoro::Task<QByteArray> envelopeSerialize(std::uint8_t algorithm, QByteArray aad, QByteArray body) = 0;
    // One of three ways to get a master secret handle, beside restoreFromPhrase and unwrapAtRest.
    virtual QCoro::Task<std::shared_ptr<MasterSecretHandleImpl>> generateMasterSecret() = 0;
    // Awaited by CoreLib::init as its last step; if it fails, the bindings remain in place and a
    // second init() throws CoreStateError.
    virtual QCoro::Task<void> initApp() = 0;
    virtual QCoro::Task<QByteArray> kemDecapsulate(QByteArray seed, QByteArray ciphertext) = 0;
    virtual QCoro::Task<Encapsulation> kemEncapsulate(QByteArray publicKey) = 0;
    virtual QCoro::Task<QByteArray> kemPublicKeyFromSeed(QByteArray seed) = 0;
    // MasterSecretHandleImpl has no method that forwards here, so a caller reaches this through
    // the interface and passes the handle as an ordinary argument.
    virtual QCoro::Task<QString> masterRecoveryPhrase(const MasterSecretHandleImpl& handle, QString passphrase) = 0;
    virtual QCoro::Task<QByteArray> openItem(QByteArray x25519Sk, QByteArray mlkemSk, QByteArray wrappedKey,
                                             QByteArray aad, QByteArray ciphertext) = 0;
    virtual QCoro::Task<std::shared_ptr<MasterSecretHandleImpl>> restoreFromPhrase(QString phrase,
                                                                                   QString passphrase) = 0;
    virtual QCoro::Task<SealedItem> sealItem(QByteArray x25519Pk, QByteArray mlkemPk, QByteArray aad,
                                             QByteArray plaintext) = 0;
    // The one free operation that answers at once; the other synchronous ones belong to handles.
    virtual QStringList slip39Wordlist() = 0;
    virtual QCoro::Task<QByteArray> unwrap(QByteArray x25519Sk, QByteArray mlkemSeed, QByteArray wrappedKey) = 0;
    virtual QCoro::Task<std::shared_ptr<MasterSecretHandleImpl>> unwrapAtRest(QByteArray wrappedSecret,
                                                                              QString passphrase) = 0;
    virtual QCoro::Task<void> updaterAppRun() = 0;
    virtual QCoro::Task<QByteArray> wrapToRecipient(QByteArray x25519Pk, QByteArray mlkemPk, QByteArray key) = 0;
    virtual QCoro::Task<QByteArray> x25519PublicKeyFromSeed(QByteArray x25519Sk) = 0;

    // The retain and release exports of each handle type.
    virtual HandleFunctions masterSecretHandleFunctions() = 0;
    // The pair comes without a type name; HandleType adds the name that DisposedHandleError puts
    // into its message.
    virtual HandleFunctions streamItemSealerFunctions() = 0;
    virtual HandleFunctions streamItemOpenerFunctions() = 0;
};

} // namespace tav
