/*
 * Passes the vault's sealing and opening on to the bound core and converts payloads between JSON
 * objects and bytes. Sealing uses the owner's public keys, opening the secret ones. A stream
 * begins with beginSealStream or beginOpenStream, whose result the later piece calls need; the
 * last piece goes through the final call, those before it through the chunk call.
 */
#include "vaultdata/crypto/vault_crypto_service.h"

#include "bindings/core_vault.h"
#include "vaultdata/models.h"

#include <QJsonDocument>
#include <QJsonParseError>

namespace tav {

QByteArray assetAad(const QString& assetId) { return assetId.toUtf8(); }

QCoro::Task<SealedPayload> VaultCryptoService::sealItem(QByteArray aad, const OwnerKeyMaterial& keys,
                                                        QByteArray plaintext) const
{
    // The answer's wrapped key must be kept with the ciphertext: openItem needs both.
    SealedItem sealed = co_await bindings::vault::sealItem(*m_core, keys.x25519Pk, keys.mlkemPk, std::move(aad),
                                                           std::move(plaintext));
    co_return SealedPayload{std::move(sealed.wrappedKey), std::move(sealed.ciphertext)};
}

QCoro::Task<QByteArray> VaultCryptoService::openItem(QByteArray aad, QByteArray ciphertext,
                                                     const OwnerKeyMaterial& keys, QByteArray wrappedKey) const
{
    // The core takes the byte arrays in another order than this method does. They share one type,
    // so a swap would still compile.
    co_return co_await bindings::vault::openItem(*m_core, keys.x25519Sk(), keys.mlkemSk(), std::move(wrappedKey),
                                                 std::move(aad), std::move(ciphertext));
}

QCoro::Task<StreamSealHandle> VaultCryptoService::beginSealStream(const OwnerKeyMaterial& keys) const
{
    StreamSealHandle handle;
    handle.sealer = co_await bindings::vault::beginSealStream(*m_core, keys.x25519Pk, keys.mlkemPk);
    // Copied into the handle at once because upload() records both in the asset's descriptor
    // before it seals the first piece; download() reads them back from there to open the stream.
    handle.wrappedKey = handle.sealer->wrappedKey();
    handle.noncePrefix = handle.sealer->noncePrefix();
    co_return handle;
}

QCoro::Task<QByteArray> VaultCryptoService::sealChunk(const StreamSealHandle& handle, QByteArray aad,
                                                      QByteArray chunk) const
{
    co_return co_await handle.sealer->sealChunk(std::move(aad), std::move(chunk));
}

QCoro::Task<QByteArray> VaultCryptoService::sealFinal(const StreamSealHandle& handle, QByteArray aad,
                                                      QByteArray last) const
{
    // The last piece may be empty or a full chunk: upload() seals an empty file with this call
    // alone, and a file of exactly two chunks with one sealChunk and then a full chunk here.
    co_return co_await handle.sealer->sealFinal(std::move(aad), std::move(last));
}

QCoro::Task<std::shared_ptr<StreamItemOpenerImpl>>
VaultCryptoService::beginOpenStream(QByteArray noncePrefix, const OwnerKeyMaterial& keys, QByteArray wrappedKey) const
{
    co_return co_await bindings::vault::beginOpenStream(*m_core, keys.x25519Sk(), keys.mlkemSk(),
                                                        std::move(wrappedKey), std::move(noncePrefix));
}

QCoro::Task<QByteArray> VaultCryptoService::openChunk(const StreamItemOpenerImpl& opener, QByteArray aad,
                                                      QByteArray sealed) const
{
    co_return co_await opener.openChunk(std::move(aad), std::move(sealed));
}

QCoro::Task<QByteArray> VaultCryptoService::openFinal(const StreamItemOpenerImpl& opener, QByteArray aad,
                                                      QByteArray sealed) const
{
    // The caller picks this call by the piece's position, not its length, since a last piece can
    // be as long as the others.
    co_return co_await opener.openFinal(std::move(aad), std::move(sealed));
}

QByteArray VaultCryptoService::encodePayload(const QJsonObject& map)
{
    // QJsonObject keeps its members sorted by key, so the order in which they were inserted does
    // not change the bytes.
    return QJsonDocument(map).toJson(QJsonDocument::Compact);
}

QJsonObject VaultCryptoService::decodePayload(const QByteArray& bytes)
{
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError)
        throw EntryPayloadException(QStringLiteral("payload is not JSON: ") + error.errorString());
    // An array such as [1] parses without error, and object() would then give an empty object,
    // hiding the wrong shape.
    if (!document.isObject())
        throw EntryPayloadException(QStringLiteral("payload is not a JSON object"));
    return document.object();
}

} // namespace tav
