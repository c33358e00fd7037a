#pragma once

#include "design/gadget_list_model.h"
#include "design/select_option.h"
#include "features/beneficiaries/delivery_settings.h"
#include "features/pellory/data/pellory_pro_settings.h"
#include "navigation/page_scopes.h"

#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <cstdint>
#include <optional>

namespace tav {

class AppLocalizations;
class BeneficiariesScope;
class Clock;
class DemoSurfaceController;
struct DemoSurfaceState;

// The rules of the Security & Delivery page, free of the page.

// Labels of the delivery settings' values in a message set; the drop-downs
// and the summary show the same texts.
QString deliveryTriggerLabel(const AppLocalizations& messages, DeliveryTrigger trigger);
QString deliveryTimingLabel(const AppLocalizations& messages, DeliveryTiming timing);
QString checkInFrequencyLabel(const AppLocalizations& messages, CheckInFrequency frequency);
// "1 day", "14 days": the stored count as it is, by the language's plural rules.
QString releaseWindowDaysText(const AppLocalizations& messages, std::int64_t days);
// Where the slider's handle stands for a stored count: the count, or the
// nearest end of 1 to 30 for a count outside it.
int releaseWindowHandle(std::int64_t days);
// The summary's "Check-ins:" value: "On (Every 6 months)" or "Off".
QString checkInsSummary(const AppLocalizations& messages, const DeliverySettings& settings);

// The role types whose holders may request activation.
const QStringList& legalRoleTypes();

// Someone the owner's access grants name, as the trusted-people card lists them.
struct TrustedPerson {
    QString name;
    QString roleType;
    bool mayRequestActivation = false;
    std::optional<QString> relationship;

    bool operator==(const TrustedPerson&) const = default;
};
// One person per grant that is not revoked, in the store's order, named after
// the grant's recipient or `unnamed` when no recipient has its id.
QList<TrustedPerson> trustedPeople(const DemoSurfaceState& state, const QString& unnamed);

// The working business copies as the store's business delivery record gives
// them: its settings map read tolerantly, and its matrix copied key by key.
PelloryProSettings businessSettingsOf(const DemoSurfaceState& state);
QMap<QString, QStringList> businessMatrixOf(const DemoSurfaceState& state);

// The working personal settings as the page reads them, by field name;
// enumerations as their wire names. The names are those `change` takes.
struct DeliverySettingsFields {
    Q_GADGET
    QML_ANONYMOUS
    Q_PROPERTY(QString trigger MEMBER trigger)
    Q_PROPERTY(QString triggerDetails MEMBER triggerDetails)
    Q_PROPERTY(qint64 releaseWindowDays MEMBER releaseWindowDays)
    Q_PROPERTY(QString timing MEMBER timing)
    Q_PROPERTY(QString deliveryTimingPlan MEMBER deliveryTimingPlan)
    Q_PROPERTY(bool allowNotaryContact MEMBER allowNotaryContact)
    Q_PROPERTY(QString preferredNotary MEMBER preferredNotary)
    Q_PROPERTY(bool allowTrustedActivation MEMBER allowTrustedActivation)
    Q_PROPERTY(bool checkInsEnabled MEMBER checkInsEnabled)
    Q_PROPERTY(QString checkInFrequency MEMBER checkInFrequency)
    Q_PROPERTY(bool notifyEmail MEMBER notifyEmail)
    Q_PROPERTY(bool notifyPortal MEMBER notifyPortal)
    Q_PROPERTY(bool summaryPdf MEMBER summaryPdf)
    Q_PROPERTY(QString professionalContact MEMBER professionalContact)
public:
    QString trigger;
    QString triggerDetails;
    qint64 releaseWindowDays = 0;
    QString timing;
    QString deliveryTimingPlan;
    bool allowNotaryContact = false;
    QString preferredNotary;
    bool allowTrustedActivation = false;
    bool checkInsEnabled = false;
    QString checkInFrequency;
    bool notifyEmail = false;
    bool notifyPortal = false;
    bool summaryPdf = false;
    QString professionalContact;

