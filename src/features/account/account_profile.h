#pragma once

#include "prefs/sealed_value.h"

#include <QCoroTask>
#include <QObject>
#include <QString>

#include <memory>
#include <optional>

namespace tav {

class PreferenceStore;

// The preference key of the account profile.
inline const QString accountProfileKey = QStringLiteral("testavia.profile.v1");

// What the owner says about themselves in the account settings. Every field
// is a text, "" when not given; nothing is trimmed on the way in or out.
struct AccountProfile {
    QString firstName;
    QString lastName;
    QString phone;
    QString locale;
    QString timezone;
    QString avatarUrl;

    // The non-blank names, untrimmed, joined by one space, the whole trimmed.
    QString fullName() const;
    // All six fields have length 0 (a field of spaces counts as given).
    bool isEmpty() const;

    friend bool operator==(const AccountProfile&, const AccountProfile&) = default;
};

// The stored form: one compact JSON object with the six members in the order
// firstName, lastName, phone, locale, timezone, avatarUrl.
QString encodeAccountProfile(const AccountProfile& profile);
// The profile of a stored text: absent and null members read as "", other
// members are ignored; a text that is not a JSON object, or a member of the
// six that is neither a text nor null, gives the empty profile.
AccountProfile decodeAccountProfile(const QString& stored);

// The profile of a stored text, or none when this version does not read it.
std::optional<AccountProfile> readAccountProfile(const QString& stored);

// Holds the account profile. It holds personal data (names, phone) and the
// onboarding screens read it before anyone signs in, so it is stored sealed
// with the device's key (a sealed value, prefs/sealed_value.h). Read once,
// when made: a sealed profile is opened at once with a sealer that answers at
// once, else a moment later, with changed(); a profile an earlier build stored
// in the clear is taken and rewritten sealed at once. A stored value this
// version does not read (damaged, of another form, sealed with another key)
// stays as it is: the state is the empty profile and save() refuses to write
// over it. From then on it changes only through save().
//
// The profile names the owner it is written for (its "owner" member, the tag
// of the device owner's key, session/device_owner.h). One naming another owner
// is left as it is, not shown, and save() refuses to write over it; one naming
// none (an earlier build's) is shown and is taken by the device's owner at
// their first unlock (ownerUnlocked), once. When another owner's vault becomes
// the device's vault the profile is read again, and a write of the previous
// owner's on its way is not made.
class AccountProfileController : public QObject {
    Q_OBJECT
public:
    AccountProfileController(PreferenceStore& store, std::shared_ptr<ValueSealer> sealer, QObject* parent = nullptr);

    const AccountProfile& state() const { return m_state; }

    // Makes profile the state at once (changed() fires before the write
    // starts), then seals and writes it; completes when the store has taken
    // it (or a later save, which then carries the later state). A failed
    // write throws to the caller and leaves the new state in force; while the
    // stored value is one this version does not read, it throws
    // PreferenceWriteException at once and changes nothing.
    QCoro::Task<void> save(AccountProfile profile);

    // The owner of the device's vault signed in (the tag of their key).
    void ownerUnlocked(const QString& ownerTag);

Q_SIGNALS:
    void changed();

private:
    void load();
    void adoptEarlier();
    QCoro::Task<void> open(QString stored, unsigned generation);
    QCoro::Task<void> write(QString text);

    PreferenceStore& m_store;
    std::shared_ptr<ValueSealer> m_sealer;
    AccountProfile m_state;
    bool m_kept = false;
    unsigned m_generation = 0;
    std::optional<QString> m_deviceOwner;
    std::optional<QString> m_unlockedOwner;
    bool m_earlier = false;
};

} // namespace tav
