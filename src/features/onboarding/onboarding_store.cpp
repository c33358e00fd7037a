/*
 * Keeps the onboarding record in the preference store, encoding bytes as base64 when writing and
 * decoding them when reading. persist() gathers the identity's values and those of a change of
 * owner into one write, while the sealed profile is written separately.
 */
#include "features/onboarding/onboarding_store.h"

#include "core/tav_exception.h"
#include "features/onboarding/onboarding_api.h"
#include "platform/preference_store.h"

namespace tav {

namespace {

// Base64 text is plain ASCII, so the Latin-1 conversion loses nothing.
QString base64(const QByteArray& bytes) { return QString::fromLatin1(bytes.toBase64()); }

} // namespace

bool OnboardingStore::isOnboarded() const
{
    return m_preferences.contains(OnboardingKeys::wrappedSecret) && m_preferences.contains(OnboardingKeys::ed25519Pub);
}

std::optional<QByteArray> OnboardingStore::bytes(const QString& key) const
{
    const std::optional<QString> stored = m_preferences.getString(key);
    if (!stored)
        return std::nullopt;
    return decodeStoredBase64(*stored);
}

std::optional<QByteArray> OnboardingStore::wrappedSecret() const { return bytes(OnboardingKeys::wrappedSecret); }
std::optional<QByteArray> OnboardingStore::ed25519Pub() const { return bytes(OnboardingKeys::ed25519Pub); }
std::optional<QByteArray> OnboardingStore::sealedProfile() const { return bytes(OnboardingKeys::sealedProfile); }

QCoro::Task<void> OnboardingStore::persist(DerivedIdentity identity, KeystoreTier tier, QByteArray wrappedSecret)
{
    // Built apart from the co_await: GCC cannot take an initializer list there.
    QList<std::pair<QString, PreferenceStore::Value>> values;
    values.append({OnboardingKeys::wrappedSecret, base64(wrappedSecret)});
    values.append({OnboardingKeys::ed25519Pub, base64(identity.ed25519Pub)});
    values.append({OnboardingKeys::x25519Pub, base64(identity.x25519Pub)});
    values.append({OnboardingKeys::mlkemPub, base64(identity.mlkemPub)});
    values.append({OnboardingKeys::atRestTier, keystoreTierName(tier)});
    // Worked out before the write, while the preferences still name the previous owner; afterwards
    // both tags would come from the new key.
    PreferenceChange handover =
        deviceHandover(m_preferences, deviceOwnerTag(m_preferences), ownerTag(identity.ed25519Pub));
    values.append(handover.values);
    // One call for everything: with a second write, a failure in between could leave the new keys
    // beside the previous owner's documents.
    co_await m_preferences.setValues(std::move(values), std::move(handover.removed));
}

QCoro::Task<void> OnboardingStore::persistSealedProfile(QByteArray envelope)
{
    co_await m_preferences.setString(OnboardingKeys::sealedProfile, base64(envelope));
}

} // namespace tav
