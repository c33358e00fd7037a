#pragma once

#include <QCoroTask>
#include <QObject>
#include <QString>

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

// Holds the account profile: read from the store once, when made; from then
// on it changes only through save().
class AccountProfileController : public QObject {
    Q_OBJECT
public:
    explicit AccountProfileController(PreferenceStore& store, QObject* parent = nullptr);

    const AccountProfile& state() const { return m_state; }

    // Makes profile the state at once (changed() fires before the write
    // starts), then writes it; completes when the store has taken it. A
    // failed write throws to the caller and leaves the new state in force.
    QCoro::Task<void> save(AccountProfile profile);

Q_SIGNALS:
    void changed();

private:
    PreferenceStore& m_store;
    AccountProfile m_state;
};

} // namespace tav
