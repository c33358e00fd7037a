/*
 * Declares the layer between the typed interface of the core and its raw exports. CoreLibApiImpl
 * owns one CallExecutor and sends its operations through it; the executor returns either a
 * ReplySlot, completed later on the event loop, or a SyncAnswer that borrows the core's memory.
 * Handles decoded from answers point back weakly to the CoreLibApiImpl and share one HandleType
 * per kind, which is created when first needed. The state is unsynchronised, so the whole belongs
 * to one thread.
 */
#pragma once

#include "bindings/core_codec.h"
#include "bindings/core_lib_api.h"
#include "bindings/reply_channels.h"

#include <functional>
#include <memory>
#include <vector>

namespace tav {

// Declarations are enough here, since this header only holds shared pointers to both types; code
// that uses their members needs the full definitions.
struct CoreExports;
struct CoreLibWire;

// A synchronous answer, read in place from the core's memory and given back
// to the core when this object goes, whatever happened while it was read.
class SyncAnswer {
public:
    // giveBack must hold a callable. The destructor calls it without a check, and an empty
    // std::function would throw there, which ends the program because destructors are noexcept by
    // default.
    SyncAnswer(QByteArrayView bytes, std::function<void()> giveBack)
        : m_bytes(bytes), m_giveBack(std::move(giveBack)) {}
    // A copy would give the same memory back twice. With copying deleted there is no move either,
    // so the object is passed around by unique_ptr.
    SyncAnswer(const SyncAnswer&) = delete;
    SyncAnswer& operator=(const SyncAnswer&) = delete;
    ~SyncAnswer() { m_giveBack(); }

    // Valid only while this object lives; the destructor hands the memory behind it back to the
    // core.
    QByteArrayView bytes() const { return m_bytes; }

private:
    QByteArrayView m_bytes;
    std::function<void()> m_giveBack;
};

// Runs serialised calls: asynchronous ones over a reply channel of its port,
// synchronous ones in place. Lives on the UI thread.
class CallExecutor {
public:
    // Creates its own reply port, so answers to calls made through this executor never mix with
    // those of another one.
    explicit CallExecutor(std::shared_ptr<CoreExports> exports);

    // Serialises the arguments and dispatches the call at once; the slot is
    // completed with the answer on this thread's event loop.
    std::shared_ptr<ReplySlot> dispatchAsync(int operation, const std::vector<CallArg>& args);

    // Serialises the arguments, dispatches the call and gives its answer.
    std::unique_ptr<SyncAnswer> dispatchSync(int operation, const std::vector<CallArg>& args);

    std::size_t pendingCount() const { return m_port->pendingCount(); }

private:
    BufferFunctions bufferFunctions() const;

    // Declared before the port and therefore destroyed after it: the exports remain available
    // while the port is taken down. The functions from bufferFunctions point into this object
    // without owning it.
    std::shared_ptr<CoreExports> m_exports;
    std::unique_ptr<ReplyPort> m_port;
};

// The bindings' implementation of the core's interface over an opened library.
class CoreLibApiImpl final : public CoreLibApi, public std::enable_shared_from_this<CoreLibApiImpl> {
public:
    // Create the object through a shared_ptr: decoded handles get weak_from_this, which stays
    // empty for an object on the stack or in a unique_ptr.
    CoreLibApiImpl(std::shared_ptr<CoreExports> exports, std::shared_ptr<CoreLibWire> wire);
    ~CoreLibApiImpl() override;

    // Methods returning a Task dispatch the call before they return; awaiting the task only waits
    // for the answer. The handle passed as that is read during the call, so it need not live until
    // the answer comes.
    QCoro::Task<Identity> deriveIdentity(const MasterSecretHandleImpl& that) override;
    QCoro::Task<QByteArray> signChallenge(const MasterSecretHandleImpl& that, QByteArray challenge) override;
    // One of the four operations that return a plain value and so block the calling thread, along
    // with noncePrefix, wrappedKey and slip39Wordlist.
    bool verifyPhrase(const MasterSecretHandleImpl& that, const QString& phrase) override;
    QCoro::Task<QByteArray> wrapAtRest(const MasterSecretHandleImpl& that, QString passphrase) override;
    QCoro::Task<SecretKeys> deriveSecretKeys(const MasterSecretHandleImpl& that) override;

    QCoro::Task<QByteArray> openChunk(const StreamItemOpenerImpl& that, QByteArray aad, QByteArray sealedChunk) override;
    QCoro::Task<QByteArray> openFinal(const StreamItemOpenerImpl& that, QByteArray aad,
                                      QByteArray sealedLastChunk) override;
    QByteArray noncePrefix(const StreamItemSealerImpl& that) override;
    QCoro::Task<QByteArray> sealChunk(const StreamItemSealerImpl& that, QByteArray aad, QByteArray chunk) override;
    QCoro::Task<QByteArray> sealFinal(const StreamItemSealerImpl& that, QByteArray aad, QByteArray lastChunk) override;
    QByteArray wrappedKey(const StreamItemSealerImpl& that) override;

