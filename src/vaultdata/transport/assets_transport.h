#pragma once

#include "core/hex.h"
#include "core/tav_exception.h"

#include <QByteArray>
#include <QCoroTask>
#include <QList>
#include <QString>

#include <cstdint>
#include <optional>

namespace tav {

// The directory of an asset that lies in none.
inline const QString kRootAssetParent = QStringLiteral("00000000-0000-0000-0000-000000000000");

// The description of one asset on the assets service.
struct AssetDescriptor {
    QString id;      // a version-4 UUID
    QByteArray key;  // the wrapped key that opens the body
    QString keyPub;  // "0x" and the lower-case hexadecimal of the owner's X25519 public key
    QString owner;   // the owner's user id as the session holds it
    QString type = QStringLiteral("FILE");
    QString parent = kRootAssetParent;
    bool restrictedPostDeath = false;
    bool destroyOnDeath = false;
    QString usage = QStringLiteral("INHERITANCE");
    QByteArray metadata; // an attachment stream's nonce prefix; empty for entries
    std::int64_t size = 0; // plaintext size in bytes

    friend bool operator==(const AssetDescriptor&, const AssetDescriptor&) = default;
};

// The service's upload settings.
struct UploadSettings {
    std::int64_t chunkSize = 0;
    std::int64_t partSize = 0;
};

// Reads a byte string leniently: an optional leading "0x", two hexadecimal
// digits per byte in either case, a last odd digit ignored; throws
// AssetsDecodeException for a pair that is not hexadecimal.
QByteArray bytesFromLenientHex(QStringView text);

// The sent form: a JSON object with the keys "id", "key", "key_pub", "owner",
// "type", "parent", "restricted_post_death", "destroy_on_death", "usage",
// "metadata", "size" in this order, compact.
QByteArray encodeAssetDescriptor(const AssetDescriptor& descriptor);
// The read form of one JSON object: "id", "owner", "key_pub" and "key" must be
// strings; the rest may be missing or null and take the defaults; "size" is
// any JSON number, truncated. Throws AssetsDecodeException otherwise.
AssetDescriptor decodeAssetDescriptor(const QByteArray& jsonObject);
// A listing: a JSON array of descriptors in the read form.
QList<AssetDescriptor> decodeAssetListing(const QByteArray& json);
// The settings object: "chunk_size" and "part_size", numbers truncated.
UploadSettings decodeUploadSettings(const QByteArray& json);

// No bearer token: the vault is locked or its session expired. Nothing was sent.
class AssetsAuthRequiredException : public TavException {
public:
    AssetsAuthRequiredException()
        : TavException(QStringLiteral("AssetsAuthRequiredException"),
                       QStringLiteral("no session token — the vault is locked/unauthenticated"))
    {
    }
};

// The service answered with a status outside 200-299 (or without the upload id).
class AssetsTransportException : public TavException {
public:
    explicit AssetsTransportException(const QString& message, std::optional<int> statusCode = std::nullopt)
        : TavException(QStringLiteral("AssetsTransportException"), message), m_statusCode(statusCode)
    {
    }
    const std::optional<int>& statusCode() const { return m_statusCode; }
    // 413, 507, or a message that holds "InsufficientStorage".
    bool isQuotaExceeded() const;

private:
    std::optional<int> m_statusCode;
};

// An answer that is not of the expected shape.
using AssetsDecodeException = NamedException<"AssetsDecodeException">;

// The application's only client of the assets service. Every operation asks
// for the session's bearer token first and fails with
// AssetsAuthRequiredException, sending nothing, when there is none.
class AssetsTransport {
public:
    virtual ~AssetsTransport() = default;

    virtual QCoro::Task<QList<AssetDescriptor>> list(QString parentId) = 0;
    virtual QCoro::Task<QByteArray> download(QString assetId) = 0;
    // The upload id.
    virtual QCoro::Task<std::int64_t> startUpload(AssetDescriptor descriptor) = 0;
    virtual QCoro::Task<void> uploadChunk(std::int64_t uploadId, QByteArray bytes) = 0;
    // The asset id the service stored the body under.
    virtual QCoro::Task<QString> completeUpload(std::int64_t uploadId) = 0;
    virtual QCoro::Task<void> remove(QString assetId) = 0;
    virtual QCoro::Task<UploadSettings> fetchSettings() = 0;
};

} // namespace tav