    friend bool operator==(const DeliverySettingsFields&, const DeliverySettingsFields&) = default;
};

// A trusted person as the card lists them: the name, the role's label with
// the relationship, and whether they may request activation.
struct TrustedPersonRow {
    Q_GADGET
    QML_ANONYMOUS
    Q_PROPERTY(QString name MEMBER name)
    Q_PROPERTY(QString detail MEMBER detail)
    Q_PROPERTY(bool mayRequestActivation MEMBER mayRequestActivation)
public:
    QString name;
    QString detail;
    bool mayRequestActivation = false;

    friend bool operator==(const TrustedPersonRow&, const TrustedPersonRow&) = default;
};

// One line of the summary box.
struct DeliverySummaryRow {
    Q_GADGET
    QML_ANONYMOUS
    Q_PROPERTY(QString label MEMBER label)
    Q_PROPERTY(QString value MEMBER value)
public:
    QString label;
    QString value;

    friend bool operator==(const DeliverySummaryRow&, const DeliverySummaryRow&) = default;
};

// The pages this page leads to, in a language.

// What the status line says, from the saves the page started: "Saving…"
// from a change until the next clearing (each change schedules one, 900 ms
// later, so an earlier change's clearing can end it sooner) and while a save
// still runs; then a failure until a save started after the failed one
// succeeds; else "All changes saved".
class SaveStatus {
public:
    enum class Line { Saved, Saving, Failed };

    // A change whose save starts now; the save's number, to finish it with.
    std::uint64_t started();
    // A change's clearing has come.
    void cleared() { m_fresh = false; }
    void finished(std::uint64_t save, bool succeeded);

    Line line() const;

private:
    std::uint64_t m_started = 0;
    int m_running = 0;
    bool m_fresh = false;
    std::uint64_t m_failedSave = 0; // 0: no failure stands
};

// The state of the Security & Delivery page: the working settings of both
// tabs, taken once per opening, the trusted people from the customer-surface
// store, and the status line. Every change is saved at once: personal ones
// through the inheritance service, business ones to the store.
class SecurityDeliveryPage : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    // Given by the page that makes it: what the page's state is read from.
    Q_PROPERTY(tav::PageScopes* scopes MEMBER m_scopes REQUIRED FINAL)
    Q_PROPERTY(QString locale READ locale WRITE setLocale NOTIFY localeChanged)
    // "personal" or "pelloryPro".
    Q_PROPERTY(QString tab READ tab WRITE setTab NOTIFY tabChanged)
    // "loading", "error" or "ready".
    Q_PROPERTY(QString loadState READ loadState NOTIFY settingsChanged)
    // The working settings (all empty until they are read).
    Q_PROPERTY(tav::DeliverySettingsFields settings READ settings NOTIFY settingsChanged)
    Q_PROPERTY(bool showsPreferredNotary READ showsPreferredNotary NOTIFY settingsChanged)
    Q_PROPERTY(bool showsDeliveryPlan READ showsDeliveryPlan NOTIFY settingsChanged)
    Q_PROPERTY(bool showsCheckIns READ showsCheckIns NOTIFY settingsChanged)
    Q_PROPERTY(bool showsProfessionalContact READ showsProfessionalContact NOTIFY settingsChanged)
    // The drop-downs' entries, in declaration order.
    Q_PROPERTY(QList<tav::TavSelectOption> triggerOptions READ triggerOptions NOTIFY localeChanged)
    Q_PROPERTY(QList<tav::TavSelectOption> timingOptions READ timingOptions NOTIFY localeChanged)
    Q_PROPERTY(QList<tav::TavSelectOption> checkInOptions READ checkInOptions NOTIFY localeChanged)
    Q_PROPERTY(QString daysText READ daysText NOTIFY settingsChanged)
    Q_PROPERTY(bool recommended READ recommended NOTIFY settingsChanged)
    Q_PROPERTY(int sliderValue READ sliderValue NOTIFY settingsChanged)
    Q_PROPERTY(tav::GadgetListModel* trustedPeople READ trustedPeopleRows CONSTANT)
    // Trigger, trusted people, timing, check-ins.
    Q_PROPERTY(tav::GadgetListModel* summary READ summary CONSTANT)
    // "saved", "saving", "failed", or "notSaved" in place of "saved" while
    // the personal settings are not written.
    Q_PROPERTY(QString status READ status NOTIFY statusChanged)
    // False while no session can seal the personal settings: they are held
    // in memory only.
    Q_PROPERTY(bool persisting READ persisting NOTIFY persistingChanged)
    // The working business settings in their stored form, and the matrix
    // (recipient id to section names). Kept maps: the stored document passes
    // through to the business tab as it is, and the matrix is keyed by ids.
    Q_PROPERTY(QVariantMap businessSettings READ businessSettings NOTIFY businessChanged)
    Q_PROPERTY(QVariantMap businessMatrix READ businessMatrix NOTIFY businessChanged)
public:
    explicit SecurityDeliveryPage(QObject* parent = nullptr);
    ~SecurityDeliveryPage() override;

