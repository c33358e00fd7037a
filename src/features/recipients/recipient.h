#pragma once

#include "core/tav_exception.h"
#include "session/pii_envelope.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QDate>
#include <QString>

#include <cstdint>

namespace tav {

// What the owner enters for a new recipient. `role` is empty or one of the
// recipients form's roles; `preferredLanguage` one of its language words or
// empty.
struct RecipientProfile {
    QString name;
    QString email;
    QString relationship;
    QString phone;
    QString preferredLanguage;
    QString role;
    QString notes;
    bool consentReceived = false;
    QString consentDate;
    QString jurisdictionNotes;
    bool localCounselConfirmationRequired = false;

    // The sealed form: compact JSON of one object, its keys in a fixed order
    // ("v" 2, "name", "relationship", "email", "phone", "preferredLanguage",
    // "role", "notes", "consentReceived", "consentDate", "jurisdictionNotes",
    // "localCounselConfirmationRequired"), the texts trimmed (not the role nor
    // the language), the optional ones left out when empty, an empty language
    // written as "English". With consent received and no date, the consent
    // date is `today`. `email` is the already trimmed address.
    QByteArray toEnvelopeJson(const QString& email, QDate today) const;
};

// The local date of the day as the sealed profile writes it: YYYY-MM-DD.
QString recipientDateIso(QDate day);

// pending: not registered yet; accepted: the recipient took the invitation;
// revoked: marked by the recipients page, never read from the service.
enum class RecipientStatus { pending, accepted, revoked };

// One designation as the pages see it, opened from its sealed profile.
struct Recipient {
    std::int64_t id = 0;
    QString name;
    QString email;
    QString relationship;
    RecipientStatus status = RecipientStatus::pending;
    QString phone;
    QString preferredLanguage = QStringLiteral("English");
    QString role;
    QString notes;
    bool consentReceived = false;
    QString consentDate;
    QString jurisdictionNotes;
    bool localCounselConfirmationRequired = false;
    bool decrypted = false; // false for the placeholder of a profile that did not open

    // An opened profile, the UTF-8 JSON text of one object: the text keys
    // read as optional texts, the two flags true only when JSON true, other
    // keys ignored. Bytes that are not such an object, or a text key holding
    // anything but a text or null, throw FormatException.
    static Recipient fromEnvelopeJson(QByteArrayView json, std::int64_t id, RecipientStatus status);
    // What stands for a record whose profile does not open: only its id and
    // status, every text empty but the language "English".
    static Recipient placeholder(std::int64_t id, RecipientStatus status);

    friend bool operator==(const Recipient&, const Recipient&) = default;
};

// A record with an inheritor id (an empty one too) is accepted, else pending.
RecipientStatus recipientStatusOf(bool hasInheritorId);

// The associated data of a recipient's sealed address, and of a sealed
// profile of version 1: the label, then the owner's 32 key bytes.
namespace RecipientLabels {
inline constexpr char pii[] = "testavia.recipient-pii.v1";
inline constexpr char email[] = "testavia.recipient-email.v1";
inline constexpr char profile[] = "testavia.recipient-pii.v2";
} // namespace RecipientLabels
QByteArray recipientPiiAad(QByteArrayView ownerKey);
QByteArray recipientEmailAad(QByteArrayView ownerKey);

// A recipient's sealed profile, as a designation's "pii_data" carries it.
// Both versions have the personal-data envelope's layout (the version byte;
// the wrapped key's length, 4 bytes big-endian; the wrapped key; the
// ciphertext of the profile's JSON) and differ in what the seal is bound to:
//
// - version 1 (0x01), written by earlier builds and still read: the owner
//   alone (recipientPiiAad). Such a profile opens on any designation of its
//   owner; the owner's next save of the recipient replaces the designation
//   with one whose profile is of version 2.
// - version 2 (0x02), written now: the owner and the designation. The
//   associated data is RecipientLabels::profile, the owner's 32 key bytes,
//   then the 32 bytes of SHA-256 over the designation's sealed address (the
//   record's "email" bytes) (recipientProfileAad). The address is sealed
//   afresh for every designation, so the profile opens only beside the
//   sealed address it was added with: copied onto another designation, it
//   does not open.
struct SealedRecipientProfile {
    int version = 2;
    SealedPii sealed;

    friend bool operator==(const SealedRecipientProfile&, const SealedRecipientProfile&) = default;
};
inline constexpr int recipientProfileVersion = 2; // the version written
QByteArray encodeRecipientProfile(const SealedPii& sealed);
// Reads either version; any other bytes throw FormatException.
SealedRecipientProfile decodeRecipientProfile(QByteArrayView bytes);
QByteArray recipientProfileAad(QByteArrayView ownerKey, QByteArrayView sealedEmail);
// The associated data a profile of `version` opens with on a designation
// carrying `sealedEmail`.
QByteArray recipientProfileAadOf(int version, QByteArrayView ownerKey, QByteArrayView sealedEmail);

// The hash the service keeps for an address, to find a second designation of
// the same person: SHA-256 of the trimmed, lower-cased address's UTF-8 bytes,
// as 64 lower-case hexadecimal digits. Letter case does not tell addresses
// apart. An address that is empty once trimmed has the empty hash.
QString recipientEmailHash(const QString& email);

// Refused by add: the service already holds a designation with the same
// address hash.
class DuplicateRecipientException : public TavException {
public:
    DuplicateRecipientException()
        : TavException(QStringLiteral("DuplicateRecipientException"), QString(), "DuplicateRecipientException")
    {
    }
};

// An edit whose new designation was added but whose previous one could not be
// revoked: both stand on the service until the owner revokes the old one.
class RecipientReplacePartialException : public TavException {
public:
    RecipientReplacePartialException(std::int64_t newId, const QString& cause)
        : TavException(QStringLiteral("RecipientReplacePartialException"), cause), m_newId(newId)
    {
    }
    std::int64_t newId() const { return m_newId; }

private:
    std::int64_t m_newId;
};

// Raised by an e-mail hash function that cannot run; add passes it on before
// anything is sealed or sent.
class EmailHashUnavailableException : public TavException {
public:
    explicit EmailHashUnavailableException(const QString& message)
        : TavException(QStringLiteral("EmailHashUnavailableException"), message)
    {
    }
};

} // namespace tav
