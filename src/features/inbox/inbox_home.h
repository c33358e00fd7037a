#pragma once

#include "core/async_value.h"
#include "l10n/long_date.h"
#include "surface/demo_surface.h"

#include <QObject>
#include <QQmlParserStatus>
#include <QString>
#include <QVariantList>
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

// What the beneficiary inbox home shows, from the inbox providers, the pending
// witness requests and the owner's profile; it writes nothing but the welcome
// card's dismissal. The cards are made again only when the owner cards or the
// delivered entries change, so a card keeps its open parts otherwise.
class InboxHomeModel : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    Q_PROPERTY(bool hasViewer READ hasViewer NOTIFY changed)
    // The viewer's name as stored; "" without a viewer.
    Q_PROPERTY(QString viewerName READ viewerName NOTIFY changed)
    Q_PROPERTY(QString firstName READ firstName NOTIFY changed)
    // {ownerId, relationship, invitedAt, message, entries: [{id, title, details: [{caption, value}]}]}
    Q_PROPERTY(QVariantList cards READ cards NOTIFY cardsChanged)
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
    QVariantList cards() const;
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
    void cardsChanged();
    void ownerNameChanged();
    void pendingWitnessCountChanged();

private:
    InboxProviders* m_providers = nullptr;
    PendingWitnessRequests* m_witness = nullptr;
    OnboardingScope* m_onboarding = nullptr;
    PreferenceStore* m_prefs = nullptr;
    Clock* m_clock = nullptr;
    L10n* m_l10n = nullptr;
};

} // namespace tav
