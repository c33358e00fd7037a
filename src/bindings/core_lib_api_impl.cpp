/*
 * Turns core operations into dispatched calls and their binary answers into typed results. An
 * operation method picks a code, an argument list, an error kind and a decoder, and callAsync or
 * callSync does the rest. CallExecutor serialises the arguments into a buffer obtained through the
 * core's exports and dispatches it; the answer then passes through openAnswer to a decoder that
 * reads its fields in wire order. Asynchronous answers arrive through a reply slot and are wiped
 * after decoding, while synchronous ones are read in the core's memory and given back. Answers
 * carrying a handle go through decodeHandle, which joins the address to its retain and release
 * functions.
 */
#include "bindings/core_lib_api_impl.h"

#include "bindings/core_errors.h"
#include "bindings/core_wire.h"

#include <QScopeGuard>

namespace tav {

namespace {

// These one-line readers give AnswerReader's methods the shape callAsync and callSync expect of a
// decoder: a callable that takes the reader and returns the result.
QByteArray readBytes(AnswerReader& r) { return r.bytes(); }
QString readText(AnswerReader& r) { return r.text(); }
bool readBoolean(AnswerReader& r) { return r.boolean(); }
QStringList readTexts(AnswerReader& r) { return r.texts(); }

// The three keys are told apart by position alone. As all are plain byte strings, changing the
// order of these reads would still compile and would hand out the wrong key under each name.
Identity readIdentity(AnswerReader& r)
{
    Identity identity;
    identity.ed25519Pk = r.bytes();
    identity.x25519Pk = r.bytes();
    identity.mlkemPk = r.bytes();
    return identity;
}

SecretKeys readSecretKeys(AnswerReader& r)
{
    // Both values are read into named locals because C++ leaves the evaluation order of
    // constructor arguments open: with the two r.bytes() calls written inside SecretKeys(...), a
    // compiler could read the second field first and swap the keys.
    QByteArray x25519 = r.bytes();
    QByteArray mlkem = r.bytes();
    return SecretKeys(std::move(x25519), std::move(mlkem));
}

SealedItem readSealedItem(AnswerReader& r)
{
    SealedItem item;
    item.wrappedKey = r.bytes();
    item.ciphertext = r.bytes();
    return item;
}

Encapsulation readEncapsulation(AnswerReader& r)
{
    Encapsulation encapsulation;
    encapsulation.ciphertext = r.bytes();
    encapsulation.sharedSecret = r.bytes();
    return encapsulation;
}

EnvelopeParts readEnvelopeParts(AnswerReader& r)
{
    EnvelopeParts parts;
    // Two single bytes come first, then two byte strings. Each read moves the reader on, so a
    // field added or dropped here shifts all that follow it.
    parts.version = r.u8();
    parts.algorithm = r.u8();
    parts.aad = r.bytes();
    parts.body = r.bytes();
    return parts;
}

UpdateStatus readUpdateStatus(AnswerReader& r)
{
    UpdateStatus status;
    // The index is cast straight to the enum, so an index of 2 becomes the enumerator whose value
    // is 2. Reordering UpdateOutcome would change the meaning of answers without any compile
    // error.
    status.outcome = UpdateOutcome(r.enumIndex(4, "UpdateOutcome"));
    // A flag says whether a version follows. When it is false no text is on the wire, so nothing
    // more is read and the version keeps its default value.
    if (r.boolean())
        status.version = r.text();
    return status;
}

// Decodes an asynchronous answer and wipes it, whatever the outcome.
template <typename T, typename Decode>
T decodeAnswer(QByteArray& answer, int operation, ErrorType errors, const Decode& decode)
{
    // The guard is declared before the reader and so runs after the reader is gone, both on a
    // normal return and when openAnswer or decode throws. The result is built before the wipe, so
    // a decoder must return values that do not point into the answer. The answer is taken by
    // reference so that the wipe reaches the caller's buffer.
    const auto wipe = qScopeGuard([&answer] { wipeBytes(answer); });
    AnswerReader reader = openAnswer(answer, operation, errors);
    // Returning the call directly also serves T = void, where decode returns nothing.
    return decode(reader);
}

// The QLatin1String only views the name; the callers pass string literals, which live as long as
// the process. The result is shared by the handles of one kind instead of being built for each.
std::shared_ptr<const HandleType> makeHandleType(const char* name, HandleFunctions functions)
{
    return std::make_shared<const HandleType>(HandleType{QLatin1String(name), functions.retain, functions.release});
}

// Short forms that keep the argument lists below readable. The byte array is taken by value and
// moved on, so a caller that moves its buffer in keeps no reference to it.
CallArg bytes(QByteArray value) { return CallArg::bytes(std::move(value)); }
CallArg text(const QString& value) { return CallArg::text(value); }
CallArg handle(const OpaqueHandle& value) { return CallArg::handle(value); }

} // namespace

// ---- the executor -------------------------------------------------------------

CallExecutor::CallExecutor(std::shared_ptr<CoreExports> exports)
    : m_exports(std::move(exports)), m_port(std::make_unique<ReplyPort>())
{
}

// The lambdas hold a plain pointer to the exports, not a share of them, so they must not outlive
// this executor. Both dispatch functions use them only while serialising. The exports are fetched
// when a lambda runs, so bytesResize is not touched unless the buffer has to grow.
BufferFunctions CallExecutor::bufferFunctions() const
{
    const CoreExports* exports = m_exports.get();
    return {[exports](std::int32_t capacity) { return exports->bytesNew.get()(capacity); },
            [exports](std::uint8_t* address, std::int32_t oldCapacity, std::int32_t newCapacity) {
                return exports->bytesResize.get()(address, oldCapacity, newCapacity);
            }};
}

std::shared_ptr<ReplySlot> CallExecutor::dispatchAsync(int operation, const std::vector<CallArg>& args)
{
    // Looked up first, so that a missing dispatcher leaves nothing lent.
    const auto dispatch = m_exports->dispatchAsync.get();
    const ArgumentBuffer buffer = serializeArguments(bufferFunctions(), args);
    // The channel is opened after serialising, so a failure there leaves no call waiting for an
    // answer, and before dispatching, because its id travels with the call to tell the core where
    // to reply.
    ReplyPort::Channel channel = m_port->open();
    dispatch(operation, channel.id, buffer.address, buffer.capacity, buffer.length);
    return std::move(channel.slot);
}

// Runs the call to its end on the calling thread. The answer stays in the core's memory and the
// returned object only views it, so the caller has to finish reading before dropping that object.
std::unique_ptr<SyncAnswer> CallExecutor::dispatchSync(int operation, const std::vector<CallArg>& args)
{
    const auto dispatch = m_exports->dispatchSync.get();
    // Fetched before the call is made: if this export is missing, the failure comes before there
    // is a result that could no longer be given back.
    const auto giveBack = m_exports->freeSyncResult.get();
    const ArgumentBuffer buffer = serializeArguments(bufferFunctions(), args);
    const vaultcore_sync_result result = dispatch(operation, buffer.address, buffer.capacity, buffer.length);
    // The core passes the address as an integer, so it goes through uintptr_t to become a pointer.
    const auto* data = reinterpret_cast<const char*>(static_cast<std::uintptr_t>(result.address));
    // A null address or a length of zero or less becomes an empty view. A result with an address
    // and length 0, for example, reads as no bytes, yet it is still given back below.
    const QByteArrayView bytes = (data && result.length > 0) ? QByteArrayView(data, result.length) : QByteArrayView();
    // The result struct is captured by value, so the core gets back exactly what it returned,
    // address and length included, whatever view was made of it.
    return std::make_unique<SyncAnswer>(bytes, [giveBack, result] { giveBack(result); });
}

// ---- calls --------------------------------------------------------------------

CoreLibApiImpl::CoreLibApiImpl(std::shared_ptr<CoreExports> exports, std::shared_ptr<CoreLibWire> wire)
    : m_executor(std::move(exports)), m_wire(std::move(wire))
{
}

CoreLibApiImpl::~CoreLibApiImpl() = default;

// The common path of asynchronous calls with a result. args and decode are taken by value because
// a coroutine keeps its parameters in its own frame; references to the caller's temporaries would
// dangle after the first suspension. An exception thrown in here, by the dispatch or by the
// decoding, is stored in the task and reaches whoever awaits it.
template <typename T, typename Decode>
QCoro::Task<T> CoreLibApiImpl::callAsync(int operation, std::vector<CallArg> args, ErrorType errors, Decode decode)
{
    // Everything up to the first suspension runs within the caller's call: the
    // arguments are read and the call is dispatched now. From here the buffer is
    // the core's; the arguments are wiped as they are dropped (CallArg), not
    // kept in the coroutine until the answer comes.
    const std::shared_ptr<ReplySlot> reply = m_executor.dispatchAsync(operation, args);
    args.clear();
    // The awaiter gets only a plain pointer, so the shared pointer in this frame is what keeps the
    // slot alive until the answer has arrived.
    QByteArray answer = co_await ReplyAwaiter{reply.get()};
    co_return decodeAnswer<T>(answer, operation, errors, decode);
}

QCoro::Task<void> CoreLibApiImpl::callAsync(int operation, std::vector<CallArg> args, ErrorType errors)
{
    const std::shared_ptr<ReplySlot> reply = m_executor.dispatchAsync(operation, args);
    args.clear();
    QByteArray answer = co_await ReplyAwaiter{reply.get()};
    // There is no value to read, but the answer must still pass through openAnswer, which is given
    // the error kind, and be wiped. Leaving this line out would ignore what the core answered.
    decodeAnswer<void>(answer, operation, errors, [](AnswerReader&) {});
}

// The blocking counterpart of callAsync. Nothing is suspended here, so the arguments can be taken
// by reference and exceptions go straight to the caller.
template <typename T, typename Decode>
T CoreLibApiImpl::callSync(int operation, const std::vector<CallArg>& args, ErrorType errors, Decode decode)
{
    // Declared before the reader, so the memory goes back to the core only after the result is
    // built and the reader is gone. A decoder must therefore not return a view into the answer.
    const std::unique_ptr<SyncAnswer> answer = m_executor.dispatchSync(operation, args);
    AnswerReader reader = openAnswer(answer->bytes(), operation, errors);
    return decode(reader);
}

// Reads a handle as a 64-bit address followed by a 32-bit external size and wraps both in a Handle
// object, which is where the reference received from the core ends up.
template <typename Handle>
std::shared_ptr<Handle> CoreLibApiImpl::decodeHandle(AnswerReader& reader, std::shared_ptr<const HandleType> type)
{
    const std::uint64_t address = reader.u64();
    // Zero is refused before anything else is read, so no Handle is ever made around a null
    // address and there is nothing to release on this path.
    if (address == 0)
        throw CoreDecodeError(QStringLiteral("the core answered a null %1").arg(type->name));
    std::int32_t externalSize = 0;
    try {
        externalSize = reader.i32();
    } catch (...) {
        // From here on a live reference is held that no object owns yet. If the size cannot be
        // read, it is released by hand before the error travels on; otherwise it would leak.
        type->release(address);
        throw;
    }
    // The handle gets a weak reference to this object, so an outstanding handle does not keep the
    // bindings alive. weak_from_this gives an empty pointer unless this object is owned by a
    // shared_ptr.
    return std::make_shared<Handle>(std::move(type), weak_from_this(), address, externalSize);
}

// The retain and release functions are fetched on the first decoding and the same HandleType is
// returned afterwards. The check and the assignment are not synchronised, so all calls have to
// come from one thread.
std::shared_ptr<const HandleType> CoreLibApiImpl::masterSecretType()
{
    if (!m_masterSecretType)
        m_masterSecretType = makeHandleType("MasterSecretHandle", masterSecretHandleFunctions());
    return m_masterSecretType;
}

std::shared_ptr<const HandleType> CoreLibApiImpl::streamSealerType()
{
    if (!m_streamSealerType)
        m_streamSealerType = makeHandleType("StreamItemSealer", streamItemSealerFunctions());
    return m_streamSealerType;
}

std::shared_ptr<const HandleType> CoreLibApiImpl::streamOpenerType()
{
    if (!m_streamOpenerType)
        m_streamOpenerType = makeHandleType("StreamItemOpener", streamItemOpenerFunctions());
    return m_streamOpenerType;
}

// The pair is filled by position, retain first and release second; makeHandleType then picks them
// by name. Swapping the two here would make dropping a handle retain it.
HandleFunctions CoreLibApiImpl::masterSecretHandleFunctions()
{
    return {m_wire->retainMasterSecret.get(), m_wire->releaseMasterSecret.get()};
}

HandleFunctions CoreLibApiImpl::streamItemSealerFunctions()
{
    return {m_wire->retainStreamSealer.get(), m_wire->releaseStreamSealer.get()};
}

HandleFunctions CoreLibApiImpl::streamItemOpenerFunctions()
{
    return {m_wire->retainStreamOpener.get(), m_wire->releaseStreamOpener.get()};
}

// ---- MasterSecretHandle --------------------------------------------------------

QCoro::Task<Identity> CoreLibApiImpl::deriveIdentity(const MasterSecretHandleImpl& that)
{
    // The method is no coroutine itself: the argument list is built before callAsync starts, and
    // the call is dispatched before the first suspension. The handle reference is therefore needed
    // only during this call, not until the task finishes.
    return callAsync<Identity>(VAULTCORE_OP_DERIVE_IDENTITY, {handle(that)}, ErrorType::crypto, readIdentity);
}

QCoro::Task<QByteArray> CoreLibApiImpl::signChallenge(const MasterSecretHandleImpl& that, QByteArray challenge)
{
    return callAsync<QByteArray>(VAULTCORE_OP_SIGN_CHALLENGE, {handle(that), bytes(std::move(challenge))},
                                 ErrorType::crypto, readBytes);
}

bool CoreLibApiImpl::verifyPhrase(const MasterSecretHandleImpl& that, const QString& phrase)
{
    // Answers before returning, so the caller waits for the check. A phrase that does not match is
    // an ordinary false, not an error, which fits ErrorType::none.
    return callSync<bool>(VAULTCORE_OP_VERIFY_PHRASE, {handle(that), text(phrase)}, ErrorType::none, readBoolean);
}

QCoro::Task<QByteArray> CoreLibApiImpl::wrapAtRest(const MasterSecretHandleImpl& that, QString passphrase)
{
    return callAsync<QByteArray>(VAULTCORE_OP_WRAP_AT_REST, {handle(that), text(passphrase)}, ErrorType::crypto,
                                 readBytes);
}

QCoro::Task<SecretKeys> CoreLibApiImpl::deriveSecretKeys(const MasterSecretHandleImpl& that)
{
    return callAsync<SecretKeys>(VAULTCORE_OP_DERIVE_SECRET_KEYS, {handle(that)}, ErrorType::crypto, readSecretKeys);
}

// ---- StreamItemOpener and StreamItemSealer --------------------------------------

QCoro::Task<QByteArray> CoreLibApiImpl::openChunk(const StreamItemOpenerImpl& that, QByteArray aad,
                                                  QByteArray sealedChunk)
{
    // Arguments carry no names on the wire, and the core tells them apart by order. Two byte
    // arrays swapped in this list would still compile, so the order has to stay in step with the
    // operation code.
    return callAsync<QByteArray>(VAULTCORE_OP_OPEN_CHUNK,
                                 {handle(that), bytes(std::move(aad)), bytes(std::move(sealedChunk))},
                                 ErrorType::crypto, readBytes);
}

QCoro::Task<QByteArray> CoreLibApiImpl::openFinal(const StreamItemOpenerImpl& that, QByteArray aad,
                                                  QByteArray sealedLastChunk)
{
    // Takes the same arguments as openChunk; the operation code alone marks this chunk as the last
    // one. The caller has to know which chunk ends the stream and pick the method accordingly.
    return callAsync<QByteArray>(VAULTCORE_OP_OPEN_FINAL,
                                 {handle(that), bytes(std::move(aad)), bytes(std::move(sealedLastChunk))},
                                 ErrorType::crypto, readBytes);
}

QByteArray CoreLibApiImpl::noncePrefix(const StreamItemSealerImpl& that)
{
    // Synchronous, as it only reads a value from an existing sealer; the bytes are decoded before
    // the core's memory is given back.
    return callSync<QByteArray>(VAULTCORE_OP_NONCE_PREFIX, {handle(that)}, ErrorType::none, readBytes);
}

QCoro::Task<QByteArray> CoreLibApiImpl::sealChunk(const StreamItemSealerImpl& that, QByteArray aad, QByteArray chunk)
{
    return callAsync<QByteArray>(VAULTCORE_OP_SEAL_CHUNK, {handle(that), bytes(std::move(aad)), bytes(std::move(chunk))},
                                 ErrorType::crypto, readBytes);
}

QCoro::Task<QByteArray> CoreLibApiImpl::sealFinal(const StreamItemSealerImpl& that, QByteArray aad,
                                                  QByteArray lastChunk)
{
    // As with opening, only the operation code distinguishes the last chunk from those passed to
    // sealChunk.
    return callAsync<QByteArray>(VAULTCORE_OP_SEAL_FINAL,
                                 {handle(that), bytes(std::move(aad)), bytes(std::move(lastChunk))}, ErrorType::crypto,
                                 readBytes);
}

QByteArray CoreLibApiImpl::wrappedKey(const StreamItemSealerImpl& that)
{
    return callSync<QByteArray>(VAULTCORE_OP_WRAPPED_KEY, {handle(that)}, ErrorType::none, readBytes);
}

// ---- free operations --------------------------------------------------------------

QCoro::Task<QByteArray> CoreLibApiImpl::aeadOpen(QByteArray key, QByteArray aad, QByteArray sealed)
{
    return callAsync<QByteArray>(VAULTCORE_OP_AEAD_OPEN,
                                 {bytes(std::move(key)), bytes(std::move(aad)), bytes(std::move(sealed))},
                                 ErrorType::crypto, readBytes);
}

QCoro::Task<QByteArray> CoreLibApiImpl::aeadSeal(QByteArray key, QByteArray aad, QByteArray plaintext)
{
    return callAsync<QByteArray>(VAULTCORE_OP_AEAD_SEAL,
                                 {bytes(std::move(key)), bytes(std::move(aad)), bytes(std::move(plaintext))},
                                 ErrorType::crypto, readBytes);
}

QCoro::Task<void> CoreLibApiImpl::applyUpdatesAndRestart(QString feedAddress)
{
    // Selects the overload without a decoder. Errors are read as ErrorType::text, as in
    // checkForUpdates, where the cryptographic operations use ErrorType::crypto.
    return callAsync(VAULTCORE_OP_APPLY_UPDATES_AND_RESTART, {text(feedAddress)}, ErrorType::text);
}

QCoro::Task<QByteArray> CoreLibApiImpl::argon2Id(QByteArray passphrase, QByteArray salt)
{
    // The passphrase arrives as bytes here, unlike the QString of wrapAtRest, so the caller
    // decides on its text encoding, and the same encoding is needed to derive the same key again.
    return callAsync<QByteArray>(VAULTCORE_OP_ARGON2ID, {bytes(std::move(passphrase)), bytes(std::move(salt))},
                                 ErrorType::crypto, readBytes);
}

QCoro::Task<std::shared_ptr<StreamItemOpenerImpl>> CoreLibApiImpl::beginOpenStream(QByteArray x25519Sk,
                                                                                   QByteArray mlkemSk,
                                                                                   QByteArray wrappedKey,
                                                                                   QByteArray noncePrefix)
{
    // The decoder is a lambda because decodeHandle needs this object. It captures a plain this and
    // runs only once the answer is there, so the object must still exist at that moment.
    return callAsync<std::shared_ptr<StreamItemOpenerImpl>>(
        VAULTCORE_OP_BEGIN_OPEN_STREAM,
        {bytes(std::move(x25519Sk)), bytes(std::move(mlkemSk)), bytes(std::move(wrappedKey)),
         bytes(std::move(noncePrefix))},
        ErrorType::crypto, [this](AnswerReader& r) { return decodeHandle<StreamItemOpenerImpl>(r, streamOpenerType()); });
}

QCoro::Task<std::shared_ptr<StreamItemSealerImpl>> CoreLibApiImpl::beginSealStream(QByteArray x25519Pk,
                                                                                   QByteArray mlkemPk)
{
    return callAsync<std::shared_ptr<StreamItemSealerImpl>>(
        VAULTCORE_OP_BEGIN_SEAL_STREAM, {bytes(std::move(x25519Pk)), bytes(std::move(mlkemPk))}, ErrorType::crypto,
        [this](AnswerReader& r) { return decodeHandle<StreamItemSealerImpl>(r, streamSealerType()); });
}

QCoro::Task<UpdateStatus> CoreLibApiImpl::checkForUpdates(QString feedAddress)
{
    return callAsync<UpdateStatus>(VAULTCORE_OP_CHECK_FOR_UPDATES, {text(feedAddress)}, ErrorType::text,
                                   readUpdateStatus);
}

QCoro::Task<EnvelopeParts> CoreLibApiImpl::envelopeParse(QByteArray envelope)
{
    return callAsync<EnvelopeParts>(VAULTCORE_OP_ENVELOPE_PARSE, {bytes(std::move(envelope))}, ErrorType::crypto,
                                    readEnvelopeParts);
}

QCoro::Task<QByteArray> CoreLibApiImpl::envelopeSerialize(std::uint8_t algorithm, QByteArray aad, QByteArray body)
{
    // No version is passed, although envelopeParse returns one: the caller chooses the algorithm
    // byte but not the version.
    return callAsync<QByteArray>(VAULTCORE_OP_ENVELOPE_SERIALIZE,
                                 {CallArg::u8(algorithm), bytes(std::move(aad)), bytes(std::move(body))},
                                 ErrorType::crypto, readBytes);
}

QCoro::Task<std::shared_ptr<MasterSecretHandleImpl>> CoreLibApiImpl::generateMasterSecret()
{
    // An empty argument list still goes through the serialiser like any other. The handle shares
    // its HandleType with those from restoreFromPhrase and unwrapAtRest.
    return callAsync<std::shared_ptr<MasterSecretHandleImpl>>(
        VAULTCORE_OP_GENERATE_MASTER_SECRET, {}, ErrorType::none,
        [this](AnswerReader& r) { return decodeHandle<MasterSecretHandleImpl>(r, masterSecretType()); });
}

QCoro::Task<void> CoreLibApiImpl::initApp()
{
    return callAsync(VAULTCORE_OP_INIT_APP, {}, ErrorType::none);
}

QCoro::Task<QByteArray> CoreLibApiImpl::kemDecapsulate(QByteArray seed, QByteArray ciphertext)
{
    return callAsync<QByteArray>(VAULTCORE_OP_KEM_DECAPSULATE, {bytes(std::move(seed)), bytes(std::move(ciphertext))},
                                 ErrorType::crypto, readBytes);
}

QCoro::Task<Encapsulation> CoreLibApiImpl::kemEncapsulate(QByteArray publicKey)
{
    return callAsync<Encapsulation>(VAULTCORE_OP_KEM_ENCAPSULATE, {bytes(std::move(publicKey))}, ErrorType::crypto,
                                    readEncapsulation);
}

QCoro::Task<QByteArray> CoreLibApiImpl::kemPublicKeyFromSeed(QByteArray seed)
{
    return callAsync<QByteArray>(VAULTCORE_OP_KEM_PUBLIC_KEY_FROM_SEED, {bytes(std::move(seed))}, ErrorType::crypto,
                                 readBytes);
}

QCoro::Task<QString> CoreLibApiImpl::masterRecoveryPhrase(const MasterSecretHandleImpl& that, QString passphrase)
{
    return callAsync<QString>(VAULTCORE_OP_MASTER_RECOVERY_PHRASE, {handle(that), text(passphrase)}, ErrorType::crypto,
                              readText);
}

QCoro::Task<QByteArray> CoreLibApiImpl::openItem(QByteArray x25519Sk, QByteArray mlkemSk, QByteArray wrappedKey,
                                                 QByteArray aad, QByteArray ciphertext)
{
    // Needs the wrappedKey and ciphertext that sealItem returns together in a SealedItem, with the
    // additional data between them. That data is not part of SealedItem, so the caller has to
    // supply it again.
    return callAsync<QByteArray>(VAULTCORE_OP_OPEN_ITEM,
                                 {bytes(std::move(x25519Sk)), bytes(std::move(mlkemSk)), bytes(std::move(wrappedKey)),
                                  bytes(std::move(aad)), bytes(std::move(ciphertext))},
                                 ErrorType::crypto, readBytes);
}

QCoro::Task<std::shared_ptr<MasterSecretHandleImpl>> CoreLibApiImpl::restoreFromPhrase(QString phrase,
                                                                                       QString passphrase)
{
    return callAsync<std::shared_ptr<MasterSecretHandleImpl>>(
        VAULTCORE_OP_RESTORE_FROM_PHRASE, {text(phrase), text(passphrase)}, ErrorType::crypto,
        [this](AnswerReader& r) { return decodeHandle<MasterSecretHandleImpl>(r, masterSecretType()); });
}

QCoro::Task<SealedItem> CoreLibApiImpl::sealItem(QByteArray x25519Pk, QByteArray mlkemPk, QByteArray aad,
                                                 QByteArray plaintext)
{
    return callAsync<SealedItem>(VAULTCORE_OP_SEAL_ITEM,
                                 {bytes(std::move(x25519Pk)), bytes(std::move(mlkemPk)), bytes(std::move(aad)),
                                  bytes(std::move(plaintext))},
                                 ErrorType::crypto, readSealedItem);
}

QStringList CoreLibApiImpl::slip39Wordlist()
{
    // The list is not kept here: each call dispatches again and decodes all the words anew, so a
    // caller that needs them often should hold on to the result.
    return callSync<QStringList>(VAULTCORE_OP_SLIP39_WORDLIST, {}, ErrorType::none, readTexts);
}

QCoro::Task<QByteArray> CoreLibApiImpl::unwrap(QByteArray x25519Sk, QByteArray mlkemSeed, QByteArray wrappedKey)
{
    // Returns the unwrapped key as plain bytes in the caller's hands, unlike beginOpenStream,
    // which takes a wrapped key and gives back only a handle.
    return callAsync<QByteArray>(VAULTCORE_OP_UNWRAP,
                                 {bytes(std::move(x25519Sk)), bytes(std::move(mlkemSeed)), bytes(std::move(wrappedKey))},
                                 ErrorType::crypto, readBytes);
}

QCoro::Task<std::shared_ptr<MasterSecretHandleImpl>> CoreLibApiImpl::unwrapAtRest(QByteArray wrappedSecret,
                                                                                  QString passphrase)
{
    return callAsync<std::shared_ptr<MasterSecretHandleImpl>>(
        VAULTCORE_OP_UNWRAP_AT_REST, {bytes(std::move(wrappedSecret)), text(passphrase)}, ErrorType::crypto,
        [this](AnswerReader& r) { return decodeHandle<MasterSecretHandleImpl>(r, masterSecretType()); });
}

QCoro::Task<void> CoreLibApiImpl::updaterAppRun()
{
    return callAsync(VAULTCORE_OP_UPDATER_APP_RUN, {}, ErrorType::none);
}

QCoro::Task<QByteArray> CoreLibApiImpl::wrapToRecipient(QByteArray x25519Pk, QByteArray mlkemPk, QByteArray key)
{
    return callAsync<QByteArray>(VAULTCORE_OP_WRAP_TO_RECIPIENT,
                                 {bytes(std::move(x25519Pk)), bytes(std::move(mlkemPk)), bytes(std::move(key))},
                                 ErrorType::crypto, readBytes);
}

QCoro::Task<QByteArray> CoreLibApiImpl::x25519PublicKeyFromSeed(QByteArray x25519Sk)
{
    return callAsync<QByteArray>(VAULTCORE_OP_X25519_PUBLIC_KEY_FROM_SEED, {bytes(std::move(x25519Sk))},
                                 ErrorType::crypto, readBytes);
}

} // namespace tav
