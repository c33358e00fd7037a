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
    Q_GADGET
    QML_ANONYMOUS
    Q_PROPERTY(QString name MEMBER name)
    Q_PROPERTY(QString password MEMBER password)
    Q_PROPERTY(QString confirmation MEMBER confirmation)
public:
    QString name;
    QString password;
    QString confirmation;
    bool any() const { return !name.isEmpty() || !password.isEmpty() || !confirmation.isEmpty(); }
};
SignUpErrors signUpErrors(const QString& name, const QString& password, const QString& confirmation);

// An invitation as its landing page shows it: the view ("invalid", "ready"
// or "signUp"), the recipient's id and address, and the personal message in
// the page's language ("" for none). All but the view are empty when no
// invitation has the token.
struct InboxInvitation {
    Q_GADGET
    QML_ANONYMOUS
    Q_PROPERTY(QString view MEMBER view)
    Q_PROPERTY(QString recipientId MEMBER recipientId)
    Q_PROPERTY(QString recipientEmail MEMBER recipientEmail)
    Q_PROPERTY(QString message MEMBER message)
public:
    QString view;
    QString recipientId;
    QString recipientEmail;
    QString message;

    friend bool operator==(const InboxInvitation&, const InboxInvitation&) = default;
};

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

// The recipient whose inbox is open; `present` is false, and the texts
// empty, when there is none.
struct InboxViewer {
    Q_GADGET
    QML_ANONYMOUS
    Q_PROPERTY(bool present MEMBER present)
    Q_PROPERTY(QString recipientId MEMBER recipientId)
    Q_PROPERTY(QString name MEMBER name)
    Q_PROPERTY(QString email MEMBER email)
    Q_PROPERTY(QString phone MEMBER phone)
public:
    bool present = false;
    QString recipientId;
    QString name;
    QString email;
    QString phone;

    friend bool operator==(const InboxViewer&, const InboxViewer&) = default;
};

// The two beneficiary pages' view of the store and of their two preferences.
// Nothing here keeps a typed name or password.
class InboxPagesQml : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(InboxPages)
    QML_SINGLETON
    Q_PROPERTY(tav::InboxViewer viewer READ viewer NOTIFY viewerChanged)
public:
    // Not default-constructible on purpose: Qt 6.4 would then build its own
    // instance for QML instead of calling create().
    InboxPagesQml(DemoSurfaceController& store, InboxProviders& providers, PreferenceStore& prefs, Clock& clock,
                  QObject* parent = nullptr);
    static InboxPagesQml* create(QQmlEngine* engine, QJSEngine*);

    InboxViewer viewer() const;

    // The invitation with the token, its message in the language of localeCode.
    Q_INVOKABLE tav::InboxInvitation invitation(const QString& token, const QString& localeCode) const;
    Q_INVOKABLE tav::SignUpErrors signUpErrors(const QString& name, const QString& password,
                                               const QString& confirmation) const;
    Q_INVOKABLE void registerRecipient(const QString& recipientId);
    // Whether the language of a locale code is laid out right to left.
    Q_INVOKABLE bool isRtl(const QString& localeCode) const;

    Q_INVOKABLE bool storedTwoFactor() const;
    // [newDelivery, ownerActivity, productUpdates].
    Q_INVOKABLE QList<bool> storedNotifications() const;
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
