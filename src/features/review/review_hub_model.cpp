/*
 * Turns the store's review records into rows for the review page and carries out the owner's
 * actions on them. Binding the services connects the store's change signals to one refresh, which
 * copies the records, derives statuses and counts, and replaces the rows of all the list models
 * together. Actions that change a record write to the store and leave the rows to those signals,
 * while a new language, filter or expanded invitation calls refresh directly. Lookups by id read
 * the copy made by the last refresh, so they find nothing until services are bound. Formatted
 * texts are kept between refreshes and hold for one language only.
 */
#include "features/review/review_hub_model.h"

#include "config/service_config.h"
#include "core/background.h"
#include "core/clock.h"
#include "core/scope_registry.h"
#include "design/confirm_dialog.h"
#include "design/snack_messenger.h"
#include "features/review/data/review_rules.h"
#include "features/review/invite_reviewer_modal.h"
#include "features/review/invite_reviewer_model.h"
#include "l10n/app_localizations.h"
#include "l10n/locales.h"
#include "l10n/long_date.h"
#include "navigation/page_scopes.h"
#include "platform/secret_display/clipboard.h"
#include "surface/demo_surface_controller.h"
#include "surface/surface_scope.h"

#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>

#include <algorithm>

namespace tav {

namespace {

// An invitation with 6 categories shows 4 pills and a "more" text for the other 2.
constexpr int kVisibleScopePills = 4;
// Counted over the log of all invitations together, whereas the limit below applies to the
// expanded invitation alone.
constexpr int kRecentActivityLines = 10;
constexpr int kInvitationActivityLines = 6;

// Copies the values out of the store's records, newest first. Equal times count as already in
// order, and the stable sort keeps such records in the order the store has them.
template <typename T>
QList<T> newestFirst(const DemoList<T>& list)
{
    QList<T> out;
    out.reserve(list.size());
    for (const DemoRecord<T>& r : list)
        out.append(r.value());
    // The times are compared as text, which gives the order in time only while they are all
    // written in the same fixed-width form.
    const auto newer = [](const T& a, const T& b) { return a.createdAt > b.createdAt; };
    // The store puts each new record first, so the list is usually in order.
    if (!std::is_sorted(out.begin(), out.end(), newer))
        std::stable_sort(out.begin(), out.end(), newer);
    return out;
}

QString statusLabel(const AppLocalizations& m, const QString& status)
{
    if (status == u"pending")
        return m.text(QStringLiteral("reviewHubStatusPending"));
    if (status == u"accepted")
        return m.text(QStringLiteral("reviewHubStatusAccepted"));
    if (status == u"expired")
        return m.text(QStringLiteral("reviewHubStatusExpired"));
    // Every status not matched above reads as revoked, so a new status needs its own branch here.
    return m.text(QStringLiteral("reviewHubStatusRevoked"));
}

// A reply's avatar: "U" for the owner's, else the capital of its reviewer
// name's first character, "R" without one.
QString replyAvatar(const DemoReviewComment& reply)
{
    if (reply.sender == QStringLiteral("owner"))
        return QStringLiteral("U");
    // A missing name and an empty one both end in "R".
    const QString name = reply.reviewerName.value_or(QString());
    return name.isEmpty() ? QStringLiteral("R") : name.left(1).toUpper();
}

// The revocation the owner confirmed stands on its own: the store's
// controller and the messenger outlive the page that asked.
QCoro::Task<void> confirmRevoke(QPointer<QQuickItem> context, QPointer<DemoSurfaceController> surface,
                                QPointer<SnackMessenger> snacks, QString id, QString title, QString message,
                                QString confirmLabel, QString done)
{
    // The coroutine is suspended here while the dialog is open, so its parameters are taken by
    // value: references to the caller's strings would dangle by the time the answer comes.
    const bool yes = co_await showTavConfirmDialog(context, std::move(title), std::move(message),
                                                   std::move(confirmLabel), true);
    // The surface is tested after the wait, not before it, because it may be destroyed while the
    // dialog is open; the QPointer then reads null.
    if (!yes || !surface)
        co_return;
    surface->revokeReviewInvitation(id);
    if (snacks)
        snacks->show(done);
}

} // namespace

QString reviewAccessLogActionLabel(const AppLocalizations& messages, const QString& action)
{
    // Built once, on the first call. It maps to text keys rather than to texts, so one table
    // serves all languages.
    static const QHash<QString, QString> keys{
        {QStringLiteral("viewed_invitation"), QStringLiteral("reviewAccessLogViewedInvitation")},
        {QStringLiteral("began_review"), QStringLiteral("reviewAccessLogBeganReview")},
        {QStringLiteral("viewed_entry"), QStringLiteral("reviewAccessLogViewedEntry")},
        {QStringLiteral("left_comment"), QStringLiteral("reviewAccessLogLeftComment")},
        {QStringLiteral("owner_resolved"), QStringLiteral("reviewAccessLogOwnerResolved")},
        {QStringLiteral("owner_replied"), QStringLiteral("reviewAccessLogOwnerReplied")},
        {QStringLiteral("owner_reopened"), QStringLiteral("reviewAccessLogOwnerReopened")},
    };
    const auto key = keys.constFind(action);
    return key == keys.cend() ? action : messages.text(*key);
}

QString reviewInitials(const QString& name)
{
    // "anna maria lopez" gives "aml", then "AML", then "AM". Simplifying first turns tabs and
    // repeated blanks into single spaces, so the split sees whole words. The cut to two comes
    // after the capitals, because a letter such as "ß" becomes two when capitalised.
    QString initials;
    for (const QString& word : name.simplified().split(u' ', Qt::SkipEmptyParts))
        initials += word.left(1);
    initials = initials.toUpper().left(2);
    return initials.isEmpty() ? QStringLiteral("MD") : initials;
}

// sendReply makes the same test on its own trimmed copy, so a change to this rule has to be made
// there too.
bool reviewReplyReady(const QString& text)
{
    return !text.trimmed().isEmpty();
}

// Works on copies, so the result stays valid when the store changes later. Statuses are judged at
// nowMs: a stored status alone does not say whether an invitation still counts as active.
ReviewHubDerived deriveReviewHub(const DemoSurfaceState& state, std::int64_t nowMs)
{
    ReviewHubDerived d;
    d.invitations = newestFirst(state.reviewInvitations);
    d.comments = newestFirst(state.reviewComments);
    // The log is not sorted: the limits on activity lines take its first entries, and so rely on
    // the store's order.
    d.log.reserve(state.reviewAccessLog.size());
    for (const DemoRecord<DemoReviewAccessLog>& line : state.reviewAccessLog)
        d.log.append(line.value());
    for (const DemoReviewInvitation& i : d.invitations)
        d.activeCount += isActiveReviewStatus(effectiveReviewStatus(i.status, i.expiresAt, nowMs)) ? 1 : 0;
    for (const DemoReviewComment& c : d.comments)
        d.openCount += c.status == u"open" ? 1 : 0;
    return d;
}

// The parent id is what makes this a reply: refresh files a comment with a parent under that
// thread and one without as a thread of its own. As its status is open, a stored reply also counts
// towards openCount.
DemoReviewComment newOwnerReply(const DemoReviewComment& comment, const QString& text, std::int64_t nowMicros)
{
    DemoReviewComment reply;
    // With nowMicros 1700000000000000 the id is "reply_1700000000000000"; the creation time below
    // comes from the same reading.
    reply.id = QStringLiteral("reply_") + QString::number(nowMicros);
    reply.invitationId = comment.invitationId;
    reply.entryId = comment.entryId;
    reply.entryType = comment.entryType;
    reply.body = text;
    reply.status = QStringLiteral("open");
    reply.reviewerName = std::nullopt;
    reply.sender = QStringLiteral("owner");
    reply.parentId = comment.id;
    reply.createdAt = demoIsoTime(nowMicros);
    reply.updatedAt = reply.createdAt;
    return reply;
}

// The list models are children of this object and are deleted with it. They are made once and only
// their rows are replaced, which is what lets their properties be CONSTANT.
ReviewHubModel::ReviewHubModel(QObject* parent)
    : QObject(parent), m_invitations(GadgetListModel::of<ReviewInvitationRow>(this)),
      m_comments(GadgetListModel::of<ReviewCommentRow>(this)), m_recent(GadgetListModel::of<ReviewLogRow>(this)),
      m_lines(GadgetListModel::of<ReviewHubLine>(this)),
      m_conversation(GadgetListModel::of<ReviewConversationRow>(this)),
      m_expandedActivity(GadgetListModel::of<ReviewLogRow>(this))
{
}

void ReviewHubModel::attach(const Services& services)
{
    // A second call must first drop the connections to the earlier surface, or its changes would
    // go on triggering refresh here.
    if (m_surface)
        disconnect(m_surface, nullptr, this, nullptr);
    m_services = services;
    m_surface = services.surface;
    if (m_surface) {
        connect(m_surface, &DemoSurfaceController::reviewInvitationsChanged, this, &ReviewHubModel::refresh);
        connect(m_surface, &DemoSurfaceController::reviewCommentsChanged, this, &ReviewHubModel::refresh);
        connect(m_surface, &DemoSurfaceController::reviewAccessLogChanged, this, &ReviewHubModel::refresh);
    }
    // Runs without a surface too: the rows of an earlier one are then replaced by empty lists.
    refresh();
}

// QML calls this after it has set the object's initial properties, so the required scopes are
// available here and would not be in the constructor.
void ReviewHubModel::componentComplete()
{
    ScopeRegistry* registry = registryOf(m_scopes, "review-hub");
    if (!registry)
        return;
    ScopeRegistry& scope = *registry;
    // The clock, clipboard and messenger are kept as plain pointers, so they must outlive their
    // use by this model; only the surface is also watched through a QPointer.
    attach({.surface = &scope.get<SurfaceScope>().demoSurface(),
            .clock = &scope.get<Clock>(),
            .clipboard = &scope.get<Clipboard>(),
            .snacks = &scope.get<SnackMessenger>(),
            .linkBaseAddress = scope.get<const ServiceConfig>().linkBaseUrl});
}

// A locale that is not supported falls back to English texts, though m_locale keeps the value it
// was given.
const AppLocalizations& ReviewHubModel::messages() const
{
    return lookupAppLocalizations(isSupportedLocale(m_locale) ? QStringView(m_locale) : QStringView(u"en"));
}

void ReviewHubModel::setLocale(const QString& locale)
{
    if (m_locale == locale)
        return;
    m_locale = locale;
    // None of these tables has the language in its keys, so they must be emptied before refresh,
    // or texts in the former language would be found again.
    m_dates.clear();
    m_formatted.clear();
    m_commentMeta.clear();
    refresh();
}

void ReviewHubModel::setShowResolved(bool show)
{
    if (m_showResolved == show)
        return;
    m_showResolved = show;
    refresh();
}

void ReviewHubModel::toggleExpanded(const QString& id)
{
    // Passing the id that is already expanded collapses it. An id that no invitation has is
    // cleared again by the refresh that follows.
    m_expandedId = m_expandedId == id ? QString() : id;
    refresh();
}

// Searches the last derived list, not the store. The result is a copy, so a caller may keep it
// across a store change, which replaces that list.
std::optional<DemoReviewInvitation> ReviewHubModel::invitation(const QString& id) const
{
    for (const DemoReviewInvitation& i : m_derived.invitations)
        if (i.id == id)
            return i;
    return std::nullopt;
}

std::optional<DemoReviewComment> ReviewHubModel::comment(const QString& id) const
{
    for (const DemoReviewComment& c : m_derived.comments)
        if (c.id == id)
            return c;
    return std::nullopt;
}

void ReviewHubModel::invite(QQuickItem* context)
{
    runInBackground(showInviteReviewerModal(context, m_scopes), this, {.area = QStringLiteral("review"), .onFailure = {}});
}

bool ReviewHubModel::copyLink(const QString& id)
{
    const auto found = invitation(id);
    if (!found || !copyReviewLink(m_services.clipboard, m_services.snacks, messages(),
                                  reviewLink(m_services.linkBaseAddress, found->token)))
        return false;
    // Only success is announced here, since copyReviewLink gives its own notice when the clipboard
    // refuses.
    if (m_services.snacks)
        m_services.snacks->show(messages().text(QStringLiteral("reviewHubLinkCopied")));
    return true;
}

void ReviewHubModel::askRevoke(QQuickItem* context, const QString& id)
{
    if (!m_surface || !invitation(id))
        return;
    // The dialog is made in the context of the window's root view, which
    // outlives the page: the answer still arrives once the page has gone.
    QQuickItem* lasting = context;
    // Takes the first child of the window's content item that has both a QML engine and a QML
    // context. Without a window or such a child, the item passed in is used.
    if (context && context->window())
        for (QQuickItem* child : context->window()->contentItem()->childItems())
            if (qmlEngine(child) && qmlContext(child)) {
                lasting = child;
                break;
            }
    // The texts are looked up now and handed over as strings, so the task reads nothing from this
    // model while it waits for the answer.
    const AppLocalizations& m = messages();
    runInBackground(confirmRevoke(lasting, m_surface, m_services.snacks, id,
                                  m.text(QStringLiteral("reviewHubRevokeTitle")),
                                  m.text(QStringLiteral("reviewHubRevokeMessage")),
                                  m.text(QStringLiteral("reviewHubRevokeConfirm")),
                                  m.text(QStringLiteral("reviewHubRevoked"))),
                    m_surface, {.area = QStringLiteral("review"), .onFailure = {}});
}

void ReviewHubModel::toggleResolved(const QString& commentId, bool fromThread)
{
    const auto found = comment(commentId);
    if (!found || !m_surface)
        return;
    // Any status other than "open" counts as resolved here, so toggling it opens the comment.
    const bool wasOpen = found->status == u"open";
    // Read before the store changes: the change rebuilds the rows.
    const auto parent = invitation(found->invitationId);
    m_surface->updateReviewCommentStatus(commentId, wasOpen ? QStringLiteral("resolved") : QStringLiteral("open"));
    // A toggle from the list ends here, with neither a log line nor a notice. The surface is
    // tested again because the update above may run code connected to its signals.
    if (!fromThread || !m_surface)
        return;
    // The log line carries the invitation's reviewer name, although the owner acted, and is built
    // from the copies taken before the update.
    m_surface->logReviewAccess(wasOpen ? QStringLiteral("owner_resolved") : QStringLiteral("owner_reopened"),
                               found->invitationId, parent ? parent->reviewerName : std::nullopt, found->entryId);
    if (wasOpen && m_services.snacks)
        m_services.snacks->show(messages().text(QStringLiteral("reviewHubMarkedFixed")));
}

void ReviewHubModel::toggleThreadResolved(const QString& commentId)
{
    toggleResolved(commentId, true);
}

void ReviewHubModel::toggleListResolved(const QString& commentId)
{
    toggleResolved(commentId, false);
}

// commentId should name a top-level comment, because refresh looks for replies under thread ids
// only and a reply to a reply would get no conversation row. False means that nothing was stored.
bool ReviewHubModel::sendReply(const QString& commentId, const QString& text)
{
    const QString trimmed = text.trimmed();
    const auto answered = comment(commentId);
    if (trimmed.isEmpty() || !answered || !m_surface || !m_services.clock)
        return false;
    const auto parent = invitation(answered->invitationId);
    m_surface->addReviewComment(newOwnerReply(*answered, trimmed, m_services.clock->nowMicros()));
    if (m_surface)
        m_surface->logReviewAccess(QStringLiteral("owner_replied"), answered->invitationId,
                                   parent ? parent->reviewerName : std::nullopt, answered->entryId);
    if (m_services.snacks)
        m_services.snacks->show(messages().text(QStringLiteral("reviewHubReplySent")));
    return true;
}

void ReviewHubModel::deleteReply(const QString& replyId)
{
    if (m_surface)
        m_surface->deleteReviewComment(replyId);
}

// Rebuilds everything from the store in a fixed order: the derived copy, the groupings by
// invitation and thread, the rows of each model, then the flat list of page lines made from those
// rows. The signal comes last, so whoever reads a property on it finds counts and rows that agree.
void ReviewHubModel::refresh()
{
    const AppLocalizations& m = messages();
    // One reading serves the whole pass, so the active count and every row's status are judged at
    // the same instant.
    const std::int64_t nowMs = m_services.clock ? m_services.clock->nowMs() : 0;
    m_derived = m_surface ? deriveReviewHub(m_surface->state(), nowMs) : ReviewHubDerived{};
    // The expanded invitation may have left the store; its id must not linger as the page's
    // expandedId.
    if (!m_expandedId.isEmpty() && !invitation(m_expandedId))
        m_expandedId.clear();
    // The same instants come back on every change: each is formatted once
    // per language.
    const auto date = [&](const QString& iso) {
        // The lambda returns a copy, since a later insert may move the table's entries and a
        // reference would then dangle.
        auto known = m_dates.constFind(iso);
        if (known == m_dates.cend())
            known = m_dates.insert(iso, formatReviewDate(iso, m_locale));
        return *known;
    };
    // Composed texts repeat too (a reviewer's comments share a name and a
    // type): each is composed once per language, found again by its key and
    // values alone (each value after its length, so no two lists of values
    // read alike), and its arguments are gathered only to compose it.
    using Args = std::initializer_list<std::pair<QString, QString>>;
    // The value "3 May 2025" has 10 characters, so under reviewHubExpires its memo key is that
    // name, the separator and "10:3 May 2025". Argument names are not part of the key, so all
    // calls for one text must list their arguments in the same order.
    const auto format = [&](const QString& key, Args args) {
        qsizetype length = key.size();
        // Leaves room per value for the separator, the colon and a length of up to ten digits, so
        // the key is built without growing.
        for (const auto& [name, value] : args)
            length += 12 + value.size();
        QString memoKey;
        memoKey.reserve(length);
        memoKey += key;
        for (const auto& [name, value] : args) {
            memoKey += u'\x1f';
            memoKey += QString::number(value.size());
            memoKey += u':';
            memoKey += value;
        }
        auto known = m_formatted.constFind(memoKey);
        if (known == m_formatted.cend()) {
            QHash<QString, QString> named;
            for (const auto& [name, value] : args)
                named.insert(name, value);
            known = m_formatted.insert(memoKey, m.format(key, named));
        }
        return *known;
    };
    // The fixed words, read once rather than once per row.
    const QString reviewerWord = m.text(QStringLiteral("reviewHubReviewer"));
    const QString documentWord = m.text(QStringLiteral("reviewHubDocument"));
    const QString youWord = m.text(QStringLiteral("reviewHubYou"));
    // Local to this pass, so unlike the member tables it needs no clearing when the language
    // changes.
    QHash<QString, QString> scopeLabels;
    const auto scopeLabel = [&](const QString& key) {
        auto known = scopeLabels.constFind(key);
        if (known == scopeLabels.cend())
            known = scopeLabels.insert(key, reviewScopeLabel(m, key));
        return *known;
    };
    const auto logRow = [&](const DemoReviewAccessLog& line) {
        return ReviewLogRow{line.id, line.reviewerName.value_or(reviewerWord),
                            reviewAccessLogActionLabel(m, line.action), date(line.createdAt)};
    };

    // One pass over the comments and the log: each invitation's threads and
    // lines, each thread's replies, all in the order derived above.
    QHash<QString, QList<const DemoReviewComment*>> threadsOf;
    // These groupings hold pointers into m_derived's lists, so m_derived must not be changed or
    // reassigned until the rows have been built from them.
    QHash<QString, QList<const DemoReviewComment*>> repliesOf;
    for (const DemoReviewComment& c : m_derived.comments) {
        // Both groupings inherit the newest-first order, so the newest reply stands directly under
        // its thread.
        if (c.parentId)
            repliesOf[*c.parentId].append(&c);
        else
            threadsOf[c.invitationId].append(&c);
    }
    QHash<QString, QList<const DemoReviewAccessLog*>> linesOf;
    for (const DemoReviewAccessLog& line : m_derived.log)
        linesOf[line.invitationId].append(&line);

    QList<ReviewInvitationRow> rows;
    rows.reserve(m_derived.invitations.size());
    QList<ReviewConversationRow> conversation;
    QList<ReviewLogRow> expandedActivity;
    for (const DemoReviewInvitation& i : m_derived.invitations) {
        ReviewInvitationRow row;
        row.invitationId = i.id;
        row.name = i.reviewerName.value_or(i.reviewerEmail);
        row.email = i.reviewerEmail;
        row.status = effectiveReviewStatus(i.status, i.expiresAt, nowMs);
        row.statusLabel = statusLabel(m, row.status);
        row.active = isActiveReviewStatus(row.status);
        // With 6 categories, sections gets 6 labels, scopePills the first 4, and the text below is
        // composed with n = 2. With 4 or fewer, moreScopes stays empty.
        for (const QString& key : i.scope) {
            row.sections.append(scopeLabel(key));
            if (row.scopePills.size() < kVisibleScopePills)
                row.scopePills.append(row.sections.last());
        }
        if (i.scope.size() > kVisibleScopePills)
            row.moreScopes = format(QStringLiteral("reviewHubMoreScopes"),
                                      {{QStringLiteral("n"), QString::number(i.scope.size() - kVisibleScopePills)}});
        row.dateLine = i.lastActiveAt
                           ? format(QStringLiteral("reviewHubExpiresLastActive"),
                                      {{QStringLiteral("expires"), date(i.expiresAt)},
                                       {QStringLiteral("active"), date(*i.lastActiveAt)}})
                           : format(QStringLiteral("reviewHubExpires"), {{QStringLiteral("expires"), date(i.expiresAt)}});
        row.expanded = i.id == m_expandedId;
        // Comments of an invitation that no longer exists reach no row.
        const QList<const DemoReviewComment*> threads = threadsOf.value(i.id);
        const QList<const DemoReviewAccessLog*> lines = linesOf.value(i.id);
        // Counts top-level comments only, as does the heading below; replies are left out.
        row.threadCount = int(threads.size());
        row.conversationHeading = format(QStringLiteral("reviewHubConversation"),
                                           {{QStringLiteral("n"), QString::number(threads.size())}});
        row.logCount = int(lines.size());
        // Conversation and activity are gathered for the expanded invitation alone. With none
        // expanded both lists stay empty, and setting them below clears what was shown before.
        if (row.expanded) {
            const QString threadName = i.reviewerName.value_or(i.reviewerEmail);
            for (const DemoReviewComment* t : threads) {
                // A thread takes its name and initials from the invitation, not from the comment's
                // own reviewer name.
                conversation.append({t->id, QStringLiteral("thread"), t->id, reviewInitials(threadName), threadName,
                                     date(t->createdAt), t->body, t->status == u"resolved",
                                     t->sender == QStringLiteral("owner")});
                for (const DemoReviewComment* r : repliesOf.value(t->id)) {
                    // Replies are grouped by thread id alone, so one recorded under a different
                    // invitation has to be dropped here.
                    if (r->invitationId != i.id)
                        continue;
                    const bool byOwner = r->sender == QStringLiteral("owner");
                    const QString name = byOwner ? youWord : r->reviewerName.value_or(threadName);
                    conversation.append({r->id, QStringLiteral("reply"), t->id, replyAvatar(*r), name,
                                         date(r->createdAt), r->body, r->status == u"resolved", byOwner});
                }
            }
            // QList::first(n) requires n to be no larger than the list, hence the minimum: 3 lines
            // give 3, and 9 give 6.
            for (const DemoReviewAccessLog* line : lines.first(std::min<qsizetype>(lines.size(), kInvitationActivityLines)))
                expandedActivity.append(logRow(*line));
        }
        rows.append(row);
    }
    m_invitations->setRows(rows);
    m_conversation->setRows(conversation);
    m_expandedActivity->setRows(expandedActivity);

    QList<ReviewCommentRow> comments;
    // A comment's line changes only with its name, type or time: composed
    // again only then, found by the comment's id otherwise.
    if (m_commentMeta.size() > 2 * m_derived.comments.size() + 64)
        m_commentMeta.clear();
    // Entries of comments that have gone stay in m_commentMeta until the clearing above: with 10
    // comments it happens once the table holds more than 84.
    for (const DemoReviewComment& c : m_derived.comments) {
        const bool resolved = c.status != u"open";
        if (resolved && !m_showResolved)
            continue;
        const QString& name = c.reviewerName ? *c.reviewerName : reviewerWord;
        const QString& type = c.entryType ? *c.entryType : documentWord;
        // A comment seen for the first time gets an empty entry here, whose null text forces
        // composing. The reference stays valid because nothing else is inserted into this table
        // before its last use.
        CommentMeta& meta = m_commentMeta[c.id];
        if (meta.text.isNull() || meta.name != name || meta.type != type || meta.createdAt != c.createdAt)
            meta = {name, type, c.createdAt,
                    m.format(QStringLiteral("reviewHubCommentMeta"), {{QStringLiteral("name"), name},
                                                                      {QStringLiteral("type"), type},
                                                                      {QStringLiteral("date"), date(c.createdAt)}})};
        comments.append({c.id, c.body, meta.text, resolved});
    }
    m_comments->setRows(comments);

    QList<ReviewLogRow> recent;
    // The minimum again keeps the count within the list's size when the log is short.
    for (const DemoReviewAccessLog& line : m_derived.log.first(std::min<qsizetype>(m_derived.log.size(), kRecentActivityLines)))
        recent.append(logRow(line));
    m_recent->setRows(recent);

    // The flat list joins different kinds of row, so each key carries its kind as a prefix: an
    // invitation and a comment with the same id still get different keys.
    QList<ReviewHubLine> lines;
    for (const ReviewInvitationRow& row : rows)
        lines.append({QStringLiteral("invitation:") + row.invitationId, QStringLiteral("invitation"), row, {}, {}});
    if (rows.isEmpty())
        lines.append({QStringLiteral("invitationsEmpty"), QStringLiteral("invitationsEmpty"), {}, {}, {}});
    // The heading is added even when no comment follows it.
    lines.append({QStringLiteral("commentsHeading"), QStringLiteral("commentsHeading"), {}, {}, {}});
    for (const ReviewCommentRow& row : comments)
        lines.append({QStringLiteral("comment:") + row.commentId, QStringLiteral("comment"), {}, row, {}});
    // The card needs both no open comment and resolved ones hidden, which means no comment row was
    // added above. With resolved ones shown and none present, the heading stands alone.
    if (commentsEmptyCard())
        lines.append({QStringLiteral("commentsEmpty"), QStringLiteral("commentsEmpty"), {}, {}, {}});
    // The recent activity is one line holding all its rows, placed last, and is left out when the
    // log is empty.
    if (!recent.isEmpty())
        lines.append({QStringLiteral("activity"), QStringLiteral("activity"), {}, {}, recent});
    m_lines->setRows(lines);
    Q_EMIT changed();
}

} // namespace tav