    QCoro::Task<QByteArray> aeadOpen(QByteArray key, QByteArray aad, QByteArray sealed) override;
    QCoro::Task<QByteArray> aeadSeal(QByteArray key, QByteArray aad, QByteArray plaintext) override;
    QCoro::Task<void> applyUpdatesAndRestart(QString feedAddress) override;
    QCoro::Task<QByteArray> argon2Id(QByteArray passphrase, QByteArray salt) override;
    QCoro::Task<std::shared_ptr<StreamItemOpenerImpl>> beginOpenStream(QByteArray x25519Sk, QByteArray mlkemSk,
                                                                       QByteArray wrappedKey,
                                                                       QByteArray noncePrefix) override;
    QCoro::Task<std::shared_ptr<StreamItemSealerImpl>> beginSealStream(QByteArray x25519Pk, QByteArray mlkemPk) override;
    QCoro::Task<UpdateStatus> checkForUpdates(QString feedAddress) override;
    QCoro::Task<EnvelopeParts> envelopeParse(QByteArray envelope) override;
    QCoro::Task<QByteArray> envelopeSerialize(std::uint8_t algorithm, QByteArray aad, QByteArray body) override;
    QCoro::Task<std::shared_ptr<MasterSecretHandleImpl>> generateMasterSecret() override;
    QCoro::Task<void> initApp() override;
    QCoro::Task<QByteArray> kemDecapsulate(QByteArray seed, QByteArray ciphertext) override;
    QCoro::Task<Encapsulation> kemEncapsulate(QByteArray publicKey) override;
    QCoro::Task<QByteArray> kemPublicKeyFromSeed(QByteArray seed) override;
    QCoro::Task<QString> masterRecoveryPhrase(const MasterSecretHandleImpl& handle, QString passphrase) override;
    QCoro::Task<QByteArray> openItem(QByteArray x25519Sk, QByteArray mlkemSk, QByteArray wrappedKey, QByteArray aad,
                                     QByteArray ciphertext) override;
    QCoro::Task<std::shared_ptr<MasterSecretHandleImpl>> restoreFromPhrase(QString phrase, QString passphrase) override;
    QCoro::Task<SealedItem> sealItem(QByteArray x25519Pk, QByteArray mlkemPk, QByteArray aad,
                                     QByteArray plaintext) override;
    QStringList slip39Wordlist() override;
    QCoro::Task<QByteArray> unwrap(QByteArray x25519Sk, QByteArray mlkemSeed, QByteArray wrappedKey) override;
    QCoro::Task<std::shared_ptr<MasterSecretHandleImpl>> unwrapAtRest(QByteArray wrappedSecret,
                                                                      QString passphrase) override;
    QCoro::Task<void> updaterAppRun() override;
    QCoro::Task<QByteArray> wrapToRecipient(QByteArray x25519Pk, QByteArray mlkemPk, QByteArray key) override;
    QCoro::Task<QByteArray> x25519PublicKeyFromSeed(QByteArray x25519Sk) override;

    // The three getters fetch the functions from the wire table on every call; the cached
    // HandleType objects below spare decoded handles that repetition.
    HandleFunctions masterSecretHandleFunctions() override;
    HandleFunctions streamItemSealerFunctions() override;
    HandleFunctions streamItemOpenerFunctions() override;

    // Asynchronous calls still waiting for their answer.
    std::size_t pendingCalls() const { return m_executor.pendingCount(); }

private:
    // Decode is called with an AnswerReader& and must return something convertible to T. The
    // templates are defined in the source file, so they can be instantiated only there.
    template <typename T, typename Decode>
    QCoro::Task<T> callAsync(int operation, std::vector<CallArg> args, ErrorType errors, Decode decode);
    // An operation whose result is nothing.
    QCoro::Task<void> callAsync(int operation, std::vector<CallArg> args, ErrorType errors);
    // Takes its arguments by reference, which is fine because it returns only after the core has
    // answered.
    template <typename T, typename Decode>
    T callSync(int operation, const std::vector<CallArg>& args, ErrorType errors, Decode decode);

    // Handle must be constructible from the type, a weak pointer to this object, the address and
    // the external size, in that order.
    template <typename Handle>
    std::shared_ptr<Handle> decodeHandle(AnswerReader& reader, std::shared_ptr<const HandleType> type);
    // Each handle type's shared data, made on the first decoding of one.
    std::shared_ptr<const HandleType> masterSecretType();
    std::shared_ptr<const HandleType> streamSealerType();
    std::shared_ptr<const HandleType> streamOpenerType();

    CallExecutor m_executor;
    // Source of the retain and release functions, consulted when a HandleType is first made.
    std::shared_ptr<CoreLibWire> m_wire;
    // Null until the first handle of its kind is decoded. Each handle receives its own share of
    // the type, so the release function stays reachable for handles that outlive this object.
    std::shared_ptr<const HandleType> m_masterSecretType;
    std::shared_ptr<const HandleType> m_streamSealerType;
    std::shared_ptr<const HandleType> m_streamOpenerType;
};

} // namespace tav
