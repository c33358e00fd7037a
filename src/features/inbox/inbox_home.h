#pragma once

#include "core/async_value.h"
#include "design/gadget_list_model.h"
#include "l10n/long_date.h"
#include "navigation/page_scopes.h"
#include "surface/demo_surface.h"

#include <QObject>
#include <QQmlParserStatus>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <cstdint>
#include <optional>

namespace tav {

class InboxProviders;
class PendingWitnessRequests;
class OnboardingScope;
class PreferenceStore;
class Clock;
class L10n;
struct ProfileInfo;

// The preference key of the welcome card: decimal milliseconds since the
// epoch until which the card stays hidden.
inline const QString welcomeDismissedKey = QStringLiteral("testavia.inbox.welcome.dismissed");

// Up to two initials of a name split at single spaces, empty pieces dropped;
// "·" when there are none.
QString personInitials(const QString& name);
// A data key as a caption: "_" as spaces, a space before an upper-case letter
// that follows a lower-case letter or a digit, trimmed, first letter upper-
// cased; the key itself when nothing is left.
QString humanizeKey(const QString& key);
// The part of a name before its first space (the whole name without one).
QString greetingFirstName(const QString& name);

// One line of an entry's details: the caption (not yet upper-cased) and the
// value's text.
struct EntryDetail {
    Q_GADGET
    QML_ANONYMOUS
    Q_PROPERTY(QString caption MEMBER caption)
    Q_PROPERTY(QString value MEMBER value)
public:
    QString caption;
    QString value;
    bool operator==(const EntryDetail&) const = default;
};
// The members of an entry's data in their order, without nulls and values
// whose text is blank; text as it is, anything else by its JSON text.
QList<EntryDetail> entryDetails(const FreeJson& data);

// The owner name that the cards show: the profile's display name, trimmed;
// none while it loads, after a failure, or when blank.
std::optional<QString> ownerDisplayName(const AsyncValue<std::optional<ProfileInfo>>& profile);

// Whether the welcome card stays hidden at nowMs for the stored value: only a
// decimal integer later than now hides it.
bool welcomeCardHidden(const std::optional<QString>& stored, std::int64_t nowMs);

// An entry an owner delivered to the viewer, with its details.
struct InboxDeliveredEntry {
    Q_GADGET
    QML_ANONYMOUS
    Q_PROPERTY(QString entryId MEMBER entryId)
    Q_PROPERTY(QString title MEMBER title)
    Q_PROPERTY(QList<tav::EntryDetail> details MEMBER details)
public:
    QString entryId;
    QString title;
    QList<EntryDetail> details;

    friend bool operator==(const InboxDeliveredEntry&, const InboxDeliveredEntry&) = default;
};

// One owner who invited the viewer: the relationship and the personal message
// as recorded (null when none), the invitation's time and what the owner
// delivered.
struct InboxOwnerCard {
    Q_GADGET
    QML_ANONYMOUS
    Q_PROPERTY(QString ownerId MEMBER ownerId)
    Q_PROPERTY(QVariant relationship MEMBER relationship)
    Q_PROPERTY(QString invitedAt MEMBER invitedAt)
    Q_PROPERTY(QVariant personalMessage MEMBER personalMessage)
    Q_PROPERTY(QList<tav::InboxDeliveredEntry> entries MEMBER entries)
public:
    QString ownerId;
    QVariant relationship;
    QString invitedAt;
    QVariant personalMessage;
    QList<InboxDeliveredEntry> entries;

    friend bool operator==(const InboxOwnerCard&, const InboxOwnerCard&) = default;
};

// What the beneficiary inbox home shows, from the inbox providers, the pending
// witness requests and the owner's profile; it writes nothing but the welcome
// card's dismissal. The cards are made again only when the owner cards or the
// delivered entries change, so a card keeps its open parts otherwise.
class InboxHomeModel : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    // Given by the page that makes it: what the page's state is read from.
    Q_PROPERTY(tav::PageScopes* scopes MEMBER m_scopes REQUIRED FINAL)
    Q_PROPERTY(bool hasViewer READ hasViewer NOTIFY changed)
    // The viewer's name as stored; "" without a viewer.
    Q_PROPERTY(QString viewerName READ viewerName NOTIFY changed)
    Q_PROPERTY(QString firstName READ firstName NOTIFY changed)
    // One row per owner who invited the viewer.
    Q_PROPERTY(tav::GadgetListModel* cards READ cards CONSTANT)
    // "" while the profile gives no name.
    Q_PROPERTY(QString ownerName READ ownerName NOTIFY ownerNameChanged)
    Q_PROPERTY(int pendingWitnessCount READ pendingWitnessCount NOTIFY pendingWitnessCountChanged)
public:
    explicit InboxHomeModel(QObject* parent = nullptr);

    void classBegin() override {}
    void componentComplete() override;

    bool hasViewer() const;
    QString viewerName() const;
    QString firstName() const;
    GadgetListModel* cards() const { return m_cards; }
    QString ownerName() const;
    int pendingWitnessCount() const;

    Q_INVOKABLE QString initials(const QString& name) const { return personInitials(name); }
    Q_INVOKABLE QString humanize(const QString& key) const { return humanizeKey(key); }
    Q_INVOKABLE QString inviteDate(const QString& iso, const QString& locale) const
    {
        return longInviteDate(iso, locale);
    }
    // The relationship label in the current language ("" for none); the
    // language code only makes a binding follow the language.
    Q_INVOKABLE QString relationshipLabel(const QString& locale, const QVariant& raw) const;
    // The personal message in the current language; "" when none is shown.
    Q_INVOKABLE QString inviteMessage(const QString& locale, const QVariant& message) const;

    // Reads the stored dismissal against the scope's clock.
    Q_INVOKABLE bool welcomeHidden() const;
    // Hides the welcome card for days from now; the write is not awaited.
    Q_INVOKABLE void dismissWelcome(int days);

Q_SIGNALS:
    // The viewer.
    void changed();
    void ownerNameChanged();
    void pendingWitnessCountChanged();

private:
    void refreshCards();

    PageScopes* m_scopes = nullptr;
    GadgetListModel* m_cards;
    InboxProviders* m_providers = nullptr;
    PendingWitnessRequests* m_witness = nullptr;
    OnboardingScope* m_onboarding = nullptr;
    PreferenceStore* m_prefs = nullptr;
    Clock* m_clock = nullptr;
    L10n* m_l10n = nullptr;
};

} // namespace tav
