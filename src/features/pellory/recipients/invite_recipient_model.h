#pragma once

#include "design/gadget_list_model.h"
#include "navigation/page_scopes.h"
#include "surface/demo_surface.h"

#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

namespace tav {

class AppLocalizations;
class Clipboard;
class Clock;
class DemoSurfaceController;
class SnackMessenger;

// A new invitation token: 24 bytes of the system's secure random source in
// URL-safe base64 without padding (32 characters). It says nothing of the
// recipient or the time.
QString newInvitationToken();

// An invitation link: the base address, "/invite/" and the token.
QString invitationLink(const QString& baseAddress, const QString& token);

// Puts the link on the clipboard as plain text and says so in a notice; a
// clipboard that refuses gets a notice of its own. Answers whether it did.
bool copyInvitationLink(Clipboard* clipboard, SnackMessenger* snacks, const AppLocalizations& messages,
                        const QString& link);

// The expiry of an invitation sent at nowMicros that stays valid for days
// (0: the link never expires, stored as 18,250 days), as the store writes times.
QString invitationExpiry(std::int64_t nowMicros, int days);

// The invitation dialog's state and rules: four steps (the recipient's
// details, a personal message, the validity, the recorded link), what each
// step shows and whether it may be left, and the send, which records the
// invitation in the customer-surface store.
//
// Sending decides from the store's state at that moment, not from the mode the
// dialog was opened with (which only words the texts):
// - no invitation, or the latest one revoked or expired: a fresh invitation
//   with a new token and the chosen expiry (the store drops the old one, so a
//   revoked link stays dead);
// - otherwise the latest one is sent again: same token and link, the chosen
//   expiry, the message replaced only when one is given.
// One validity the owner may choose: its days (0: never expires) and label.
struct InviteValidityOption {
    Q_GADGET
    QML_ANONYMOUS
    Q_PROPERTY(int days MEMBER days)
    Q_PROPERTY(QString label MEMBER label)
public:
    int days = 0;
    QString label;

    friend bool operator==(const InviteValidityOption&, const InviteValidityOption&) = default;
};

class InviteRecipientModel : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    // Given by the dialog that makes it: what the invitation is recorded in.
    Q_PROPERTY(tav::PageScopes* scopes MEMBER m_scopes REQUIRED FINAL)
    // Set when made; the recipient is looked up in the store.
    Q_PROPERTY(QString recipientId READ recipientId WRITE setRecipientId NOTIFY recipientChanged)
    // "send" or "resend".
    Q_PROPERTY(QString mode READ mode WRITE setMode NOTIFY textsChanged)
    // Signs the message; a blank one reads as ownerDisplayNameOr gives it.
    Q_PROPERTY(QString ownerName READ ownerName WRITE setOwnerName NOTIFY textsChanged)
    Q_PROPERTY(QString locale READ locale WRITE setLocale NOTIFY textsChanged)

    Q_PROPERTY(int step READ step NOTIFY stepChanged)
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY inputsChanged)
    Q_PROPERTY(QString email READ email WRITE setEmail NOTIFY inputsChanged)
    Q_PROPERTY(QString phone READ phone WRITE setPhone NOTIFY inputsChanged)
    Q_PROPERTY(QString relationship READ relationship WRITE setRelationship NOTIFY inputsChanged)
    // At most maxMessageLength characters; a longer text is cut there.
    Q_PROPERTY(QString message READ message WRITE setMessage NOTIFY inputsChanged)
    Q_PROPERTY(int maxMessageLength READ maxMessageLength CONSTANT)
    // One of 7, 14, 30, 60 and 0 (never expires).
    Q_PROPERTY(int validityDays READ validityDays WRITE setValidityDays NOTIFY validityChanged)
    Q_PROPERTY(bool canProceed READ canProceed NOTIFY inputsChanged)
    Q_PROPERTY(QString link READ link NOTIFY stepChanged)
    Q_PROPERTY(bool copied READ copied NOTIFY copiedChanged)

    // Worded in the locale's language.
    Q_PROPERTY(QString title READ title NOTIFY textsChanged)
    Q_PROPERTY(QString subtitle READ subtitle NOTIFY textsChanged)
    Q_PROPERTY(QString sendLabel READ sendLabel NOTIFY textsChanged)
    Q_PROPERTY(QString messageIntro READ messageIntro NOTIFY textsChanged)
    Q_PROPERTY(QString messageHint READ messageHint NOTIFY textsChanged)
    Q_PROPERTY(QString signedBy READ signedBy NOTIFY textsChanged)
    Q_PROPERTY(QString counter READ counter NOTIFY textsChanged)
    Q_PROPERTY(QStringList stepLabels READ stepLabels NOTIFY textsChanged)
    // InviteValidityOption rows in display order.
    Q_PROPERTY(tav::GadgetListModel* validityOptions READ validityOptions CONSTANT)
