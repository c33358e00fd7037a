#pragma once

#include "platform/preference_store.h"

#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>

namespace tav {

// Whose the documents the device keeps for an owner are. They are sealed with
// the device's key (they are read before anyone signs in), so the seal does not
// tell owners apart: each names its owner by tag, and only the documents of the
// owner whose vault is the device's vault are read and written. When another
// owner's vault becomes the device's vault, the previous owner's documents are
// set aside whole, still sealed, under keys that name their owner, and come
// back when that owner's vault returns to the device.

// The preference key of the device vault's Ed25519 public key (base64), written
// when a vault is set up or restored on this device; readable while locked.
inline const QString deviceVaultSigningKeyPref = QStringLiteral("tav.onboarding.ed25519Pub");

// An owner's tag: "o" and the first 16 bytes, in lower-case hexadecimal, of
// SHA-256 over "testavia.owner-tag.v1" and the raw Ed25519 public key. It
// names the owner without the key and never from the e-mail.
QString ownerTag(QByteArrayView ed25519Pub);
// The tag of a session's user id (the public key in hexadecimal); none when
// the id is not the hexadecimal of 32 bytes.
std::optional<QString> ownerTagOfUserId(const QString& userId);
// The tag of the device vault's owner; none while no vault is on the device
// or when its stored key does not read.
std::optional<QString> deviceOwnerTag(const PreferenceStore& store);

// A stored document that is a JSON object names its owner in its member
// "owner". The document without that member, and the owner it names: none
// when it names none; "" (no owner's tag) when the member is not text. A text
// that is not a JSON object is returned as it is, naming none.
struct OwnedText {
    std::optional<QString> owner;
    QString text;
};
inline const char ownerMember[] = "owner";
OwnedText splitOwner(const QString& text);
// The document naming tag as its owner, the member first and any earlier
// "owner" dropped; a text that is not a JSON object is returned as it is.
QString withOwner(const QString& text, const QString& tag);

// How a stored document stands to the device's owner.
enum class Ownership {
    ours,    // it names the device's owner
    earlier, // it names no owner: an earlier build's, the device owner's, taken
             // by them at their first unlock
    foreign, // it names another owner, or any owner while no vault is on the
             // device: left as it is and never shown
};
Ownership ownershipOf(const std::optional<QString>& documentOwner, const std::optional<QString>& deviceOwner);

// Whether a preference key holds a document kept for the device's owner: the
// customer-surface document, the account profile and the business wizards'
// drafts (not the copies kept aside of unreadable ones), and the delivery
// settings and the beneficiaries' assignments, which are sealed to the
// owner's own keys and so name no owner inside.
bool isPerOwnerKey(const QString& key);
// Where an owner's document of key waits while another owner's vault is the
// device's vault: "testavia.owner." + tag + "/" + key.
QString setAsideKey(const QString& tag, const QString& key);
bool isSetAsideKey(const QString& key);

// Values to set and keys to remove in one write.
struct PreferenceChange {
    QList<std::pair<QString, PreferenceStore::Value>> values;
    QStringList removed;
};
// What hands the device from the previous owner's vault (none: no vault was
// here) to next's: every per-owner document moves, byte for byte, to its
// set-aside key under previous (never over a value already there: a suffix
// "-2", "-3"… is added), and next's set-aside documents move back to their
// keys. Nothing when previous is next. Without a previous owner the documents
// stay where they are (what was done on this device before any vault, as on
// the beneficiary's side, stays with it).
PreferenceChange deviceHandover(const PreferenceStore& store, const std::optional<QString>& previous,
                                const QString& next);

} // namespace tav
