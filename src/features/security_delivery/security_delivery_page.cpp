/*
 * Holds the state behind a settings page with two tabs: it keeps working copies of the personal
 * and business settings, turns them into labels, options and rows, and hands each accepted change
 * on for saving at once. The free functions come first; they map enumerations to message texts and
 * wire names and turn loosely typed values into typed changes. Changes have no effect until attach
 * has connected the sources and the working copies have been taken. After that a change updates
 * its copy, emits the signals that refresh the view and starts a save. Both tabs share one
 * SaveStatus, which numbers the saves and decides what the status line says.
 */
#include "features/security_delivery/security_delivery_page.h"

#include "core/background.h"
#include "core/clock.h"
#include "core/scope_registry.h"
#include "features/beneficiaries/beneficiaries_scope.h"
#include "features/beneficiaries/delivery_settings_store.h"
#include "features/beneficiaries/inheritance_service.h"
#include "surface/demo_surface_controller.h"
#include "surface/surface_scope.h"
#include "features/pellory/access/access_vocabulary.h"
#include "l10n/app_localizations.h"

#include <QDebug>
#include <QJSValue>
#include <QQmlEngine>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <utility>

namespace tav {

namespace {

using namespace std::chrono_literals;

// How long "Saving…" stands after a change.
constexpr auto savingShown = 900ms;

// Pairs an enumeration value with the message key of its label. Lookups go by value, so the order
// of the rows in the tables below has no effect on what is shown.
template <typename E>
struct Labelled {
    E value;
    const char* key;
};

constexpr Labelled<DeliveryTrigger> triggerKeys[] = {
    {DeliveryTrigger::legalProofDeath, "securityDeliveryTriggerLegalProofDeath"},
    {DeliveryTrigger::medicalIncapacity, "securityDeliveryTriggerMedicalIncapacity"},
    {DeliveryTrigger::manualActivation, "securityDeliveryTriggerManualActivation"},
    {DeliveryTrigger::courtAppointedGuardian, "securityDeliveryTriggerCourtAppointedGuardian"},
    {DeliveryTrigger::regulatoryAuthority, "securityDeliveryTriggerRegulatoryAuthority"},
    {DeliveryTrigger::other, "securityDeliveryTriggerOther"},
};
constexpr Labelled<DeliveryTiming> timingKeys[] = {
    {DeliveryTiming::allAtOnce, "securityDeliveryTimingAllAtOnce"},
    {DeliveryTiming::stages, "securityDeliveryTimingStages"},
    {DeliveryTiming::professionalConfirms, "securityDeliveryTimingProfessionalConfirms"},
};
constexpr Labelled<CheckInFrequency> frequencyKeys[] = {
    {CheckInFrequency::every3Months, "securityDeliveryCheckInEvery3Months"},
    {CheckInFrequency::every6Months, "securityDeliveryCheckInEvery6Months"},
    {CheckInFrequency::onceAYear, "securityDeliveryCheckInOnceAYear"},
};

// Finds the label by a linear search of the table. A value without a row yields an empty string,
// so a new enumerator needs a row here as well as a wire name.
template <typename E, std::size_t N>
QString labelOf(const AppLocalizations& messages, const Labelled<E> (&keys)[N], E value)
{
    for (const Labelled<E>& one : keys)
        if (one.value == value)
            return messages.text(QString::fromLatin1(one.key));
    return {};
}

template <typename E>
QString wireOf(std::span<const WireName<E>> names, E value)
{
    for (const WireName<E>& one : names)
        if (one.value == value)
            return QString::fromLatin1(one.wire);
    return {};
}

// The reverse of wireOf, for values arriving from a control. Both a variant that is not a string
// and a string no wire name equals give nullopt, which changesFor then treats as no change.
template <typename E>
std::optional<E> fromWire(std::span<const WireName<E>> names, const QVariant& wire)
{
    if (wire.typeId() != QMetaType::QString)
        return std::nullopt;
    for (const WireName<E>& one : names)
        if (wire.toString() == QLatin1String(one.wire))
            return one.value;
    return std::nullopt;
}

// The drop-down entries of an enumeration, in declaration order.
template <typename E, std::size_t N>
TavSelectOptions optionsOf(const AppLocalizations& messages, std::span<const WireName<E>> names,
                           const Labelled<E> (&keys)[N])
{
    TavSelectOptions options;
    // The wire names set the order and number of the entries; the label table only supplies their
    // texts. The wire name becomes the entry's value, which is what `change` accepts back.
    for (const WireName<E>& one : names)
        options.append({QString::fromLatin1(one.wire), labelOf(messages, keys, one.value)});
    return options;
}

// An empty string still counts as a value here, so a text field can be cleared; only a variant of
// another type gives nullopt.
std::optional<QString> textOf(const QVariant& value)
{
    return value.typeId() == QMetaType::QString ? std::optional<QString>(value.toString()) : std::nullopt;
}

std::optional<bool> boolOf(const QVariant& value)
{
    return value.typeId() == QMetaType::Bool ? std::optional<bool>(value.toBool()) : std::nullopt;
}

// A whole number of days from the slider (a real) or from C++ (an integer).
std::optional<std::int64_t> daysOf(const QVariant& value)
{
    bool ok = false;
    const double days = value.toDouble(&ok);
    // QVariant would also convert a numeric string or a bool to a double, so "14" and true are
    // turned away by type even though the conversion succeeded.
    if (!ok || value.typeId() == QMetaType::QString || value.typeId() == QMetaType::Bool)
        return std::nullopt;
    // Rounds to the nearest whole day, halves away from zero: 13.6 becomes 14 and 2.5 becomes 3.
    // No range is applied here; releaseWindowHandle limits only where the slider's handle stands.
    return static_cast<std::int64_t>(std::llround(days));
}

// The field a control changes, as DeliverySettings::Changes; nothing for an
// unknown field or a value of the wrong kind.
std::optional<DeliverySettings::Changes> changesFor(const QString& field, const QVariant& value)
{
    // Exactly one member is filled, the one the field name selects. A new field needs a branch
    // below, a term in anySet and an entry in settings(); without the anySet term its changes
    // would be rejected.
    DeliverySettings::Changes c;
    if (field == u"trigger")
        c.trigger = fromWire(deliveryTriggerWireNames(), value);
    else if (field == u"triggerDetails")
        c.triggerDetails = textOf(value);
    else if (field == u"releaseWindowDays")
        c.releaseWindowDays = daysOf(value);
    else if (field == u"timing")
        c.timing = fromWire(deliveryTimingWireNames(), value);
    else if (field == u"deliveryTimingPlan")
        c.deliveryTimingPlan = textOf(value);
    else if (field == u"allowNotaryContact")
        c.allowNotaryContact = boolOf(value);
    else if (field == u"preferredNotary")
        c.preferredNotary = textOf(value);
    else if (field == u"allowTrustedActivation")
        c.allowTrustedActivation = boolOf(value);
    else if (field == u"checkInsEnabled")
        c.checkInsEnabled = boolOf(value);
    else if (field == u"checkInFrequency")
        c.checkInFrequency = fromWire(checkInFrequencyWireNames(), value);
    else if (field == u"notifyEmail")
        c.notifyEmail = boolOf(value);
    else if (field == u"notifyPortal")
        c.notifyPortal = boolOf(value);
    else if (field == u"summaryPdf")
        c.summaryPdf = boolOf(value);
    else if (field == u"professionalContact")
        c.professionalContact = textOf(value);
    else
        return std::nullopt;
    // The field's member is set only when the value fit it.
    const bool anySet = c.trigger || c.triggerDetails || c.releaseWindowDays || c.timing || c.deliveryTimingPlan ||
                        c.allowNotaryContact || c.preferredNotary || c.allowTrustedActivation || c.checkInsEnabled ||
                        c.checkInFrequency || c.notifyEmail || c.notifyPortal || c.summaryPdf ||
                        c.professionalContact;
    // The test is for presence, not truth: switching an option off stores an optional holding
    // false, which still counts as set.
    if (!anySet)
        return std::nullopt;
    return c;
}

// What QML passes: a script value, or a value already converted.
QVariant plainOf(const QVariant& value)
{
    // toMap on the variant needs plain Qt data, so a wrapped script value is unwrapped first;
    // anything else passes through as it is.
    return value.metaType() == QMetaType::fromType<QJSValue>() ? value.value<QJSValue>().toVariant() : value;
}

} // namespace

// ---- rules

QString deliveryTriggerLabel(const AppLocalizations& messages, DeliveryTrigger trigger)
{
    return labelOf(messages, triggerKeys, trigger);
}

QString deliveryTimingLabel(const AppLocalizations& messages, DeliveryTiming timing)
{
    return labelOf(messages, timingKeys, timing);
}

QString checkInFrequencyLabel(const AppLocalizations& messages, CheckInFrequency frequency)
{
    return labelOf(messages, frequencyKeys, frequency);
}

QString releaseWindowDaysText(const AppLocalizations& messages, std::int64_t days)
{
    return messages.plural(QStringLiteral("securityDeliveryDays"), days);
}

int releaseWindowHandle(std::int64_t days)
{
    // A count of 0 gives 1, 14 stays 14 and 90 gives 30. Clamping before the cast keeps a very
    // large count from being cut down to an int.
    return static_cast<int>(std::clamp<std::int64_t>(days, 1, 30));
}

QString checkInsSummary(const AppLocalizations& messages, const DeliverySettings& settings)
{
    if (!settings.checkInsEnabled)
        return messages.text(QStringLiteral("securityDeliveryOff"));
    return messages.text(QStringLiteral("securityDeliveryOn")) + QStringLiteral(" (") +
           checkInFrequencyLabel(messages, settings.checkInFrequency) + u')';
}

// These are matched exactly, case included, against the role type stored in a grant, so they are
// data and not texts to translate. The displayed label comes from accessRoleLabel instead.
const QStringList& legalRoleTypes()
{
    static const QStringList types{
        QStringLiteral("Notary"),         QStringLiteral("Trustee"),
        QStringLiteral("Successor"),      QStringLiteral("Lawyer / Legal Counsel"),
        QStringLiteral("Compliance Officer"), QStringLiteral("Data Protection Officer"),
    };
    return types;
}

// Walks the grants, not the recipients: a recipient with two grants in force appears twice, and
// one without a grant does not appear.
QList<TrustedPerson> trustedPeople(const DemoSurfaceState& state, const QString& unnamed)
{
    QList<TrustedPerson> people;
    for (const DemoRecord<DemoAccessRole>& role : state.accessRoles) {
        if (role->status == u"revoked")
            continue;
        const auto recipient = std::find_if(state.recipients.begin(), state.recipients.end(),
                                             [&](const DemoRecord<DemoRecipient>& r) { return r->id == role->recipientId; });
        // A grant whose recipient is gone is still listed, under the fallback name and without a
        // relationship, so it stays visible and counted.
        const bool found = recipient != state.recipients.end();
        people.append({found ? (*recipient)->name : unnamed, role->roleType, legalRoleTypes().contains(role->roleType),
                       found ? (*recipient)->relationship : std::nullopt});
    }
    return people;
}

PelloryProSettings businessSettingsOf(const DemoSurfaceState& state)
{
    return PelloryProSettings::fromJson(state.pelloryDelivery->settings.json());
}

// Copies into a QMap, which sorts by id, so the store's own order is lost in the working copy.
// That is why changeBusinessMatrix goes back to the stored document for the order.
QMap<QString, QStringList> businessMatrixOf(const DemoSurfaceState& state)
{
    QMap<QString, QStringList> matrix;
    const DemoPelloryDelivery& delivery = state.pelloryDelivery.value();
    for (const auto& [recipient, sections] : delivery.matrix.json().items()) {
        const QString id = QString::fromStdString(recipient);
        // A recipient for whom matrixFor gives nothing keeps its key with an empty list.
        matrix.insert(id, delivery.matrixFor(id).value_or(QStringList()));
    }
    return matrix;
}

// Numbers start at 1, which leaves 0 free to mean that no failure stands. Each number must be
// finished exactly once, or the running count never returns to zero and the line stays at Saving.
std::uint64_t SaveStatus::started()
{
    m_fresh = true;
    ++m_running;
    return ++m_started;
}

// Saves may finish out of order, so numbers are compared rather than arrival. If save 2 fails and
// save 1 then succeeds, 1 is not above 2 and the failure stands; a success of save 3 clears it.
void SaveStatus::finished(std::uint64_t save, bool succeeded)
{
    --m_running;
    if (!succeeded)
        m_failedSave = std::max(m_failedSave, save);
    else if (save > m_failedSave)
        m_failedSave = 0;
}

// Saving takes precedence over an earlier failure, so a retry shows as running before its outcome
// is known.
SaveStatus::Line SaveStatus::line() const
{
    if (m_fresh || m_running > 0)
        return Line::Saving;
    return m_failedSave != 0 ? Line::Failed : Line::Saved;
}

// ---- the page

SecurityDeliveryPage::SecurityDeliveryPage(QObject* parent)
    : QObject(parent),
      m_peopleRows(GadgetListModel::of<TrustedPersonRow>(this)),
      m_summaryRows(GadgetListModel::of<DeliverySummaryRow>(this))
{
    // The row models are refreshed through the page's own signals, so code that alters people or
    // summary data only has to emit the signal. The models themselves stay the same objects for
    // the page's lifetime, as their CONSTANT properties require.
    connect(this, &SecurityDeliveryPage::peopleChanged, this, &SecurityDeliveryPage::refreshPeopleRows);
    connect(this, &SecurityDeliveryPage::summaryChanged, this, &SecurityDeliveryPage::refreshSummaryRows);
}

SecurityDeliveryPage::~SecurityDeliveryPage() = default;

// Connects to the sources first and then reads what they already hold, so a value delivered before
// the page opened is picked up as well as one that comes later.
void SecurityDeliveryPage::attach(BeneficiariesScope& beneficiaries, DemoSurfaceController& surface, Clock& clock)
{
    m_beneficiaries = &beneficiaries;
    m_surface = &surface;
    // Kept as a plain pointer, unlike the two guarded ones above, so the clock has to outlive the
    // last change made on this page.
    m_clock = &clock;
    connect(&beneficiaries.deliverySettings(), &LiveQueryBase::changed, this, &SecurityDeliveryPage::takeSettings);
    // The status text depends on persisting(), so a change of service has to announce both.
    connect(&beneficiaries, &BeneficiariesScope::serviceChanged, this, [this] {
        Q_EMIT persistingChanged();
        Q_EMIT statusChanged();
    });
    // The summary counts the trusted people, so a change in the grants refreshes it along with the
    // list.
    for (auto signal : {&DemoSurfaceController::accessRolesChanged, &DemoSurfaceController::recipientsChanged}) {
        connect(&surface, signal, this, &SecurityDeliveryPage::peopleChanged);
        connect(&surface, signal, this, &SecurityDeliveryPage::summaryChanged);
    }
    connect(&surface, &DemoSurfaceController::writeFailed, this, [this] { businessWritten(false); });
    connect(&surface, &DemoSurfaceController::writesLanded, this, [this] { businessWritten(true); });
    takeSettings();
    takeBusiness();
    Q_EMIT peopleChanged();
    Q_EMIT summaryChanged();
    Q_EMIT persistingChanged();
    Q_EMIT statusChanged();
}

// Runs once QML has set the properties, so m_scopes can be read here but not in the constructor.
// Without a registry the page stays unattached and loadState remains "loading".
void SecurityDeliveryPage::componentComplete()
{
    ScopeRegistry* registry = registryOf(m_scopes, "security-delivery");
    if (!registry)
        return;
    ScopeRegistry& scope = *registry;
    attach(scope.get<BeneficiariesScope>(), scope.get<SurfaceScope>().demoSurface(), scope.get<Clock>());
}

// Texts are looked up for the current locale whenever they are read, so re-emitting the signals is
// enough to translate them. settingsChanged is among them because daysText is announced by it; the
// status is a fixed word and needs no signal.
void SecurityDeliveryPage::setLocale(const QString& locale)
{
    if (locale == m_locale)
        return;
    m_locale = locale;
    Q_EMIT localeChanged();
    Q_EMIT settingsChanged();
    Q_EMIT peopleChanged();
    Q_EMIT summaryChanged();
}

void SecurityDeliveryPage::setTab(const QString& tab)
{
    // An unknown tab name is ignored and the current tab stays.
    if (tab == m_tab || (tab != u"personal" && tab != u"pelloryPro"))
        return;
    m_tab = tab;
    Q_EMIT tabChanged();
}

const AppLocalizations& SecurityDeliveryPage::messages() const { return accessMessagesFor(m_locale); }

void SecurityDeliveryPage::takeSettings()
{
    // The first value is the working copy; later ones (this page's own saves
    // among them) do not reach it.
    if (m_working || !m_beneficiaries)
        return;
    const AsyncValue<DeliverySettings>& value = m_beneficiaries->deliverySettings().value();
    // A value still marked as loading is not taken, because the first one taken is final and a
    // provisional one would stay for as long as the page is open.
    if (value.hasValue() && !value.isLoading())
        m_working = value.value();
    // Emitted even when nothing was taken, since loadState may have moved from "loading" to
    // "error".
    Q_EMIT settingsChanged();
    Q_EMIT summaryChanged();
}

void SecurityDeliveryPage::takeBusiness()
{
    if (!m_surface || (m_business && m_matrix))
        return;
    if (!m_business)
        m_business = businessSettingsOf(m_surface->state());
    if (!m_matrix)
        m_matrix = businessMatrixOf(m_surface->state());
    Q_EMIT businessChanged();
}

// A working copy wins over an error: once the settings have been read, a later failure of the
// query does not take the form away.
QString SecurityDeliveryPage::loadState() const
{
    if (m_working)
        return QStringLiteral("ready");
    if (m_beneficiaries && m_beneficiaries->deliverySettings().value().hasError())
        return QStringLiteral("error");
    return QStringLiteral("loading");
}

DeliverySettingsFields SecurityDeliveryPage::settings() const
{
    if (!m_working)
        return {};
    const DeliverySettings& s = *m_working;
    // Designated initializers must follow the declaration order of DeliverySettingsFields, so a
    // new field has to go in the same place in both.
    return {.trigger = wireOf(deliveryTriggerWireNames(), s.trigger),
            .triggerDetails = s.triggerDetails,
            .releaseWindowDays = qint64(s.releaseWindowDays),
            .timing = wireOf(deliveryTimingWireNames(), s.timing),
            .deliveryTimingPlan = s.deliveryTimingPlan,
            .allowNotaryContact = s.allowNotaryContact,
            .preferredNotary = s.preferredNotary,
            .allowTrustedActivation = s.allowTrustedActivation,
            .checkInsEnabled = s.checkInsEnabled,
            .checkInFrequency = wireOf(checkInFrequencyWireNames(), s.checkInFrequency),
            .notifyEmail = s.notifyEmail,
            .notifyPortal = s.notifyPortal,
            .summaryPdf = s.summaryPdf,
            .professionalContact = s.professionalContact};
}

TavSelectOptions SecurityDeliveryPage::triggerOptions() const
{
    return optionsOf(messages(), deliveryTriggerWireNames(), triggerKeys);
}

TavSelectOptions SecurityDeliveryPage::timingOptions() const
{
    return optionsOf(messages(), deliveryTimingWireNames(), timingKeys);
}

TavSelectOptions SecurityDeliveryPage::checkInOptions() const
{
    return optionsOf(messages(), checkInFrequencyWireNames(), frequencyKeys);
}

QString SecurityDeliveryPage::daysText() const
{
    return m_working ? releaseWindowDaysText(messages(), m_working->releaseWindowDays) : QString();
}

QList<TrustedPerson> SecurityDeliveryPage::people() const
{
    if (!m_surface)
        return {};
    return trustedPeople(m_surface->state(), messages().text(QStringLiteral("securityDeliveryTrustedPerson")));
}

void SecurityDeliveryPage::refreshPeopleRows()
{
    QList<TrustedPersonRow> rows;
    for (const TrustedPerson& person : people()) {
        QString detail = accessRoleLabel(messages(), person.roleType);
        // A missing relationship and an empty one are treated alike, so the separator never stands
        // at the end of the line.
        if (person.relationship && !person.relationship->isEmpty())
            detail += QStringLiteral(" · ") + *person.relationship;
        rows.append({.name = person.name, .detail = detail, .mayRequestActivation = person.mayRequestActivation});
    }
    m_peopleRows->setRows(rows);
}

void SecurityDeliveryPage::refreshSummaryRows()
{
    QList<DeliverySummaryRow> rows;
    // Before the settings are read the summary has no rows at all, rather than rows with empty
    // values.
    if (m_working) {
        const AppLocalizations& m = messages();
        auto row = [&](const char* key, const QString& value) {
            return DeliverySummaryRow{.label = m.text(QString::fromLatin1(key)), .value = value};
        };
        rows = {
            row("securityDeliverySummaryTrigger", deliveryTriggerLabel(m, m_working->trigger)),
            row("securityDeliverySummaryTrustedPeople", QString::number(people().size())),
            row("securityDeliverySummaryTiming", deliveryTimingLabel(m, m_working->timing)),
            row("securityDeliverySummaryCheckIns", checkInsSummary(m, *m_working)),
        };
    }
    m_summaryRows->setRows(rows);
}

QString SecurityDeliveryPage::status() const
{
    switch (m_status.line()) {
    case SaveStatus::Line::Saving:
        return QStringLiteral("saving");
    case SaveStatus::Line::Failed:
        return QStringLiteral("failed");
    case SaveStatus::Line::Saved:
        break;
    }
    // Only a resting line depends on persisting(): without it "saved" would claim a write that
    // never happened. Saving and failed come first, and business saves can cause them even while
    // personal settings stay in memory.
    return persisting() ? QStringLiteral("saved") : QStringLiteral("notSaved");
}

// Needs the scope alive, a settings store present and that store able to seal. It is evaluated on
// each call, so startPersist sees the state at the moment of the change.
bool SecurityDeliveryPage::persisting() const
{
    return m_beneficiaries && m_beneficiaries->deliverySettingsStore() && m_beneficiaries->deliverySettingsStore()->canSeal();
}

QVariantMap SecurityDeliveryPage::businessSettings() const
{
    return m_business ? m_business->toVariant() : QVariantMap();
}

QVariantMap SecurityDeliveryPage::businessMatrix() const
{
    QVariantMap out;
    if (m_matrix)
        for (auto it = m_matrix->begin(); it != m_matrix->end(); ++it)
            out.insert(it.key(), it.value());
    return out;
}

void SecurityDeliveryPage::change(const QString& field, const QVariant& value)
{
    if (!m_working)
        return;
    const std::optional<DeliverySettings::Changes> changes = changesFor(field, value);
    // Covers an unknown field and an unfit value alike. The line names the field but not the
    // value, which may be the owner's own text.
    if (!changes) {
        qWarning().noquote() << QStringLiteral("[security-delivery] no such change: %1").arg(field);
        return;
    }
    // The working copy changes before the save starts and is not rolled back if it fails. Every
    // save carries the whole copy, so the next one that succeeds also stores an earlier change
    // that failed.
    m_working = m_working->copyWith(*changes);
    Q_EMIT settingsChanged();
    Q_EMIT summaryChanged();
    startPersist(*m_working);
}

void SecurityDeliveryPage::flash()
{
    // Callers have already called started(), so this signal makes the view read "saving". Even a
    // save that ends after 50 ms keeps that text until the clearing at 900 ms; a slower one keeps
    // it until it finishes.
    Q_EMIT statusChanged();
    if (!m_clock)
        return;
    // Cancelled with the page: a clearing after it has gone does nothing.
    m_clock->startSingleShot(
        savingShown,
        [this] {
            m_status.cleared();
            Q_EMIT statusChanged();
        },
        this);
}

void SecurityDeliveryPage::startPersist(DeliverySettings settings)
{
    if (!m_beneficiaries)
        return;
    const std::shared_ptr<InheritanceService> service = m_beneficiaries->inheritanceService();
    if (!persisting()) {
        // Held in memory only: the service keeps the change, nothing writes it
        // and the line does not pretend to.
        runInBackground(service->saveDeliverySettings(std::move(settings)), this, {QStringLiteral("security-delivery"), {}});
        return;
    }
    // Numbered before the task is launched, so the running count already includes this save when
    // flash announces the status.
    const std::uint64_t save = m_status.started();
    flash();
    // The lambda captures nothing and takes what it needs as parameters: those are copied into the
    // coroutine's frame, while captures would vanish with the lambda object at the first
    // suspension. The shared_ptr parameter also keeps the service alive until the save ends.
    auto persist = [](std::shared_ptr<InheritanceService> service, DeliverySettings settings,
                      QPointer<SecurityDeliveryPage> page, std::uint64_t save) -> QCoro::Task<void> {
        bool succeeded = true;
        try {
            QCoro::Task<void> saving = service->saveDeliverySettings(std::move(settings));
            co_await std::move(saving);
        } catch (const std::exception&) {
            // The service has written its line.
            succeeded = false;
        }
        // The page may have been closed during the save, so the guarded pointer is checked after
        // the wait and before any member is touched.
        if (!page)
            co_return;
        page->m_status.finished(save, succeeded);
        Q_EMIT page->statusChanged();
    };
    runInBackground(persist(service, std::move(settings), QPointer<SecurityDeliveryPage>(this), save), this,
                    {QStringLiteral("security-delivery"), {}});
}

void SecurityDeliveryPage::changeBusinessSettings(const QVariant& settings)
{
    if (!m_surface)
        return;
    m_business = PelloryProSettings::fromVariant(settings);
    Q_EMIT businessChanged();
    // Queued before the store is called, so an outcome signalled during that call already finds
    // this save waiting.
    m_businessSaves.append(m_status.started());
    flash();
    m_surface->setPelloryDelivery(std::nullopt, FreeJson(m_business->toJson()));
}

void SecurityDeliveryPage::changeBusinessMatrix(const QVariant& matrix)
{
    if (!m_surface)
        return;
    QMap<QString, QStringList> copy;
    const QVariantMap given = plainOf(matrix).toMap();
    for (auto it = given.begin(); it != given.end(); ++it)
        copy.insert(it.key(), it.value().toStringList());
    // The recipients the store already holds keep their places; new ones
    // follow in the order given.
    OrderedJson stored = OrderedJson::object();
    // Writes one recipient's sections under its id. Ids are appended in the order of the calls, so
    // the two loops below determine the document's order.
    auto put = [&](const QString& id) {
        OrderedJson list = OrderedJson::array();
        for (const QString& section : copy.value(id))
            list.push_back(section.toStdString());
        stored[id.toStdString()] = std::move(list);
    };
    // With b and a stored and a, b and c given, this loop writes b, a and the next one adds c. A
    // stored id absent from the new matrix is skipped and so dropped. `copy` is a sorted map, so
    // several new ids follow in key order.
    for (const auto& [id, sections] : m_surface->state().pelloryDelivery->matrix.json().items())
        if (const QString key = QString::fromStdString(id); copy.contains(key))
            put(key);
    for (auto it = copy.begin(); it != copy.end(); ++it)
        if (!stored.contains(it.key().toStdString()))
            put(it.key());
    m_matrix = std::move(copy);
    Q_EMIT businessChanged();
    m_businessSaves.append(m_status.started());
    flash();
    m_surface->setPelloryDelivery(FreeJson(std::move(stored)), std::nullopt);
}

void SecurityDeliveryPage::businessWritten(bool succeeded)
{
    // The store writes the whole document: its outcome is that of every
    // business change waiting for it.
    if (m_businessSaves.isEmpty())
        return;
    // The list is emptied as it is taken, so no save is finished twice. If saves 4 and 5 wait and
    // the write fails, both count as failed, the failure stands at 5, and a success of save 6
    // clears it.
    const QList<std::uint64_t> saves = std::exchange(m_businessSaves, {});
    for (const std::uint64_t save : saves)
        m_status.finished(save, succeeded);
    Q_EMIT statusChanged();
}

} // namespace tav
