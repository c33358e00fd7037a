#pragma once

#include "bindings/core_handles.h"
#include "session/owner_key_material.h"

#include <QByteArray>
#include <QCoroTask>
#include <QJsonObject>
#include <QString>

#include <memory>

namespace tav {

class CoreLib;

// An item sealed to the owner: the item key wrapped to the owner's public keys,
// and the ciphertext.
struct SealedPayload {
    QByteArray wrappedKey;
    QByteArray ciphertext;
};

// A stream being sealed: the core's sealer and what the stream's descriptor
// records, read once when the stream begins.
struct StreamSealHandle {
    std::shared_ptr<StreamItemSealerImpl> sealer;
    QByteArray wrappedKey;
    QByteArray noncePrefix;
};

// The associated data of every seal and open of the vault: the UTF-8 bytes of
// the asset's id, so what was sealed under one id opens only under that id.
QByteArray assetAad(const QString& assetId);

// Seals and opens the vault's items and streams with the bound core. It holds
// no keys: they come with each call. Every core failure reaches the caller as
// CryptoError, unchanged.
class VaultCryptoService {
public:
    explicit VaultCryptoService(CoreLib& core) : m_core(&core) {}

    QCoro::Task<SealedPayload> sealItem(QByteArray aad, const OwnerKeyMaterial& keys, QByteArray plaintext) const;
    QCoro::Task<QByteArray> openItem(QByteArray aad, QByteArray ciphertext, const OwnerKeyMaterial& keys,
                                     QByteArray wrappedKey) const;

    QCoro::Task<StreamSealHandle> beginSealStream(const OwnerKeyMaterial& keys) const;
    QCoro::Task<QByteArray> sealChunk(const StreamSealHandle& handle, QByteArray aad, QByteArray chunk) const;
    QCoro::Task<QByteArray> sealFinal(const StreamSealHandle& handle, QByteArray aad, QByteArray last) const;
    QCoro::Task<std::shared_ptr<StreamItemOpenerImpl>> beginOpenStream(QByteArray noncePrefix,
                                                                       const OwnerKeyMaterial& keys,
                                                                       QByteArray wrappedKey) const;
    QCoro::Task<QByteArray> openChunk(const StreamItemOpenerImpl& opener, QByteArray aad, QByteArray sealed) const;
    QCoro::Task<QByteArray> openFinal(const StreamItemOpenerImpl& opener, QByteArray aad, QByteArray sealed) const;

    // The UTF-8 bytes of a JSON object's compact text.
    static QByteArray encodePayload(const QJsonObject& map);
    // The JSON object the bytes hold; throws EntryPayloadException for bytes
    // that are not UTF-8 JSON of an object.
    static QJsonObject decodePayload(const QByteArray& bytes);

private:
    CoreLib* m_core;
};

} // namespace tav
