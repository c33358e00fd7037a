/*
 * Reads the stored sign-up profile by unsealing it with the session's secret keys and parsing the
 * resulting JSON. What is missing, locked or cannot be opened ends as the empty profile, so a
 * caller of read() cannot tell these cases apart.
 */
#include "features/onboarding/signup_profile_store.h"

#include "core/tav_exception.h"
#include "features/onboarding/onboarding_store.h"
#include "session/pii_envelope.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QStringDecoder>

namespace tav {

namespace {

std::optional<QString> textMember(const QJsonObject& object, const QString& key)
{
    const QJsonValue value = object.value(key);
    // Absent and null both give no value, but an empty text is a value: "name": "" yields a
    // present, empty name, and isEmpty() is then false.
    if (value.isUndefined() || value.isNull())
        return std::nullopt;
    if (!value.isString())
        throw FormatException(QStringLiteral("the profile's \"%1\" is not a text").arg(key));
    return value.toString();
}

} // namespace

SignupProfile parseSignupProfile(const QByteArray& plaintext)
{
    // Strict UTF-8 first: the JSON reader would replace a malformed sequence.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    utf8.decode(plaintext);
    if (utf8.hasError())
        throw FormatException(QStringLiteral("the profile is not UTF-8"));
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(plaintext, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        throw FormatException(QStringLiteral("the profile is not a JSON object"));
    const QJsonObject object = document.object();
    return SignupProfile{textMember(object, QStringLiteral("name")), textMember(object, QStringLiteral("email"))};
}

QCoro::Task<SignupProfile> EncryptedSignupProfileStore::read()
{
    // Both getters run before anything is caught: a value that is not base64
    // fails the read.
    const std::optional<QByteArray> sealed = m_store.sealedProfile();
    const std::optional<QByteArray> ownerKey = m_store.ed25519Pub();
    if (!sealed || !ownerKey)
        co_return SignupProfile{};
    const auto* open = std::get_if<VaultSessionUnlocked>(&m_session);
    if (!open || !open->keys)
        co_return SignupProfile{};
    // Both are declared outside the try so that they outlive it: the plaintext has to be wiped
    // also when parsing throws, and a profile never assigned marks the failure.
    QByteArray plaintext;
    std::optional<SignupProfile> profile;
    try {
        const SealedPii envelope = decodePiiEnvelope(*sealed);
        plaintext = co_await m_openItem(open->keys->x25519Sk(), open->keys->mlkemSk(), envelope.wrappedKey,
                                        localProfileAad(*ownerKey), envelope.ciphertext);
        profile = parseSignupProfile(plaintext);
    } catch (const std::exception&) {
        // Not sealed to these keys, damaged, or not a profile: the empty one.
    }
    // Success and a caught failure both pass here; returning from inside the try would leave the
    // plaintext unwiped.
    wipeBytes(plaintext);
    co_return profile.value_or(SignupProfile{});
}

} // namespace tav