public:
    explicit InviteRecipientModel(QObject* parent = nullptr);

    struct Services {
        DemoSurfaceController* surface = nullptr;
        Clock* clock = nullptr;
        Clipboard* clipboard = nullptr;
        SnackMessenger* snacks = nullptr;
        QString linkBaseAddress;
    };
    // Binds what the dialog works with and fills the inputs from the
    // recipient (once); a model made by QML does this itself from its scope.
    void attach(const Services& services);

    static constexpr int kMaxMessageLength = 500;
    static constexpr int kNeverExpiresDays = 18250;

    const QString& recipientId() const { return m_recipientId; }
    void setRecipientId(const QString& id);
    const QString& mode() const { return m_mode; }
    void setMode(const QString& mode);
    const QString& ownerName() const { return m_ownerName; }
    void setOwnerName(const QString& name);
    const QString& locale() const { return m_locale; }
    void setLocale(const QString& locale);

    int step() const { return m_step; }
    const QString& name() const { return m_name; }
    void setName(const QString& value) { setInput(m_name, value); }
    const QString& email() const { return m_email; }
    void setEmail(const QString& value) { setInput(m_email, value); }
    const QString& phone() const { return m_phone; }
    void setPhone(const QString& value) { setInput(m_phone, value); }
    const QString& relationship() const { return m_relationship; }
    void setRelationship(const QString& value) { setInput(m_relationship, value); }
    const QString& message() const { return m_message; }
    void setMessage(const QString& value) { setInput(m_message, value.left(kMaxMessageLength)); }
    int maxMessageLength() const { return kMaxMessageLength; }
    int validityDays() const { return m_validityDays; }
    void setValidityDays(int days);
    bool canProceed() const;
    const QString& link() const { return m_link; }
    bool copied() const { return m_copied; }

    QString title() const;
    QString subtitle() const;
    QString sendLabel() const;
    QString messageIntro() const;
    QString messageHint() const;
    QString signedBy() const;
    QString counter() const;
    QStringList stepLabels() const;
    GadgetListModel* validityOptions() const { return m_validityOptions; }

    // Step 1 to 2 only while the details may be left; 2 to 3 always.
    Q_INVOKABLE void next();
    Q_INVOKABLE void back();
    // At step 3: records the invitation, shows the notice and moves to step 4.
    // Answers whether it did.
    Q_INVOKABLE bool send();
    // Puts the link on the clipboard as plain text and says so in a notice;
    // a clipboard that refuses gets a notice of its own. Answers whether it did.
    Q_INVOKABLE bool copyLink();

    void classBegin() override {}
    void componentComplete() override;

Q_SIGNALS:
    void recipientChanged();
    void stepChanged();
    void inputsChanged();
    void validityChanged();
    void copiedChanged();
    void textsChanged();

private:
    const AppLocalizations& messages() const;
    void setInput(QString& field, const QString& value);
    void fillOnce();
    QString addressee() const;
    QString nowIso() const;
    void refreshValidityOptions();

    PageScopes* m_scopes = nullptr;
    GadgetListModel* m_validityOptions;
    Services m_services;
    QPointer<DemoSurfaceController> m_surface;
    QString m_recipientId;
    QString m_mode = QStringLiteral("send");
    QString m_ownerName;
    QString m_locale = QStringLiteral("en");
    int m_step = 1;
    QString m_name;
    QString m_email;
    QString m_phone;
    QString m_relationship;
    QString m_message;
    int m_validityDays = 30;
    QString m_link;
    bool m_copied = false;
    bool m_filled = false;
};

} // namespace tav
