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

#include <cstdint>
#include <functional>

namespace tav {

class AppLocalizations;
class Clipboard;
class Clock;
class DemoSurfaceController;
class SnackMessenger;

// One scope category as the dialog's second step shows it.
struct ReviewScopeTile {
    Q_GADGET
    QML_ANONYMOUS
    Q_PROPERTY(QString key MEMBER key)
    Q_PROPERTY(QString label MEMBER label)
    Q_PROPERTY(QString hint MEMBER hint)
    Q_PROPERTY(bool selected MEMBER selected)
public:
    QString key;
    QString label;
    QString hint;
    bool selected = false;
    friend bool operator==(const ReviewScopeTile&, const ReviewScopeTile&) = default;
};

// One choice of the link's lifetime.
struct ReviewExpiryChoice {
    Q_GADGET
    QML_ANONYMOUS
    Q_PROPERTY(int hours MEMBER hours)
    Q_PROPERTY(QString label MEMBER label)
    Q_PROPERTY(bool chosen MEMBER chosen)
public:
    int hours = 0;
    QString label;
    bool chosen = false;
    friend bool operator==(const ReviewExpiryChoice&, const ReviewExpiryChoice&) = default;
};

// The lifetimes a link may be given, in hours, in display order.
const QList<int>& reviewExpiryHourChoices();
// A lifetime as the dialog words it: below 24 hours in hours, else in days
// rounded to the nearest whole day (halves away from zero); number first.
QString reviewExpiryLabel(const AppLocalizations& messages, int hours);
// Whether the first step may be left: a name that is not blank and a trimmed
// e-mail of at least 5 characters holding "@".
bool reviewerDetailsComplete(const QString& name, const QString& email);
// scope with key removed when present, else with key added at the end.
QStringList toggledReviewScope(QStringList scope, const QString& key);
// A review link: the base address, "/review/" and the token.
QString reviewLink(const QString& baseAddress, const QString& token);
// Puts link on the clipboard as plain text; when the clipboard refuses, one
// diagnostic line and the notice saying so. Answers whether it copied.
bool copyReviewLink(Clipboard* clipboard, SnackMessenger* snacks, const AppLocalizations& messages,
                    const QString& link);

// What "Send invitation" stores, from the dialog's inputs as typed.
struct ReviewInvitationDraft {
    QString name;
    QString email;
    QString message;
    QStringList scope;
    int expiryHours = 72;
};
// The pending invitation of token made at nowMicros (one reading of the
// clock), owned by ownerId: e-mail trimmed and lower-cased, name trimmed, a
// blank message as none, times as the store writes them.
DemoReviewInvitation newReviewInvitation(const ReviewInvitationDraft& draft, const QString& token,
                                         const QString& ownerId, std::int64_t nowMicros);

// The invite-reviewer dialog's state and rules: the reviewer (name, e-mail,
// message), the scope categories in the order chosen, the link's lifetime,
// and the send, which stores one pending invitation in the customer-surface
// store and shows its link. One dialog stores at most one invitation.
class InviteReviewerModel : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    Q_PROPERTY(tav::PageScopes* scopes MEMBER m_scopes REQUIRED FINAL)
    Q_PROPERTY(QString locale READ locale WRITE setLocale NOTIFY textsChanged FINAL)

    Q_PROPERTY(int step READ step NOTIFY stepChanged FINAL)
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY inputsChanged FINAL)
    Q_PROPERTY(QString email READ email WRITE setEmail NOTIFY inputsChanged FINAL)
    Q_PROPERTY(QString message READ message WRITE setMessage NOTIFY inputsChanged FINAL)
    // Whether "Next" may be pressed on the current step (1 or 2).
    Q_PROPERTY(bool canNext READ canNext NOTIFY inputsChanged FINAL)
    Q_PROPERTY(QStringList scope READ scope NOTIFY inputsChanged FINAL)
    Q_PROPERTY(int expiryHours READ expiryHours WRITE setExpiryHours NOTIFY inputsChanged FINAL)
    Q_PROPERTY(tav::GadgetListModel* scopeTiles READ scopeTiles CONSTANT FINAL)
    Q_PROPERTY(tav::GadgetListModel* expiryChoices READ expiryChoices CONSTANT FINAL)
    Q_PROPERTY(QString summaryName READ summaryName NOTIFY inputsChanged FINAL)
    Q_PROPERTY(QString summaryEmail READ summaryEmail NOTIFY inputsChanged FINAL)
    Q_PROPERTY(QString summarySections READ summarySections NOTIFY textsChanged FINAL)
    Q_PROPERTY(QString title READ title NOTIFY textsChanged FINAL)
    Q_PROPERTY(QString subtitle READ subtitle NOTIFY textsChanged FINAL)
    Q_PROPERTY(QString link READ link NOTIFY stepChanged FINAL)
    Q_PROPERTY(bool copied READ copied NOTIFY copiedChanged FINAL)
public:
    explicit InviteReviewerModel(QObject* parent = nullptr);

    struct Services {
        DemoSurfaceController* surface = nullptr;
        Clock* clock = nullptr;
        Clipboard* clipboard = nullptr;
        SnackMessenger* snacks = nullptr;
        QString linkBaseAddress;
        // The token's source; empty: generateReviewToken().
        std::function<QString()> newToken;
    };
    // Binds what the dialog works with; a model made by QML does this from
    // its scopes when complete.
    void attach(const Services& services);

    const QString& locale() const { return m_locale; }
    void setLocale(const QString& locale);

    int step() const { return m_step; }
    const QString& name() const { return m_draft.name; }
    void setName(const QString& value) { setInput(m_draft.name, value); }
    const QString& email() const { return m_draft.email; }
    void setEmail(const QString& value) { setInput(m_draft.email, value); }
    const QString& message() const { return m_draft.message; }
    void setMessage(const QString& value) { setInput(m_draft.message, value); }
    bool canNext() const;
    const QStringList& scope() const { return m_draft.scope; }
    int expiryHours() const { return m_draft.expiryHours; }
    void setExpiryHours(int hours);
    GadgetListModel* scopeTiles() const { return m_scopeTiles; }
    GadgetListModel* expiryChoices() const { return m_expiryChoices; }
    QString summaryName() const { return m_draft.name.trimmed(); }
    QString summaryEmail() const { return m_draft.email.trimmed(); }
    QString summarySections() const;
    QString title() const;
    QString subtitle() const;
    const QString& link() const { return m_link; }
    bool copied() const { return m_copied; }

    Q_INVOKABLE void next();
    Q_INVOKABLE void back();
    Q_INVOKABLE void toggleScope(const QString& key);
    // At step 3, once: stores the invitation, moves to step 4 and shows the
    // notice. Answers whether it stored one.
    Q_INVOKABLE bool send();
    // Puts the link on the clipboard as plain text, marks it copied and says
    // so in a notice. Answers whether it did.
    Q_INVOKABLE bool copyLink();

    void classBegin() override {}
    void componentComplete() override;

Q_SIGNALS:
    void stepChanged();
    void inputsChanged();
    void copiedChanged();
    void textsChanged();

private:
    const AppLocalizations& messages() const;
    void setInput(QString& field, const QString& value);
    void refreshRows();

    PageScopes* m_scopes = nullptr;
    Services m_services;
    QPointer<DemoSurfaceController> m_surface;
    GadgetListModel* m_scopeTiles;
    GadgetListModel* m_expiryChoices;
    QString m_locale = QStringLiteral("en");
    int m_step = 1;
    ReviewInvitationDraft m_draft;
    QString m_link;
    bool m_copied = false;
    bool m_sent = false;
};

} // namespace tav
