#pragma once

#include "surface/demo_surface.h"

#include <QObject>

#include <optional>

namespace tav {

class DemoSurfaceController;

// One card of the beneficiary inbox: an owner who invited the viewer.
struct OwnerCardData {
    QString ownerId;
    // The viewer's relationship as the owner recorded it.
    std::optional<QString> relationship;
    // The invitation's created_at.
    QString invitedAt;
    std::optional<QString> message;

    bool operator==(const OwnerCardData&) const = default;
};

// The viewer whose inbox is open: the first recipient with the viewer id;
// none without a viewer id or when that recipient is gone.
std::optional<DemoRecord<DemoRecipient>> activeBeneficiaryViewer(const DemoSurfaceState& state);

// One card per owner who invited the viewer, newest invitation first. Only
// invitations "registered" or "sent" count; they name the viewer by e-mail in
// any letter case when the viewer has an e-mail and the invitation's is not
// empty, else by recipient id. Of an owner's invitations, in stored order, a
// later one replaces the card only with a greater created_at.
QList<OwnerCardData> ownerCardsFor(const std::optional<DemoRecord<DemoRecipient>>& viewer,
                                   const DemoList<DemoRecipientInvitation>& invitations);

// What the beneficiary inbox shows, derived from the customer-surface store
// and kept current: the viewer follows the whole state, the owner cards only
// the viewer and the recipient invitations, the delivered entries the viewer
// and the whole state. Each signal means its value was computed again.
class InboxProviders : public QObject {
    Q_OBJECT
public:
    explicit InboxProviders(DemoSurfaceController& store, QObject* parent = nullptr);

    const std::optional<DemoRecord<DemoRecipient>>& viewer() const { return m_viewer; }
    const QList<OwnerCardData>& ownerCards() const { return m_ownerCards; }
    // The entries assigned to the viewer, latest updated first.
    const DemoList<DemoVaultEntry>& deliveredEntries() const { return m_deliveredEntries; }

Q_SIGNALS:
    // Only when the viewer became another record (or none).
    void viewerChanged();
    void ownerCardsChanged();
    void deliveredEntriesChanged();

private:
    void update();
    void computeOwnerCards();
    void computeDeliveredEntries();

    DemoSurfaceController& m_store;
    std::optional<DemoRecord<DemoRecipient>> m_viewer;
    // The invitations list the cards were made from; a list the store
    // replaced is another list even with the same records.
    DemoList<DemoRecipientInvitation> m_cardsSource;
    QList<OwnerCardData> m_ownerCards;
    DemoList<DemoVaultEntry> m_deliveredEntries;
};

} // namespace tav
