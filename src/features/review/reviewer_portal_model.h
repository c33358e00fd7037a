#pragma once

#include "design/gadget_list_model.h"
#include "navigation/page_scopes.h"
#include "surface/demo_surface.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <cstdint>
#include <memory>
#include <optional>

namespace tav {

class AppLocalizations;
class Clock;
class ClockTimer;
class DemoSurfaceController;
class SnackMessenger;

// One field of an entry as a reviewer sees it: its label and its value.
struct ReviewFieldChip {
    Q_GADGET
    QML_ANONYMOUS
    Q_PROPERTY(QString label MEMBER label)
    Q_PROPERTY(QString value MEMBER value)
public:
    QString label; // already in capitals
    QString value;
    friend bool operator==(const ReviewFieldChip&, const ReviewFieldChip&) = default;
};

// One comment under an entry: a thread's root or a reply below the root
// before it.
struct ReviewPortalCommentRow {
    Q_GADGET
    QML_ANONYMOUS
    Q_PROPERTY(QString commentId MEMBER commentId)
    Q_PROPERTY(QString body MEMBER body)
    Q_PROPERTY(QString meta MEMBER meta)
    Q_PROPERTY(bool resolved MEMBER resolved)
    Q_PROPERTY(bool byOwner MEMBER byOwner)
    Q_PROPERTY(bool reply MEMBER reply)
public:
    QString commentId;
    QString body;
    QString meta; // author · date, and " · Marked as fixed" when resolved
    bool resolved = false;
    bool byOwner = false;
    bool reply = false;
    friend bool operator==(const ReviewPortalCommentRow&, const ReviewPortalCommentRow&) = default;
};

// One entry in the invitation's scope with its chips and its threads.
struct ReviewPortalEntryRow {
    Q_GADGET
    QML_ANONYMOUS
    Q_PROPERTY(QString entryId MEMBER entryId)
    Q_PROPERTY(QString title MEMBER title)
    Q_PROPERTY(QString subtitle MEMBER subtitle)
    Q_PROPERTY(QList<tav::ReviewFieldChip> chips MEMBER chips)
    Q_PROPERTY(QList<tav::ReviewPortalCommentRow> comments MEMBER comments)
public:
    QString entryId;
    QString title;
    QString subtitle;
    QList<ReviewFieldChip> chips;
    QList<ReviewPortalCommentRow> comments;
    friend bool operator==(const ReviewPortalEntryRow&, const ReviewPortalEntryRow&) = default;
};

// A field key as a label: a blank before every capital A to Z, trimmed, the
// first character in capitals ("fullName" → "Full Name", "IBAN" → "I B A N");
// underscores and digits stay.
QString humaniseFieldLabel(const QString& key);

// Whether token has the form of a minted review token: exactly 64 lower-case
// hexadecimal digits. Nothing else is ever looked up.
bool isWellFormedReviewToken(const QString& token);

// The chips of an entry's fields: after stripping the secrets, in stored
// order, texts and numbers only, trimmed and not empty, without the document
// type and review status; at most six. `labels`, when given, keeps each key's
// label from one call to the next (the same keys come back on every entry).
QList<ReviewFieldChip> reviewFieldChips(const OrderedJson& fields, QHash<QString, QString>* labels = nullptr);
// The document type and the review status of the stripped fields, the
// non-empty ones joined with " · ".
QString reviewEntrySubtitle(const OrderedJson& fields);

// The reviewer's comment on entry: "cmt_" and the microseconds of nowMicros
// as its id, the entry's document type (read before stripping) or else its
// section as the entry type, the trimmed text, status open, sender reviewer.
DemoReviewComment newReviewerComment(const DemoReviewInvitation& invitation, const DemoVaultEntry& entry,
                                     const QString& text, std::int64_t nowMicros);

// The comments shown under one entry: the roots in the order given, each
// followed by its direct replies in the same order. A reply to a reply, or a
// reply whose root is not among comments, is left out.
QList<const DemoReviewComment*> reviewPortalThreads(const QList<const DemoReviewComment*>& comments);

// The reviewer portal behind a review link: the invitation its token names,
// the open-time update, which of four views shows, the entries in scope with
// their threads, "Begin review" and posting a comment. The view turns to "no
// longer active" at the expiry instant, by the scope's clock.
class ReviewerPortalModel : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    Q_PROPERTY(tav::PageScopes* scopes MEMBER m_scopes REQUIRED FINAL)
    Q_PROPERTY(QString token READ token WRITE setToken NOTIFY changed FINAL)
    Q_PROPERTY(QString locale READ locale WRITE setLocale NOTIFY changed FINAL)
    // "notRecognised", "inactive", "landing" or "reviewing".
    Q_PROPERTY(QString state READ state NOTIFY changed FINAL)
    Q_PROPERTY(QString reviewerName READ reviewerName NOTIFY changed FINAL)
    Q_PROPERTY(QString message READ message NOTIFY changed FINAL)
    Q_PROPERTY(bool hasMessage READ hasMessage NOTIFY changed FINAL)
    Q_PROPERTY(QStringList scopeLabels READ scopeLabels NOTIFY changed FINAL)
    // The formatted expiry; empty when the invitation has none.
    Q_PROPERTY(QString expiry READ expiry NOTIFY changed FINAL)
    Q_PROPERTY(tav::GadgetListModel* entries READ entries CONSTANT FINAL)
public:
    explicit ReviewerPortalModel(QObject* parent = nullptr);
    ~ReviewerPortalModel() override;

