#include "platform/keystore/keystore.h"

#include "core/tav_exception.h"

namespace tav {

QString keystoreTierName(KeystoreTier tier)
{
    switch (tier) {
    case KeystoreTier::tpm: return QStringLiteral("tpm");
    case KeystoreTier::secureEnclave: return QStringLiteral("secureEnclave");
    case KeystoreTier::strongBox: return QStringLiteral("strongBox");
    case KeystoreTier::trustedEnvironment: return QStringLiteral("trustedEnvironment");
    case KeystoreTier::platformKeychain: return QStringLiteral("platformKeychain");
    case KeystoreTier::passphraseFallback: break;
    }
    return QStringLiteral("passphraseFallback");
}

QString toString(KeystoreTier tier) { return QStringLiteral("KeystoreTier.") + keystoreTierName(tier); }

bool isHardwareTier(KeystoreTier tier) { return int(tier) < int(KeystoreTier::passphraseFallback); }

QCoro::Task<QByteArray> PassphraseFallbackKeystore::getOrCreateKek(const QString&) const
{
    // Not a coroutine: the refusal reaches the caller before any task exists.
    throw StateError(QStringLiteral("PassphraseFallbackKeystore has no device KEK — wrap via the Argon2id passphrase "
                                    "path (OnboardingApi.wrapAtRest), not getOrCreateKek()."));
}

std::shared_ptr<HardwareKeystore> resolveKeystore()
{
    // The host's flags are read, but no hardware keystore is wired to them yet.
    [[maybe_unused]] const KeystoreHostInfo host = KeystoreHostInfo::current();
    return std::make_shared<PassphraseFallbackKeystore>();
}

} // namespace tav
