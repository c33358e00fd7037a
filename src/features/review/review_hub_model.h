#pragma once

#include "design/gadget_list_model.h"
#include "navigation/page_scopes.h"
#include "surface/demo_surface.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <cstdint>

class QQuickItem;

namespace tav {

class AppLocalizations;
class Clipboard;
class Clock;
class DemoSurfaceController;
class SnackMessenger;

// One invitation of the hub's list: its header and whether it is the
// expanded one.
struct ReviewInvitationRow {
    Q_GADGET
    QML_ANONYMOUS
    Q_PROPERTY(QString invitationId MEMBER invitationId)
    Q_PROPERTY(QString name MEMBER name)
    Q_PROPERTY(QString email MEMBER email)
    Q_PROPERTY(QString status MEMBER status)
    Q_PROPERTY(QString statusLabel MEMBER statusLabel)
    Q_PROPERTY(bool active MEMBER active)
    Q_PROPERTY(QStringList scopePills MEMBER scopePills)
    Q_PROPERTY(QString moreScopes MEMBER moreScopes)
    Q_PROPERTY(QStringList sections MEMBER sections)
    Q_PROPERTY(QString dateLine MEMBER dateLine)
    Q_PROPERTY(QString conversationHeading MEMBER conversationHeading)
    Q_PROPERTY(int threadCount MEMBER threadCount)
    Q_PROPERTY(int logCount MEMBER logCount)
    Q_PROPERTY(bool expanded MEMBER expanded)
public:
    QString invitationId;
    QString name; // the reviewer's name, else the e-mail
    QString email;
    QString status; // effective: pending, accepted, expired, revoked
    QString statusLabel;
    bool active = false;
    QStringList scopePills; // the first four categories' labels
    QString moreScopes;     // "+n" beyond four, else empty
    QStringList sections;   // every category's label
    QString dateLine;
    QString conversationHeading;
    int threadCount = 0;
    int logCount = 0;
    bool expanded = false;
    friend bool operator==(const ReviewInvitationRow&, const ReviewInvitationRow&) = default;
};

// One line of the expanded invitation's conversation: a top-level comment
// ("thread") or a reply under the thread before it.
struct ReviewConversationRow {
    Q_GADGET
    QML_ANONYMOUS
    Q_PROPERTY(QString commentId MEMBER commentId)
    Q_PROPERTY(QString kind MEMBER kind)
    Q_PROPERTY(QString threadId MEMBER threadId)
    Q_PROPERTY(QString avatar MEMBER avatar)
    Q_PROPERTY(QString name MEMBER name)
    Q_PROPERTY(QString date MEMBER date)
    Q_PROPERTY(QString body MEMBER body)
    Q_PROPERTY(bool resolved MEMBER resolved)
    Q_PROPERTY(bool byOwner MEMBER byOwner)
public:
    QString commentId;
    QString kind; // "thread" or "reply"
    QString threadId;
    QString avatar;
    QString name;
    QString date;
    QString body;
    bool resolved = false;
    bool byOwner = false;
    friend bool operator==(const ReviewConversationRow&, const ReviewConversationRow&) = default;
};

// One comment of the review-comments list.
struct ReviewCommentRow {
    Q_GADGET
    QML_ANONYMOUS
    Q_PROPERTY(QString commentId MEMBER commentId)
    Q_PROPERTY(QString body MEMBER body)
    Q_PROPERTY(QString meta MEMBER meta)
    Q_PROPERTY(bool resolved MEMBER resolved)
public:
    QString commentId;
    QString body;
    QString meta; // name · entry type · date
    bool resolved = false;
    friend bool operator==(const ReviewCommentRow&, const ReviewCommentRow&) = default;
};

// One access-log line as the hub shows it.
struct ReviewLogRow {
    Q_GADGET
    QML_ANONYMOUS
    Q_PROPERTY(QString lineId MEMBER lineId)
    Q_PROPERTY(QString name MEMBER name)
    Q_PROPERTY(QString action MEMBER action)
    Q_PROPERTY(QString date MEMBER date)
public:
    QString lineId;
    QString name;
    QString action;
    QString date;
    friend bool operator==(const ReviewLogRow&, const ReviewLogRow&) = default;
};

// One line of the page's list, below its header, so that only the lines in
// view are made: an invitation, the invitations' empty card, the comments'
// heading, a comment, the comments' empty card, or the recent activity.
struct ReviewHubLine {
    Q_GADGET
    QML_ANONYMOUS
    Q_PROPERTY(QString lineKey MEMBER lineKey)
    Q_PROPERTY(QString kind MEMBER kind)
    Q_PROPERTY(tav::ReviewInvitationRow invitation MEMBER invitation)
    Q_PROPERTY(tav::ReviewCommentRow comment MEMBER comment)
    Q_PROPERTY(QList<tav::ReviewLogRow> activity MEMBER activity)
public:
    QString lineKey;
    QString kind;
    ReviewInvitationRow invitation;
    ReviewCommentRow comment;
    QList<ReviewLogRow> activity;
    friend bool operator==(const ReviewHubLine&, const ReviewHubLine&) = default;
};

// The access-log action's label in the language of messages; any other key
// as it is.
QString reviewAccessLogActionLabel(const AppLocalizations& messages, const QString& action);
// The capitals of the first characters of the name's first two words, "MD"
// when it has none.
QString reviewInitials(const QString& name);
// Whether a reply may be sent: its trimmed text is not empty.
bool reviewReplyReady(const QString& text);

// What the hub derives from the store on every change.
struct ReviewHubDerived {
    QList<DemoReviewInvitation> invitations; // created_at descending
    QList<DemoReviewComment> comments;       // created_at descending
    QList<DemoReviewAccessLog> log;          // as stored
    int activeCount = 0;
    int openCount = 0; // replies included
};
ReviewHubDerived deriveReviewHub(const DemoSurfaceState& state, std::int64_t nowMs);

// The owner's reply to comment: "reply_" and the microseconds of nowMicros as
// its id, the comment's invitation, entry and type, status open, sender
// owner, no reviewer name.
DemoReviewComment newOwnerReply(const DemoReviewComment& comment, const QString& text, std::int64_t nowMicros);

// The professional review hub's state and operations over the store's review
// records: the invitations with their effective status, the open comments,
// the access log; one expanded invitation with its conversation and
// activity; whether resolved comments are listed.
class ReviewHubModel : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    Q_PROPERTY(tav::PageScopes* scopes MEMBER m_scopes REQUIRED FINAL)
    Q_PROPERTY(QString locale READ locale WRITE setLocale NOTIFY changed FINAL)
    Q_PROPERTY(tav::GadgetListModel* invitations READ invitations CONSTANT FINAL)
    Q_PROPERTY(tav::GadgetListModel* comments READ comments CONSTANT FINAL)
    Q_PROPERTY(tav::GadgetListModel* recentActivity READ recentActivity CONSTANT FINAL)
    Q_PROPERTY(tav::GadgetListModel* lines READ lines CONSTANT FINAL)
    Q_PROPERTY(tav::GadgetListModel* conversation READ conversation CONSTANT FINAL)
    Q_PROPERTY(tav::GadgetListModel* expandedActivity READ expandedActivity CONSTANT FINAL)
    Q_PROPERTY(int activeCount READ activeCount NOTIFY changed FINAL)
    Q_PROPERTY(int openCount READ openCount NOTIFY changed FINAL)
    Q_PROPERTY(bool showResolved READ showResolved WRITE setShowResolved NOTIFY changed FINAL)
    Q_PROPERTY(QString expandedId READ expandedId NOTIFY changed FINAL)
    // The empty card under "Review comments".
    Q_PROPERTY(bool commentsEmptyCard READ commentsEmptyCard NOTIFY changed FINAL)
public:
    explicit ReviewHubModel(QObject* parent = nullptr);

