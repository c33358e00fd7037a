/*
 * Derives the beneficiary inbox from the demo store: who is viewing, which owners invited them and
 * which entries are assigned to them. The free functions work out the viewer and the cards from
 * plain data; the class caches their results and refreshes them on each store change. The viewer
 * has to be settled first, since both the cards and the entries are computed from it.
 */
#include "features/inbox/data/inbox_providers.h"

#include "surface/demo_surface_controller.h"

#include <algorithm>

namespace tav {

std::optional<DemoRecord<DemoRecipient>> activeBeneficiaryViewer(const DemoSurfaceState& state)
{
    if (!state.activeBeneficiaryViewerId)
        return std::nullopt;
    for (const auto& recipient : state.recipients)
        if (recipient->id == *state.activeBeneficiaryViewerId)
            return recipient;
    return std::nullopt;
}

QList<OwnerCardData> ownerCardsFor(const std::optional<DemoRecord<DemoRecipient>>& viewer,
                                   const DemoList<DemoRecipientInvitation>& invitations)
{
    if (!viewer)
        return {};
    const DemoRecipient& who = viewer->value();
    const std::optional<QString> email = who.email ? std::optional<QString>(who.email->toLower()) : std::nullopt;
    QList<OwnerCardData> cards;
    for (const auto& record : invitations) {
        const DemoRecipientInvitation& invitation = *record;
        if (invitation.status != QLatin1String("registered") && invitation.status != QLatin1String("sent"))
            continue;
        // The recipient id counts only when either side lacks an e-mail. If both have one and they
        // differ, the invitation is not the viewer's, even with a matching id.
        const bool names = email && !invitation.recipientEmail.isEmpty()
                               ? invitation.recipientEmail.toLower() == *email
                               : invitation.recipientId == who.id;
        if (!names)
            continue;
        OwnerCardData card{invitation.ownerId, who.relationship, invitation.createdAt, invitation.message};
        const auto same = std::find_if(cards.begin(), cards.end(),
                                       [&](const OwnerCardData& kept) { return kept.ownerId == card.ownerId; });
        // The dates are compared as text, so "2024-05-02" replaces "2024-05-01". On a tie the card
        // found first stays.
        if (same == cards.end())
            cards.append(std::move(card));
        else if (QString::compare(card.invitedAt, same->invitedAt) > 0)
            *same = std::move(card);
    }
    std::stable_sort(cards.begin(), cards.end(), [](const OwnerCardData& a, const OwnerCardData& b) {
        return QString::compare(a.invitedAt, b.invitedAt) > 0;
    });
    return cards;
}

InboxProviders::InboxProviders(DemoSurfaceController& store, QObject* parent) : QObject(parent), m_store(store)
{
    // The first values are computed in place, without signals, and in this order because the later
    // two read m_viewer.
    m_viewer = activeBeneficiaryViewer(m_store.state());
    computeOwnerCards();
    computeDeliveredEntries();
    connect(&m_store, &DemoSurfaceController::changed, this, &InboxProviders::update);
}

void InboxProviders::update()
{
    const DemoSurfaceState& state = m_store.state();
    std::optional<DemoRecord<DemoRecipient>> viewer = activeBeneficiaryViewer(state);
    const bool viewerChanged = viewer != m_viewer;
    if (viewerChanged) {
        m_viewer = std::move(viewer);
        Q_EMIT this->viewerChanged();
    }
    // A replaced list never shares its elements with the one before.
    const bool invitationsReplaced = state.recipientInvitations.size() != m_cardsSource.size()
                                     || state.recipientInvitations.constData() != m_cardsSource.constData();
    // A new viewer needs new cards even from the same invitations, because the matching and the
    // relationship come from the viewer's record.
    if (viewerChanged || invitationsReplaced) {
        computeOwnerCards();
        Q_EMIT ownerCardsChanged();
    }
    computeDeliveredEntries();
    Q_EMIT deliveredEntriesChanged();
}

void InboxProviders::computeOwnerCards()
{
    // Kept together with the cards, so that update() compares the store's list with the very one
    // they were made from.
    m_cardsSource = m_store.state().recipientInvitations;
    m_ownerCards = ownerCardsFor(m_viewer, m_cardsSource);
}

void InboxProviders::computeDeliveredEntries()
{
    // Without a viewer the list is emptied, so nothing of the former viewer's stays behind.
    m_deliveredEntries = m_viewer ? m_store.getEntriesAssignedTo((*m_viewer)->id) : DemoList<DemoVaultEntry>();
}

} // namespace tav
