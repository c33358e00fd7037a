/*
 * Turns a review token into what the portal page shows: one of four view states, the invitation's
 * details and the rows of entries with their chips and comment threads. The data flows one way:
 * refresh() reads the invitation and the surface's state afresh and rebuilds everything from them.
 * It runs on a new token or locale, on the surface's change signals and from the expiry timer. The
 * actions look the invitation up again before they write to the surface, and posting a comment
 * leaves the redraw to those signals. attach() must come first, since without a surface no token
 * is recognised.
 */
#include "features/review/reviewer_portal_model.h"

#include "core/clock.h"
#include "core/scope_registry.h"
#include "design/snack_messenger.h"
#include "features/review/data/review_rules.h"
#include "l10n/app_localizations.h"
#include "l10n/locales.h"
#include "l10n/long_date.h"
#include "surface/demo_surface_controller.h"
#include "surface/surface_scope.h"

#include <QHash>

#include <algorithm>
#include <chrono>

namespace tav {

namespace {

// Counts the chips kept, not the fields looked at: skipped fields use up no place.
constexpr int kMaxChips = 6;

// A field's value as text: a text as it is, a number as written; any other
// value has none.
std::optional<QString> scalarText(const OrderedJson& value)
{
    if (value.is_string())
        return QString::fromStdString(value.get<std::string>());
    if (value.is_number())
        return QString::fromStdString(value.dump());
    return std::nullopt;
}

// A missing key, a null and a value that is not an object at all give an empty text. Unlike a
// chip, a value that is neither text nor number still shows, as its JSON: true becomes "true".
QString textOf(const OrderedJson& fields, const char* key)
{
    if (!fields.is_object())
        return {};
    const auto it = fields.find(key);
    if (it == fields.end() || it->is_null())
        return {};
    if (const auto text = scalarText(*it))
        return *text;
    return QString::fromStdString(it->dump());
}

} // namespace

QString humaniseFieldLabel(const QString& key)
{
    QString spaced;
    // The worst case is a blank before every character, so twice the size is always enough.
    spaced.reserve(key.size() * 2);
    for (const QChar c : key) {
        if (c >= u'A' && c <= u'Z')
            spaced += u' ';
        spaced += c;
    }
    // A key that starts with a capital has gained a leading blank, which goes here: "TaxYear"
    // becomes " Tax Year" and then "Tax Year".
    spaced = spaced.trimmed();
    if (!spaced.isEmpty())
        spaced[0] = spaced[0].toUpper();
    return spaced;
}

bool isWellFormedReviewToken(const QString& token)
{
    // The length test also turns away the empty token, for which all_of alone would be true.
    if (token.size() != 64)
        return false;
    return std::all_of(token.cbegin(), token.cend(),
                       [](QChar c) { return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f'); });
}

QList<ReviewFieldChip> reviewFieldChips(const OrderedJson& fields, QHash<QString, QString>* labels)
{
    // The fields in their order, the secret ones passed over where they stand
    // (no stripped copy of the entry is made).
    QList<ReviewFieldChip> chips;
    if (!fields.is_object())
        return chips;
    for (auto it = fields.begin(); it != fields.end() && chips.size() < kMaxChips; ++it) {
        // These two make up the subtitle in reviewEntrySubtitle and would otherwise show twice.
        if (it.key() == "documentType" || it.key() == "reviewStatus")
            continue;
        // Booleans, nulls, lists and nested objects have no scalar text and get no chip.
        const auto text = scalarText(it.value());
        if (!text)
            continue;
        const QString value = text->trimmed();
        if (value.isEmpty())
            continue;
        const QString key = QString::fromStdString(it.key());
        // This test must stay ahead of both places that append a chip, as nothing later holds a
        // secret value back.
        if (isSecretReviewField(key))
            continue;
        if (!labels) {
            chips.append({humaniseFieldLabel(key).toUpper(), value});
            continue;
        }
        auto label = labels->constFind(key);
        if (label == labels->cend()) {
            // Keeps the cache bounded: at 4096 labels it starts again from empty. Clearing
            // invalidates the iterator, which is why label is taken anew from insert.
            if (labels->size() >= 4096)
                labels->clear();
            label = labels->insert(key, humaniseFieldLabel(key).toUpper());
        }
        chips.append({*label, value});
    }
    return chips;
}

QString reviewEntrySubtitle(const OrderedJson& fields)
{
    // Neither key is ever a secret one, so the entry is read as it stands.
    QStringList parts;
    // The order of the keys is the order in the subtitle. With a type of "passport" and a null
    // status the result is "passport", with no separator left over.
    for (const char* key : {"documentType", "reviewStatus"}) {
        Q_ASSERT(!isSecretReviewField(QString::fromLatin1(key)));
        const QString text = textOf(fields, key);
        if (!text.isEmpty())
            parts.append(text);
    }
    return parts.join(QStringLiteral(" · "));
}

DemoReviewComment newReviewerComment(const DemoReviewInvitation& invitation, const DemoVaultEntry& entry,
                                     const QString& text, std::int64_t nowMicros)
{
    DemoReviewComment c;
    // One reading of the time feeds the id and both timestamps: 1700000000000000 gives
    // "cmt_1700000000000000".
    c.id = QStringLiteral("cmt_") + QString::number(nowMicros);
    c.invitationId = invitation.id;
    c.entryId = entry.id;
    const OrderedJson& fields = entry.data.json();
    // contains has to come before the index, because reading a missing key from a const object is
    // undefined. A null type counts as missing and falls back to the section, while an empty text
    // counts as a type.
    const bool typed = fields.is_object() && fields.contains("documentType") && !fields["documentType"].is_null();
    c.entryType = typed ? textOf(fields, "documentType") : entry.sectionId;
    c.body = text.trimmed();
    c.status = QStringLiteral("open");
    c.reviewerName = invitation.reviewerName;
    c.sender = QStringLiteral("reviewer");
    // Without a parent the comment is a root, so reviewPortalThreads gives it a thread of its own.
    c.parentId = std::nullopt;
    c.createdAt = demoIsoTime(nowMicros);
    c.updatedAt = c.createdAt;
    return c;
}

QList<const DemoReviewComment*> reviewPortalThreads(const QList<const DemoReviewComment*>& comments)
{
    // Replies are grouped in a first pass, so a reply may stand before its root in the input. With
    // r1 and r2 both answering A, the input r2, A, B, r1 comes out as A, r2, r1, B. The pointers
    // are borrowed from the caller's records.
    QHash<QString, QList<const DemoReviewComment*>> repliesOf;
    for (const DemoReviewComment* c : comments)
        if (c->parentId)
            repliesOf[*c->parentId].append(c);
    QList<const DemoReviewComment*> out;
    for (const DemoReviewComment* root : comments) {
        if (root->parentId)
            continue;
        out.append(root);
        out.append(repliesOf.value(root->id));
    }
    return out;
}

ReviewerPortalModel::ReviewerPortalModel(QObject* parent)
    : QObject(parent), m_entries(GadgetListModel::of<ReviewPortalEntryRow>(this))
{
}

ReviewerPortalModel::~ReviewerPortalModel()
{
    // The timer's callback captures this, so it is called off before the members go.
    if (m_expiryTimer)
        m_expiryTimer->cancel();
}

void ReviewerPortalModel::attach(const Services& services)
{
    // Keeps a second attach from leaving the former surface wired to refresh(). If that surface is
    // already gone, the guarded pointer is null and Qt has dropped its connections itself.
    if (m_surface)
        disconnect(m_surface, nullptr, this, nullptr);
    m_services = services;
    // The surface is used through this guarded pointer from here on. The clock and the snacks stay
    // plain pointers and must live as long as the model uses them.
    m_surface = services.surface;
    if (m_surface) {
        for (auto signal : {&DemoSurfaceController::reviewInvitationsChanged,
                            &DemoSurfaceController::reviewCommentsChanged,
                            &DemoSurfaceController::vaultEntriesChanged})
            connect(m_surface, signal, this, &ReviewerPortalModel::refresh);
    }
    refresh();
    // The next turn of the event loop: a model that goes first never runs it.
    QMetaObject::invokeMethod(this, &ReviewerPortalModel::openOnce, Qt::QueuedConnection);
}

void ReviewerPortalModel::componentComplete()
{
    // QML has set the token, the locale and the scopes by now. The setters may have refreshed
    // earlier, but with no surface that ended in "notRecognised".
    ScopeRegistry* registry = registryOf(m_scopes, "review-portal");
    if (!registry)
        return;
    ScopeRegistry& scope = *registry;
    attach({.surface = &scope.get<SurfaceScope>().demoSurface(),
            .clock = &scope.get<Clock>(),
            .snacks = &scope.get<SnackMessenger>()});
}

const AppLocalizations& ReviewerPortalModel::messages() const
{
    // An unsupported locale reads its messages in English, while dates are formatted with m_locale
    // as it was given.
    return lookupAppLocalizations(isSupportedLocale(m_locale) ? QStringView(m_locale) : QStringView(u"en"));
}

std::int64_t ReviewerPortalModel::nowMs() const
{
    return m_services.clock ? m_services.clock->nowMs() : 0;
}

void ReviewerPortalModel::setToken(const QString& token)
{
    if (m_token == token)
        return;
    m_token = token;
    refresh();
}

void ReviewerPortalModel::setLocale(const QString& locale)
{
    if (m_locale == locale)
        return;
    m_locale = locale;
    // The cache is keyed by the stored instant alone, so it must be emptied before refresh() or
    // the rows would keep dates in the former language. Chip labels come from the field keys and
    // can stay.
    m_dates.clear();
    refresh();
}

QString ReviewerPortalModel::reviewerName() const
{
    return m_invitation ? m_invitation->reviewerName.value_or(QString()) : QString();
}

QString ReviewerPortalModel::message() const
{
    // A missing message and an empty one both read as empty here; hasMessage() tells them apart.
    return m_invitation ? m_invitation->message.value_or(QString()) : QString();
}

QStringList ReviewerPortalModel::scopeLabels() const
{
    QStringList labels;
    if (m_invitation)
        for (const QString& key : m_invitation->scope)
            labels.append(reviewPortalScopeLabel(messages(), key));
    return labels;
}

QString ReviewerPortalModel::expiry() const
{
    return m_invitation ? formatReviewDate(m_invitation->expiresAt, m_locale) : QString();
}

// Hands back a value of its own, which callers go on using after refresh() has replaced
// m_invitation.
std::optional<DemoReviewInvitation> ReviewerPortalModel::lookUp() const
{
    // Only the form the invitation dialog mints is ever looked up: an empty
    // or other token matches nothing, not even a record stored without one.
    if (!m_surface || !isWellFormedReviewToken(m_token))
        return std::nullopt;
    const auto found = m_surface->getReviewInvitationByToken(m_token);
    return found ? std::optional(found->value()) : std::nullopt;
}

bool ReviewerPortalModel::stillActive(const DemoReviewInvitation& invitation) const
{
    // The stored status is not enough: the expiry is weighed against the clock at every call.
    return isActiveReviewStatus(effectiveReviewStatus(invitation.status, invitation.expiresAt, nowMs()));
}

void ReviewerPortalModel::openOnce()
{
    if (m_opened)
        return;
    // Set before the lookup, so an unrecognised token uses up the single run as well.
    m_opened = true;
    const auto invitation = lookUp();
    if (!invitation || !m_surface || !m_services.clock)
        return;
    const QString now = demoIsoTime(m_services.clock->nowMicros());
    const QString effective = effectiveReviewStatus(invitation->status, invitation->expiresAt, nowMs());
    // Both are compared because a record can still be stored as pending after its expiry; such a
    // one is not accepted and only has its activity noted.
    if (invitation->status == u"pending" && effective == u"pending")
        m_surface->updateReviewInvitation(invitation->id, now, now, QStringLiteral("accepted"));
    else
        m_surface->updateReviewInvitation(invitation->id, now);
}

bool ReviewerPortalModel::beginReview()
{
    // Looks up anew instead of relying on m_invitation, which dates from the last refresh. On
    // failure the refresh brings the view in line with what was found.
    const auto invitation = lookUp();
    if (!invitation || !stillActive(*invitation) || !m_surface) {
        refresh();
        return false;
    }
    // refresh() chooses between "landing" and "reviewing" by this flag, so it is set first. Later
    // refreshes then stay in the review for as long as the link is active.
    m_reviewing = true;
    refresh();
    m_surface->logReviewAccess(QStringLiteral("began_review"), invitation->id, invitation->reviewerName);
    return true;
}

bool ReviewerPortalModel::postComment(const QString& entryId, const QString& text)
{
    if (text.trimmed().isEmpty() || !m_surface || !m_services.clock)
        return false;
    const auto invitation = lookUp();
    if (!invitation || !stillActive(*invitation)) {
        refresh();
        return false;
    }
    std::optional<DemoVaultEntry> entry;
    // The id comes from the caller, so the scope is tested again here: an entry that exists but
    // lies outside the invitation gets no comment.
    for (const DemoRecord<DemoVaultEntry>& e : m_surface->state().vaultEntries)
        if (e->id == entryId && entryMatchesReviewScope(e->sectionId, e->data.json(), invitation->scope)) {
            // A copy, since the entry is still needed after addReviewComment has changed the
            // surface.
            entry = e.value();
            break;
        }
    if (!entry)
        return false;
    const std::int64_t micros = m_services.clock->nowMicros();
    const DemoReviewComment comment = newReviewerComment(*invitation, *entry, text, micros);
    m_surface->addReviewComment(comment);
    // Each call into the surface can run connected slots, so the guarded pointer is tested again
    // before the next one.
    if (m_surface)
        m_surface->updateReviewInvitation(invitation->id, comment.createdAt);
    if (m_surface)
        m_surface->logReviewAccess(QStringLiteral("left_comment"), invitation->id, invitation->reviewerName, entry->id);
    if (m_services.snacks)
        m_services.snacks->show(messages().text(QStringLiteral("reviewPortalCommentDelivered")));
    return true;
}

void ReviewerPortalModel::scheduleExpiry()
{
    const auto expiry = m_invitation ? reviewExpiryMs(m_invitation->expiresAt) : std::nullopt;
    const bool wanted = m_services.clock && expiry && (m_state == u"landing" || m_state == u"reviewing");
    // refresh() comes through here on every change; a timer still running for the same instant is
    // left alone rather than restarted.
    if (wanted && m_expiryTimer && m_expiryTimer->isActive() && m_expiryTimerAt == *expiry)
        return;
    if (m_expiryTimer)
        m_expiryTimer->cancel();
    m_expiryTimer.reset();
    if (!wanted)
        return;
    // Expired once the expiry lies before now: one millisecond past it.
    m_expiryTimerAt = *expiry;
    // With the expiry at 10000 and now at 9400 the wait is 601 ms, so refresh() runs at 10001,
    // when the expiry is in the past.
    m_expiryTimer = m_services.clock->startSingleShot(std::chrono::milliseconds(*expiry - nowMs() + 1),
                                                      [this] { refresh(); }, this);
}

void ReviewerPortalModel::refresh()
{
    m_invitation = lookUp();
    if (!m_invitation)
        m_state = QStringLiteral("notRecognised");
    else if (!stillActive(*m_invitation))
        m_state = QStringLiteral("inactive");
    else
        m_state = m_reviewing ? QStringLiteral("reviewing") : QStringLiteral("landing");
    // Needs the new m_state, because only the two active views want a timer.
    scheduleExpiry();

    // Stays empty outside the review, so setRows below also clears entries shown before the link
    // became inactive.
    QList<ReviewPortalEntryRow> rows;
    if (m_state == u"reviewing" && m_surface) {
        const DemoSurfaceState& state = m_surface->state();
        const AppLocalizations& m = messages();
        QList<const DemoVaultEntry*> inScope;
        for (const DemoRecord<DemoVaultEntry>& e : state.vaultEntries)
            if (entryMatchesReviewScope(e->sectionId, e->data.json(), m_invitation->scope))
                inScope.append(&e.value());
        // Latest change first; entries with equal times keep the surface's order. The pointers
        // refer into the surface's state and are used only until the rows are built.
        std::stable_sort(inScope.begin(), inScope.end(),
                         [](const DemoVaultEntry* a, const DemoVaultEntry* b) { return a->updatedAt > b->updatedAt; });
        QList<const DemoReviewComment*> comments;
        for (const DemoRecord<DemoReviewComment>& c : state.reviewComments)
            if (c->invitationId == m_invitation->id)
                comments.append(&c.value());
        // Newest first, for replies too, since reviewPortalThreads keeps the order it is given: a
        // root from 10:00 with replies at 10:05 and 10:20 shows the 10:20 one directly below it.
        std::stable_sort(comments.begin(), comments.end(),
                         [](const DemoReviewComment* a, const DemoReviewComment* b) { return a->createdAt > b->createdAt; });
        QHash<QString, QList<const DemoReviewComment*>> commentsOf;
        // A comment without an entry id shows under no entry.
        for (const DemoReviewComment* c : comments)
            if (c->entryId)
                commentsOf[*c->entryId].append(c);

        // The same instants come back on every change: each is formatted once
        // per language.
        if (m_dates.size() > 2 * comments.size() + 64)
            m_dates.clear();
        // Returns the text by value, so a later insert that rehashes the cache cannot disturb it.
        const auto date = [&](const QString& iso) {
            auto known = m_dates.constFind(iso);
            if (known == m_dates.cend())
                known = m_dates.insert(iso, formatReviewDate(iso, m_locale));
            return *known;
        };
        const QString ownerLabel = m.text(QStringLiteral("reviewPortalVaultOwner"));
        const QString reviewerLabel = m.text(QStringLiteral("reviewPortalReviewer"));
        const QString fixed = m.text(QStringLiteral("reviewPortalMarkedFixed"));
        rows.reserve(inScope.size());
        for (const DemoVaultEntry* e : inScope) {
            ReviewPortalEntryRow row;
            row.entryId = e->id;
            row.title = e->title;
            row.subtitle = reviewEntrySubtitle(e->data.json());
            row.chips = reviewFieldChips(e->data.json(), &m_labels);
            for (const DemoReviewComment* c : reviewPortalThreads(commentsOf.value(e->id))) {
                const bool byOwner = c->sender == QStringLiteral("owner");
                const bool resolved = c->status == u"resolved";
                // The owner always appears under the label, even if the comment carries a
                // reviewer's name. A reviewer's label steps in only when the name is absent, not
                // when it is empty.
                QString meta = (byOwner ? ownerLabel : c->reviewerName.value_or(reviewerLabel)) + QStringLiteral(" · ")
                               + date(c->createdAt);
                if (resolved)
                    meta += QStringLiteral(" · ") + fixed;
                row.comments.append({c->id, c->body, meta, resolved, byOwner, c->parentId.has_value()});
            }
            rows.append(std::move(row));
        }
    }
    m_entries->setRows(rows);
    // Comes last, so whoever reacts to it reads the finished state and rows.
    Q_EMIT changed();
}

} // namespace tav