    struct Services {
        DemoSurfaceController* surface = nullptr;
        Clock* clock = nullptr;
        Clipboard* clipboard = nullptr;
        SnackMessenger* snacks = nullptr;
        QString linkBaseAddress;
    };
    // Binds what the hub works with and derives its rows; a model made by
    // QML does this from its scopes when complete.
    void attach(const Services& services);

    const QString& locale() const { return m_locale; }
    void setLocale(const QString& locale);
    GadgetListModel* invitations() const { return m_invitations; }
    GadgetListModel* comments() const { return m_comments; }
    GadgetListModel* recentActivity() const { return m_recent; }
    GadgetListModel* lines() const { return m_lines; }
    GadgetListModel* conversation() const { return m_conversation; }
    GadgetListModel* expandedActivity() const { return m_expandedActivity; }
    int activeCount() const { return m_derived.activeCount; }
    int openCount() const { return m_derived.openCount; }
    bool showResolved() const { return m_showResolved; }
    void setShowResolved(bool show);
    const QString& expandedId() const { return m_expandedId; }
    bool commentsEmptyCard() const { return m_derived.openCount == 0 && !m_showResolved; }

    // Opens the invite-reviewer dialog over context's window; nobody waits
    // for it, the new invitation arrives through the store.
    Q_INVOKABLE void invite(QQuickItem* context);
    Q_INVOKABLE static bool replyReady(const QString& text) { return reviewReplyReady(text); }
    // Expands the invitation, collapsing any other, or collapses it.
    Q_INVOKABLE void toggleExpanded(const QString& id);
    // The invitation's review link on the clipboard; "Link copied".
    Q_INVOKABLE bool copyLink(const QString& id);
    // Asks in context's window whether to revoke; on yes revokes through the
    // store and says so in the messenger, whether or not the page is still
    // shown.
    Q_INVOKABLE void askRevoke(QQuickItem* context, const QString& id);
    // From a thread: flips the status, logs it, "Marked as fixed" on resolving.
    Q_INVOKABLE void toggleThreadResolved(const QString& commentId);
    // From the list: flips the status only.
    Q_INVOKABLE void toggleListResolved(const QString& commentId);
    // The owner's reply to the thread, trimmed; nothing for blanks.
    Q_INVOKABLE bool sendReply(const QString& commentId, const QString& text);
    Q_INVOKABLE void deleteReply(const QString& replyId);

    void classBegin() override {}
    void componentComplete() override;

Q_SIGNALS:
    void changed();

private:
    const AppLocalizations& messages() const;
    std::optional<DemoReviewInvitation> invitation(const QString& id) const;
    std::optional<DemoReviewComment> comment(const QString& id) const;
    void toggleResolved(const QString& commentId, bool fromThread);
    void refresh();

    PageScopes* m_scopes = nullptr;
    Services m_services;
    QPointer<DemoSurfaceController> m_surface;
    GadgetListModel* m_invitations;
    GadgetListModel* m_comments;
    GadgetListModel* m_recent;
    GadgetListModel* m_lines;
    GadgetListModel* m_conversation;
    GadgetListModel* m_expandedActivity;
    ReviewHubDerived m_derived;
    QString m_locale = QStringLiteral("en");
    QHash<QString, QString> m_dates;     // formatted dates by their stored text
    QHash<QString, QString> m_formatted; // composed texts by their key and arguments
    // Each comment's line under its body, with what it was composed from.
    struct CommentMeta {
        QString name;
        QString type;
        QString createdAt;
        QString text;
    };
    QHash<QString, CommentMeta> m_commentMeta;
    QString m_expandedId;
    bool m_showResolved = false;
};

} // namespace tav
