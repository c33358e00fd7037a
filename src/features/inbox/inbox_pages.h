#pragma once

#include "features/inbox/notification_choices.h"
#include "surface/demo_surface.h"

#include <QObject>
#include <QStringList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <array>
#include <cstdint>
#include <optional>

class QQmlEngine;
class QJSEngine;

namespace tav {

class Clock;
class DemoSurfaceController;
class InboxProviders;
class PreferenceStore;

// --- Invitation acceptance -------------------------------------------------

// The first invitation whose token equals token exactly. The empty token
// matches nothing, also an invitation stored without a token.
std::optional<DemoRecord<DemoRecipientInvitation>> invitationByToken(const DemoSurfaceState& state,
                                                                     const QString& token);

enum class InviteView { Invalid, Ready, SignUp };

// No invitation, "revoked" or "expired": invalid; "registered": ready; any
// other status: the sign-up form, unless expires_at reads as a time before
// nowMicros, which makes it invalid too. An empty or unreadable expires_at
// never expires an invitation.
InviteView inviteViewFor(const std::optional<DemoRecipientInvitation>& invitation, std::int64_t nowMicros);

// Error codes of the sign-up form, "" for none: "required", "tooShort",
// "mismatch". The first matching rule of each field wins.
struct SignUpErrors {
    QString name;
    QString password;
    QString confirmation;
    bool any() const { return !name.isEmpty() || !password.isEmpty() || !confirmation.isEmpty(); }
};
SignUpErrors signUpErrors(const QString& name, const QString& password, const QString& confirmation);

// --- Profile and security ---------------------------------------------------

extern const QString twoFactorPrefKey;
extern const QString notificationsPrefKey;

// On only for exactly "1".
bool twoFactorFromStored(const std::optional<QString>& stored);

// Lengths in UTF-16 code units; nothing trimmed.
bool passwordChangeOk(const QString& current, const QString& next, const QString& repeat);

// What a contact save writes for a recipient and which fields it changes.
struct ContactSave {
    QString name;
    std::optional<QString> email;
    std::optional<QString> phone;
    QStringList changed;
};
ContactSave contactSaveFor(const DemoRecipient& recipient, const QString& nameInput, const QString& emailInput,
                           const QString& phoneInput);

// The two beneficiary pages' view of the store and of their two preferences.
// Nothing here keeps a typed name or password.
class InboxPagesQml : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(InboxPages)
    QML_SINGLETON
    // {id, name, email, phone} of the recipient whose inbox is open, or an empty map.
    Q_PROPERTY(QVariantMap viewer READ viewer NOTIFY viewerChanged)
public:
    // Not default-constructible on purpose: Qt 6.4 would then build its own
    // instance for QML instead of calling create().
    InboxPagesQml(DemoSurfaceController& store, InboxProviders& providers, PreferenceStore& prefs, Clock& clock,
                  QObject* parent = nullptr);
    static InboxPagesQml* create(QQmlEngine* engine, QJSEngine*);

    QVariantMap viewer() const;

    // {view: "invalid" | "ready" | "signUp", recipientId, recipientEmail,
    // message (the personal message in the language of localeCode, "" for none)}.
    Q_INVOKABLE QVariantMap invitation(const QString& token, const QString& localeCode) const;
    // {name, password, confirmation}, each an error code or "".
    Q_INVOKABLE QVariantMap signUpErrors(const QString& name, const QString& password,
                                         const QString& confirmation) const;
    Q_INVOKABLE void registerRecipient(const QString& recipientId);
    // Whether the language of a locale code is laid out right to left.
    Q_INVOKABLE bool isRtl(const QString& localeCode) const;

    Q_INVOKABLE bool storedTwoFactor() const;
    // [newDelivery, ownerActivity, productUpdates].
    Q_INVOKABLE QVariantList storedNotifications() const;
    Q_INVOKABLE void writeTwoFactor(bool on);
    // Keeps the members of the stored object that are not choices of this
    // version; a stored text that is not a JSON object is left as it is (one
    // "[inbox]" line, nothing written).
    Q_INVOKABLE void writeNotifications(bool newDelivery, bool ownerActivity, bool productUpdates);
    Q_INVOKABLE bool passwordOk(const QString& current, const QString& next, const QString& repeat) const;
    // Saves the viewer's contact details; returns the changed field names.
    Q_INVOKABLE QStringList saveContact(const QString& name, const QString& email, const QString& phone);

Q_SIGNALS:
    // The recipient invitations were replaced.
    void invitationsChanged();
    void viewerChanged();

private:
    void write(const QString& key, const QString& value);

    DemoSurfaceController& m_store;
    InboxProviders& m_providers;
    PreferenceStore& m_prefs;
    Clock& m_clock;
};

} // namespace tav