    void attach(BeneficiariesScope& beneficiaries, DemoSurfaceController& surface, Clock& clock);

    const QString& locale() const { return m_locale; }
    void setLocale(const QString& locale);
    const QString& tab() const { return m_tab; }
    void setTab(const QString& tab);
    QString loadState() const;
    DeliverySettingsFields settings() const;
    const std::optional<DeliverySettings>& working() const { return m_working; }
    bool showsPreferredNotary() const { return m_working && m_working->allowNotaryContact; }
    bool showsDeliveryPlan() const { return m_working && m_working->timing == DeliveryTiming::stages; }
    bool showsCheckIns() const { return m_working && m_working->checkInsEnabled; }
    bool showsProfessionalContact() const { return m_working && m_working->summaryPdf; }
    TavSelectOptions triggerOptions() const;
    TavSelectOptions timingOptions() const;
    TavSelectOptions checkInOptions() const;
    QString daysText() const;
    bool recommended() const { return m_working && m_working->releaseWindowDays == 14; }
    int sliderValue() const { return releaseWindowHandle(m_working ? m_working->releaseWindowDays : 14); }
    QList<TrustedPerson> people() const;
    GadgetListModel* trustedPeopleRows() const { return m_peopleRows; }
    GadgetListModel* summary() const { return m_summaryRows; }
    QString status() const;
    bool persisting() const;
    QVariantMap businessSettings() const;
    QVariantMap businessMatrix() const;

    // One personal field changed: "trigger" (a wire name), "triggerDetails",
    // "releaseWindowDays", ... as in `settings`. A value of the wrong kind or
    // an unknown enumeration name changes nothing.
    Q_INVOKABLE void change(const QString& field, const QVariant& value);
    // The business tab's two changes: settings in their stored form, and the
    // matrix (recipient id to a list of section names).
    Q_INVOKABLE void changeBusinessSettings(const QVariant& settings);
    Q_INVOKABLE void changeBusinessMatrix(const QVariant& matrix);


    void classBegin() override {}
    void componentComplete() override;

Q_SIGNALS:
    void localeChanged();
    void tabChanged();
    void settingsChanged();
    void peopleChanged();
    void summaryChanged();
    void statusChanged();
    void persistingChanged();
    void businessChanged();

private:
    PageScopes* m_scopes = nullptr;
    GadgetListModel* m_peopleRows;
    GadgetListModel* m_summaryRows;
    void refreshPeopleRows();
    void refreshSummaryRows();
    const AppLocalizations& messages() const;
    void takeSettings();
    void takeBusiness();
    void flash();
    void startPersist(DeliverySettings settings);
    void businessWritten(bool succeeded);

    QPointer<BeneficiariesScope> m_beneficiaries;
    QPointer<DemoSurfaceController> m_surface;
    Clock* m_clock = nullptr;
    QString m_locale = QStringLiteral("en");
    QString m_tab = QStringLiteral("personal");
    std::optional<DeliverySettings> m_working;
    std::optional<PelloryProSettings> m_business;
    std::optional<QMap<QString, QStringList>> m_matrix;
    SaveStatus m_status;
    // The business saves waiting for the store's writes to land.
    QList<std::uint64_t> m_businessSaves;
};

} // namespace tav