    struct Services {
        DemoSurfaceController* surface = nullptr;
        Clock* clock = nullptr;
        SnackMessenger* snacks = nullptr;
    };
    // Binds what the portal works with, derives its view and schedules the
    // open-time update for the next turn of the event loop (dropped when the
    // model goes first); a model made by QML does this from its scopes when
    // complete.
    void attach(const Services& services);

    const QString& token() const { return m_token; }
    void setToken(const QString& token);
    const QString& locale() const { return m_locale; }
    void setLocale(const QString& locale);
    const QString& state() const { return m_state; }
    QString reviewerName() const;
    QString message() const;
    bool hasMessage() const { return m_invitation && m_invitation->message.has_value(); }
    QStringList scopeLabels() const;
    QString expiry() const;
    GadgetListModel* entries() const { return m_entries; }

    // The open-time update: a pending invitation that has not expired is
    // accepted; any other only has its last activity set. Once per model.
    void openOnce();
    // Turns to the reviewing view and logs it; nothing once the link is no
    // longer active.
    Q_INVOKABLE bool beginReview();
    // The trimmed text as a comment on the entry, with the last activity, a
    // log line and "Comment delivered"; nothing for blanks or once the link
    // is no longer active.
    Q_INVOKABLE bool postComment(const QString& entryId, const QString& text);
    Q_INVOKABLE static bool commentReady(const QString& text) { return !text.trimmed().isEmpty(); }

    void classBegin() override {}
    void componentComplete() override;

Q_SIGNALS:
    void changed();

private:
    const AppLocalizations& messages() const;
    std::int64_t nowMs() const;
    // The invitation as stored now, when the token has the minted form.
    std::optional<DemoReviewInvitation> lookUp() const;
    bool stillActive(const DemoReviewInvitation& invitation) const;
    void scheduleExpiry();
    void refresh();

    PageScopes* m_scopes = nullptr;
    Services m_services;
    QPointer<DemoSurfaceController> m_surface;
    GadgetListModel* m_entries;
    QString m_token;
    QString m_locale = QStringLiteral("en");
    QString m_state = QStringLiteral("notRecognised");
    bool m_reviewing = false;
    bool m_opened = false;
    std::optional<DemoReviewInvitation> m_invitation;
    std::shared_ptr<ClockTimer> m_expiryTimer;
    QHash<QString, QString> m_dates;  // formatted dates by their stored text, in this language
    QHash<QString, QString> m_labels; // chip labels by field key
    std::int64_t m_expiryTimerAt = 0;
};

} // namespace tav
