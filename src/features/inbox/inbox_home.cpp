/*
 * Feeds the inbox home page: the viewer's name, the owner cards with their delivered entries, the
 * witness count and the welcome card. Once QML has completed the model, it looks up its sources in
 * the scope registry and passes their change signals on as its own. Until then the getters answer
 * with empty values and the welcome card counts as hidden. The free functions at the top hold the
 * text and date rules and need no model.
 */
#include "features/inbox/inbox_home.h"

#include "core/background.h"
#include "core/clock.h"
#include "core/scope_registry.h"
#include "features/inbox/data/inbox_providers.h"
#include "features/inbox/inbox_scope.h"
#include "surface/recipient_texts.h"
#include "features/lifecycle/lifecycle_scope.h"
#include "features/onboarding/onboarding_scope.h"
#include "features/onboarding/profile_info.h"
#include "l10n/l10n.h"
#include "platform/preference_store.h"

#include <QQmlEngine>
#include <QRegularExpression>

namespace tav {

// Takes the first letter of the first two words: "ada maria lovelace" gives "AM". Repeated spaces
// yield empty pieces, which are skipped, and a blank name gives the dot.
QString personInitials(const QString& name)
{
    QString out;
    int taken = 0;
    for (const QString& piece : name.split(u' ')) {
        if (piece.isEmpty())
            continue;
        out += piece.left(1).toUpper();
        if (++taken == 2)
            break;
    }
    return out.isEmpty() ? QStringLiteral("·") : out;
}

// Turns a data key into a label: "policyNumber" becomes "Policy Number" and "account_no" becomes
// "Account no". A key made only of underscores would leave nothing, so it comes back unchanged.
QString humanizeKey(const QString& key)
{
    static const QRegularExpression camel(QStringLiteral("([a-z0-9])([A-Z])"));
    QString text = key;
    text.replace(u'_', u' ');
    text.replace(camel, QStringLiteral("\\1 \\2"));
    text = text.trimmed();
    if (text.isEmpty())
        return key;
    return text.left(1).toUpper() + text.mid(1);
}

QString greetingFirstName(const QString& name)
{
    const qsizetype space = name.indexOf(u' ');
    return space < 0 ? name : name.left(space);
}

QList<EntryDetail> entryDetails(const FreeJson& data)
{
    QList<EntryDetail> details;
    const OrderedJson& json = data.json();
    if (!json.is_object())
        return details;
    for (auto it = json.begin(); it != json.end(); ++it) {
        const OrderedJson& value = it.value();
        if (value.is_null())
            continue;
        // Strings are taken as they are, since dump() would put them in quotes; other values show
        // as JSON, such as 42, true or [1,2].
        const QString text = value.is_string() ? QString::fromStdString(value.get<std::string>())
                                               : QString::fromStdString(value.dump());
        // Trimming serves only this test; the text that is kept retains its spaces.
        if (text.trimmed().isEmpty())
            continue;
        details.append({humanizeKey(QString::fromStdString(it.key())), text});
    }
    return details;
}

std::optional<QString> ownerDisplayName(const AsyncValue<std::optional<ProfileInfo>>& profile)
{
    // The value is read only in the Data state; a profile still loading or failed gives no name.
    if (profile.status() != AsyncValue<std::optional<ProfileInfo>>::Status::Data || !profile.value())
        return std::nullopt;
    const std::optional<QString>& name = profile.value()->displayName;
    if (!name || name->trimmed().isEmpty())
        return std::nullopt;
    return name->trimmed();
}

// The stored text is the moment, in milliseconds, at which the card comes back: with "1000" it is
// hidden at 999 and shown at 1000. Missing or unreadable text shows the card.
bool welcomeCardHidden(const std::optional<QString>& stored, std::int64_t nowMs)
{
    if (!stored)
        return false;
    // Stricter than toLongLong(), which would also accept surrounding spaces.
    static const QRegularExpression decimal(QStringLiteral("^[+-]?[0-9]+$"));
    if (!decimal.match(*stored).hasMatch())
        return false;
    bool ok = false;
    const qlonglong until = stored->toLongLong(&ok);
    // A number too large for 64 bits passes the pattern but leaves ok false, so the card shows.
    return ok && nowMs < until;
}

InboxHomeModel::InboxHomeModel(QObject* parent) : QObject(parent), m_cards(GadgetListModel::of<InboxOwnerCard>(this))
{
}

void InboxHomeModel::componentComplete()
{
    ScopeRegistry* registry = registryOf(m_scopes, "inbox-home");
    if (!registry)
        return;
    ScopeRegistry& scope = *registry;
    m_providers = &scope.get<InboxScope>().inboxProviders();
    m_witness = &scope.get<LifecycleScope>().pendingWitnessRequests();
    m_onboarding = &scope.get<OnboardingScope>();
    m_prefs = &scope.get<PreferenceStore>();
    m_clock = &scope.get<Clock>();
    m_l10n = &scope.get<L10n>();
    connect(m_providers, &InboxProviders::viewerChanged, this, &InboxHomeModel::changed);
    connect(m_providers, &InboxProviders::ownerCardsChanged, this, &InboxHomeModel::refreshCards);
    connect(m_providers, &InboxProviders::deliveredEntriesChanged, this, &InboxHomeModel::refreshCards);
    connect(m_witness, &PendingWitnessRequests::changed, this, &InboxHomeModel::pendingWitnessCountChanged);
    connect(m_onboarding, &OnboardingScope::profileInfoChanged, this, &InboxHomeModel::ownerNameChanged);
    // Bindings may have read the empty values before the sources were connected, so each signal is
    // sent once by hand.
    Q_EMIT changed();
    refreshCards();
    Q_EMIT ownerNameChanged();
    Q_EMIT pendingWitnessCountChanged();
}

bool InboxHomeModel::hasViewer() const
{
    return m_providers && m_providers->viewer().has_value();
}

QString InboxHomeModel::viewerName() const
{
    return hasViewer() ? (*m_providers->viewer())->name : QString();
}

QString InboxHomeModel::firstName() const
{
    return greetingFirstName(viewerName());
}

// Joins the delivered entries to the cards by owner; entries whose owner has no card are not
// shown. m_providers must be set, as componentComplete() sees to before connecting this. When
// ownerCardsChanged calls it, the entries are still those from before the store's change; the
// deliveredEntriesChanged that follows builds the rows again with the new ones.
void InboxHomeModel::refreshCards()
{
    QList<InboxOwnerCard> cards;
    for (const OwnerCardData& card : m_providers->ownerCards()) {
        QList<InboxDeliveredEntry> entries;
        for (const auto& record : m_providers->deliveredEntries()) {
            const DemoVaultEntry& entry = *record;
            if (entry.ownerId != card.ownerId)
                continue;
            entries.append({.entryId = entry.id, .title = entry.title, .details = entryDetails(entry.data)});
        }
        // An absent relationship or message travels as an invalid QVariant, which optionalText()
        // turns back into no value when QML passes it in again.
        cards.append({.ownerId = card.ownerId,
                      .relationship = card.relationship ? QVariant(*card.relationship) : QVariant(),
                      .invitedAt = card.invitedAt,
                      .personalMessage = card.message ? QVariant(*card.message) : QVariant(),
                      .entries = std::move(entries)});
    }
    m_cards->setRows(cards);
}

QString InboxHomeModel::ownerName() const
{
    if (!m_onboarding)
        return {};
    return ownerDisplayName(m_onboarding->profileInfo()).value_or(QString());
}

int InboxHomeModel::pendingWitnessCount() const
{
    return m_witness ? m_witness->count() : 0;
}

namespace {

std::optional<QString> optionalText(const QVariant& value)
{
    if (!value.isValid() || value.isNull())
        return std::nullopt;
    return value.toString();
}

} // namespace

QString InboxHomeModel::relationshipLabel(const QString&, const QVariant& raw) const
{
    if (!m_l10n)
        return {};
    return localizedRecipientLabel(m_l10n->messages(), optionalText(raw));
}

QString InboxHomeModel::inviteMessage(const QString&, const QVariant& message) const
{
    if (!m_l10n)
        return {};
    return localizedInviteMessage(m_l10n->messages(), optionalText(message)).value_or(QString());
}

bool InboxHomeModel::welcomeHidden() const
{
    // Hidden as long as the stored moment cannot be read, so a dismissed card does not flash up
    // while the page is being built.
    if (!m_prefs || !m_clock)
        return true;
    return welcomeCardHidden(m_prefs->getString(welcomeDismissedKey), m_clock->nowMs());
}

void InboxHomeModel::dismissWelcome(int days)
{
    if (!m_prefs || !m_clock)
        return;
    // Widened before multiplying: 30 days are 2,592,000,000 ms, more than a 32-bit int holds.
    const std::int64_t until = m_clock->nowMs() + std::int64_t(days) * 86'400'000;
    // Written as plain decimal digits, the form welcomeCardHidden() accepts.
    runInBackground(m_prefs->setString(welcomeDismissedKey, QString::number(until)), this,
                    {QStringLiteral("inbox"), {}});
}

} // namespace tav
