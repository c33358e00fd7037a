#pragma once

#include "core/tav_exception.h"
#include "session/owner_key_material.h"
#include "vaultdata/attachments/byte_source.h"
#include "vaultdata/crypto/vault_crypto_service.h"
#include "vaultdata/models.h"
#include "vaultdata/transport/assets_transport.h"

#include <QByteArray>
#include <QCoroTask>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace tav {

// The directory every attachment lies in, whatever its entry's section.
inline const QString kAttachmentDirectory = QStringLiteral("00000000-0000-4000-8000-000000000100");

// The service refused an upload for lack of storage; the message is the
// service's refusal.
using AttachmentQuotaException = NamedException<"AttachmentQuotaException">;

// A stored attachment that is missing, malformed, tampered with or of the
// wrong size.
using AttachmentIntegrityException = NamedException<"AttachmentIntegrityException">;

// The number of sealed pieces of a stream of `size` plaintext bytes cut into
// pieces of `chunkSize`: one at least, the last one holding 0 to chunkSize
// bytes. chunkSize must be at least 1.
std::int64_t sealedPieceCount(std::int64_t size, std::int64_t chunkSize);

// Seals the files the owner attaches to entries as a stream of pieces with the
// native core, uploads the sealed pieces to the assets service in parts, and
// downloads, checks and opens them again. The chunk and part sizes are the
// service's, read before every transfer. While uploading it holds no more than
// one chunk and one part besides the slice the source last gave, and the core
// one more chunk being sealed, whatever the file's size; a download holds the
// whole body and the whole plaintext.
//
// Transfers are independent: several may run at once, each with its own
// sealer or opener and upload. A running transfer keeps its pipeline alive.
class AttachmentPipeline : public std::enable_shared_from_this<AttachmentPipeline> {
public:
    using RandomBytes = std::function<QByteArray(int count)>;
    // Plaintext bytes sealed so far, and the size the caller announced.
    using Progress = std::function<void(std::int64_t sent, std::int64_t total)>;

    // `random` draws the attachments' ids; the system's secure source when empty.
    AttachmentPipeline(OwnerKeys keys, QString ownerId, std::shared_ptr<AssetsTransport> transport,
                       VaultCryptoService crypto, RandomBytes random = {});

    // Seals and uploads what `bytes` gives under a new id in the attachment
    // directory; `size` is the file's size as the caller knows it (the
    // descriptor's size). The reference counts the bytes actually read.
    // A quota refusal of the service is AttachmentQuotaException; every other
    // failure (of the transport, the core or the source) reaches the caller
    // unchanged. A chunk size below 1 byte is refused before anything is
    // uploaded, and so is a completion that names another asset than the one
    // sealed. What the service received before a failure stays there.
    QCoro::Task<AttachmentRef> upload(QString fileName, std::optional<QString> mimeType, Progress onProgress,
                                      std::unique_ptr<ByteSource> bytes, std::int64_t size);

    // The plaintext of an attachment. A missing, malformed, tampered or
    // wrongly sized attachment is AttachmentIntegrityException; transport
    // failures reach the caller unchanged.
    QCoro::Task<QByteArray> download(AttachmentRef ref);

    // The session is over: every download from then on, also one still
    // running, is refused with VaultLockedException.
    void dispose() { m_disposed = true; }
    bool disposed() const { return m_disposed; }

    const QString& ownerId() const { return m_ownerId; }

private:
    QCoro::Task<QByteArray> openDownload(AttachmentRef ref);

    OwnerKeys m_keys;
    bool m_disposed = false;
    QString m_ownerId;
    std::shared_ptr<AssetsTransport> m_transport;
    VaultCryptoService m_crypto;
    RandomBytes m_random;
};

} // namespace tav
