#pragma once

#include "vaultdata/transport/assets_transport.h"

#include <functional>
#include <memory>

namespace tav {

class SecureHttpClient;

// The assets service over the HTTPS-only client. The base address is the
// service's address with the path "/api/v1"; the token getter asks the vault
// session each time.
class HttpAssetsTransport final : public AssetsTransport {
public:
    using TokenGetter = std::function<QCoro::Task<std::optional<QString>>()>;

    HttpAssetsTransport(QString baseUrl, TokenGetter token, std::unique_ptr<SecureHttpClient> client);
    ~HttpAssetsTransport() override;

    QCoro::Task<QList<AssetDescriptor>> list(QString parentId) override;
    QCoro::Task<QByteArray> download(QString assetId) override;
    QCoro::Task<std::int64_t> startUpload(AssetDescriptor descriptor) override;
    QCoro::Task<void> uploadChunk(std::int64_t uploadId, QByteArray bytes) override;
    QCoro::Task<QString> completeUpload(std::int64_t uploadId) override;
    QCoro::Task<void> remove(QString assetId) override;
    QCoro::Task<UploadSettings> fetchSettings() override;

private:
    QString m_baseUrl;
    TokenGetter m_token;
    std::unique_ptr<SecureHttpClient> m_client;
};

} // namespace tav
