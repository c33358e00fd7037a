#include "vaultdata/attachments/attachment_pipeline.h"

#include "session/vault_session.h"
#include "vaultdata/crypto_vault_repository.h"

#include <exception>
#include <limits>
#include <optional>
#include <utility>

namespace tav {

namespace {

// What sealing adds to every piece.
constexpr std::int64_t kPieceOverhead = 16;

// Rethrows the failure being handled, a quota refusal of the service as
// AttachmentQuotaException. Call only from a handler.
[[noreturn]] void rethrowWithQuota()
{
    try {
        throw;
    } catch (const AssetsTransportException& e) {
        if (e.isQuotaExceeded())
            throw AttachmentQuotaException(e.message());
        throw;
    }
}

// Sends one part of an upload.
QCoro::Task<void> sendPart(AssetsTransport& transport, std::int64_t uploadId, QByteArray part)
{
    try {
        co_await transport.uploadChunk(uploadId, std::move(part));
    } catch (...) {
        rethrowWithQuota();
    }
}

// The chunk size of the service's settings; a size below 1 byte would cut no
// piece at all, so the transfer stops before anything is sent.
std::int64_t usableChunkSize(const UploadSettings& settings)
{
    if (settings.chunkSize < 1)
        throw AssetsDecodeException(
            QStringLiteral("the service's upload settings give a chunk size of %1 bytes; attachments need at least 1")
                .arg(settings.chunkSize));
    return settings.chunkSize;
}

AttachmentIntegrityException integrityFailure(const char* message)
{
    return AttachmentIntegrityException(QString::fromLatin1(message));
}

// bytes[from, from + length) without a copy. The bindings read a call's
// arguments only while they dispatch it, copying them into the core's buffer,
// and wipe only arrays they hold alone, never one that views another's bytes:
// the view may go to a call as long as `bytes` stays unchanged until the call
// has been dispatched.
QByteArray viewOf(const QByteArray& bytes, qsizetype from, qsizetype length)
{
    return QByteArray::fromRawData(bytes.constData() + from, length);
}

// A sealed or opened piece whose call has been dispatched and not yet answered.
using PieceInFlight = std::optional<QCoro::Task<QByteArray>>;

// Waits for the answer of the piece in flight, if any, and drops it, whether
// an answer or a failure: a transfer that fails ends only once none of its
// calls is still running.
QCoro::Task<void> settle(PieceInFlight& piece)
{
    if (!piece)
        co_return;
    try {
        co_await *piece;
    } catch (...) {
    }
    piece.reset();
}

} // namespace

std::int64_t sealedPieceCount(std::int64_t size, std::int64_t chunkSize)
{
    if (size <= 0)
        return 1;
    return size / chunkSize + (size % chunkSize != 0 ? 1 : 0);
}

AttachmentPipeline::AttachmentPipeline(OwnerKeys keys, QString ownerId, std::shared_ptr<AssetsTransport> transport,
                                       VaultCryptoService crypto, RandomBytes random)
    : m_keys(std::move(keys)), m_ownerId(std::move(ownerId)), m_transport(std::move(transport)), m_crypto(crypto),
      m_random(random ? std::move(random) : RandomBytes(secureRandomBytes))
{
}

QCoro::Task<AttachmentRef> AttachmentPipeline::upload(QString fileName, std::optional<QString> mimeType,
                                                      Progress onProgress, std::unique_ptr<ByteSource> bytes,
                                                      std::int64_t size)
{
    const auto keepAlive = shared_from_this();
    const UploadSettings settings = co_await m_transport->fetchSettings();
    const std::int64_t chunk = usableChunkSize(settings);
    const std::int64_t partSize = settings.partSize;

    const QString id = uuidV4(m_random(16));
    const QByteArray aad = assetAad(id);
    StreamSealHandle stream = co_await m_crypto.beginSealStream(*m_keys);

    AssetDescriptor descriptor;
    descriptor.id = id;
    descriptor.key = stream.wrappedKey;
    descriptor.keyPub = hexWithPrefix(m_keys->x25519Pk);
    descriptor.owner = m_ownerId;
    descriptor.parent = kAttachmentDirectory;
    descriptor.metadata = stream.noncePrefix;
    descriptor.size = size;
    std::int64_t uploadId = 0;
    try {
        uploadId = co_await m_transport->startUpload(std::move(descriptor));
    } catch (...) {
        rethrowWithQuota();
    }

    // The pending plaintext is pending[offset..]: at most one chunk and the
    // slice last read. A piece goes to the core as a view into it, copied as its
    // call is dispatched, so no call in flight holds on to pending. One sealed
    // piece stays in flight ahead: the next chunk's is dispatched before the
    // piece in flight is awaited, and the source is read while it is sealed,
    // unless its answer completes a part: the source is asked for more only
    // once every part its earlier slices filled has been sent. The part buffer
    // holds less than one part and one sealed piece.
    QByteArray pending;
    qsizetype offset = 0;
    QByteArray part;
    std::int64_t sent = 0;
    const auto report = [&](std::int64_t pieceBytes) {
        sent += pieceBytes;
        if (onProgress)
            onProgress(sent, size);
    };
    // Adds a sealed piece to the part, sends the part once it is full, and
    // reports the piece's plaintext bytes.
    const auto take = [&](const QCoro::Task<QByteArray>& piece, std::int64_t pieceBytes) -> QCoro::Task<void> {
        part += co_await piece;
        if (part.size() >= partSize)
            co_await sendPart(*m_transport, uploadId, std::exchange(part, QByteArray()));
        report(pieceBytes);
    };
    PieceInFlight inFlight;
    std::exception_ptr failure;
    try {
        while (true) {
            const bool chunkAtHand = pending.size() - offset > chunk;
            if (!chunkAtHand && (!inFlight || part.size() + chunk + kPieceOverhead < partSize)) {
                std::optional<QByteArray> slice = co_await bytes->next();
                if (!slice)
                    break;
                if (offset > 0) {
                    pending.remove(0, offset);
                    offset = 0;
                }
                pending.append(*slice);
                continue;
            }
            const PieceInFlight previous = std::exchange(inFlight, std::nullopt);
            if (chunkAtHand) {
                inFlight = m_crypto.sealChunk(stream, aad, viewOf(pending, offset, chunk));
                offset += chunk;
            }
            if (previous)
                co_await take(*previous, chunk);
        }
        const qsizetype lastBytes = pending.size() - offset;
        const PieceInFlight previous =
            std::exchange(inFlight, m_crypto.sealFinal(stream, aad, viewOf(pending, offset, lastBytes)));
        pending = QByteArray();
        if (previous)
            co_await take(*previous, chunk);
        part += co_await *inFlight;
        inFlight.reset();
        // The core's stream handles go as soon as the last piece is sealed.
        stream = StreamSealHandle();
        if (part.size() >= partSize)
            co_await sendPart(*m_transport, uploadId, std::exchange(part, QByteArray()));
        report(lastBytes);
        if (!part.isEmpty())
            co_await sendPart(*m_transport, uploadId, std::exchange(part, QByteArray()));
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        co_await settle(inFlight);
        std::rethrow_exception(failure);
    }

    QString stored;
    try {
        stored = co_await m_transport->completeUpload(uploadId);
    } catch (...) {
        rethrowWithQuota();
    }
    // Every piece is bound to the id it was sealed under: a reference to any
    // other id could never be opened.
    if (stored != id)
        throw AssetsTransportException(
            QStringLiteral("completeUpload answered the asset id \"%1\", not %2 that the attachment is sealed under")
                .arg(stored, id));
    co_return AttachmentRef{stored, fileName, sent, mimeType};
}

QCoro::Task<QByteArray> AttachmentPipeline::download(AttachmentRef ref)
{
    const auto keepAlive = shared_from_this();
    if (m_disposed)
        throw VaultLockedException();
    QByteArray plaintext;
    try {
        QCoro::Task<QByteArray> opening = openDownload(std::move(ref));
        plaintext = co_await std::move(opening);
    } catch (...) {
        // A transfer the end of the session cut short is refused as locked.
        if (m_disposed)
            throw VaultLockedException();
        throw;
    }
    if (m_disposed) {
        wipeBytes(plaintext);
        throw VaultLockedException();
    }
    co_return plaintext;
}

QCoro::Task<QByteArray> AttachmentPipeline::openDownload(AttachmentRef ref)
{
    const UploadSettings settings = co_await m_transport->fetchSettings();
    const std::int64_t chunk = usableChunkSize(settings);

    const QList<AssetDescriptor> listed = co_await m_transport->list(kAttachmentDirectory);
    const AssetDescriptor* descriptor = nullptr;
    for (const AssetDescriptor& candidate : listed) {
        if (candidate.id == ref.id) {
            descriptor = &candidate;
            break;
        }
    }
    if (!descriptor)
        throw integrityFailure("no descriptor for the requested attachment asset");
    if (descriptor->metadata.isEmpty())
        throw integrityFailure("descriptor carries no nonce prefix (metadata)");

    const QByteArray body = co_await m_transport->download(ref.id);
    const std::int64_t pieces = sealedPieceCount(ref.sizeBytes, chunk);
    // Compared without overflow: the pieces' overhead cannot exceed the body.
    if (pieces > body.size() / kPieceOverhead || body.size() - kPieceOverhead * pieces != ref.sizeBytes)
        throw integrityFailure("ciphertext length does not match the chunk framing");

    QByteArray plaintext;
    plaintext.reserve(qsizetype(ref.sizeBytes));
    // Each piece goes to the core as a view into the body, which outlives every
    // call; the next piece is dispatched before the one in flight is awaited.
    std::shared_ptr<StreamItemOpenerImpl> opener;
    PieceInFlight inFlight;
    std::exception_ptr failure;
    try {
        opener = co_await m_crypto.beginOpenStream(descriptor->metadata, *m_keys, descriptor->key);
        const QByteArray aad = assetAad(ref.id);
        const qsizetype sealedPiece = qsizetype(chunk + kPieceOverhead);
        qsizetype offset = 0;
        for (std::int64_t i = 0; i < pieces; ++i, offset += sealedPiece) {
            PieceInFlight previous = std::exchange(inFlight, std::nullopt);
            inFlight = i + 1 < pieces ? m_crypto.openChunk(*opener, aad, viewOf(body, offset, sealedPiece))
                                      : m_crypto.openFinal(*opener, aad, viewOf(body, offset, body.size() - offset));
            if (previous)
                plaintext += co_await *previous;
        }
        const PieceInFlight lastPiece = std::exchange(inFlight, std::nullopt);
        plaintext += co_await *lastPiece;
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        co_await settle(inFlight);
        try {
            std::rethrow_exception(failure);
        } catch (const std::exception&) {
            throw integrityFailure("streaming decrypt failed (tampered, truncated, or wrong key)");
        }
    }
    if (plaintext.size() != ref.sizeBytes)
        throw integrityFailure("decrypted size does not match the attachment reference");
    co_return plaintext;
}

} // namespace tav
