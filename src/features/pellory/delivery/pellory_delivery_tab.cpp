/*
 * Backs the business delivery tab and its confirmer dialog. The host's settings and matrix come in
 * through setters and the recipients from the store bound by attach; each such change emits
 * viewChanged, which rebuilds the row models in refreshRows. Edits run the other way: a method
 * such as toggledTrigger answers a changed copy as a variant map and leaves the model as it was,
 * so an edit shows once the host sets that map back. editConfirmer does the same after awaiting a
 * dialog, whose ConfirmerForm checks the input and holds the result until the window is gone.
 */
#include "features/pellory/delivery/pellory_delivery_tab.h"

#include "core/clock.h"
#include "core/scope_registry.h"
#include "design/confirm_dialog.h"
#include "features/pellory/access/access_vocabulary.h"
#include "features/pellory/recipients/business_recipient_vocabulary.h"
#include "features/pellory/recipients/business_recipients_page.h"
#include "l10n/app_localizations.h"
#include "surface/demo_surface_controller.h"
#include "surface/surface_scope.h"

#include <QJSValue>
#include <QQmlEngine>

#include <algorithm>
#include <chrono>

namespace tav {

namespace {

using namespace std::chrono_literals;

// How long the saved notice stands after the final save.
constexpr auto savedShown = 3s;

// Pairs each value, stored as it is, with its wording from the given label function, in the order
// of the values.
TavSelectOptions optionsOf(const QStringList& values, const AppLocalizations& messages,
                           QString (*label)(const AppLocalizations&, const QString&))
{
    TavSelectOptions out;
    for (const QString& value : values)
        out.append({value, label(messages, value)});
    return out;
}

DeliverySummaryLine summaryLine(const AppLocalizations& messages, const char* key, const QString& value)
{
    return {messages.text(QString::fromLatin1(key)), value};
}

// A confirmer in its stored form as QML holds it, and back.
std::optional<BusinessConfirmer> confirmerOf(const QVariantMap& map)
{
    // An empty map stands for no confirmer, the same as a record the settings reader does not
    // accept.
    if (map.isEmpty())
        return std::nullopt;
    // The record is wrapped in a one-confirmer settings map, so that the settings' own reader
    // parses it and its stored form is not spelled out a second time here.
    const PelloryProSettings wrapped =
        PelloryProSettings::fromVariant(QVariantMap{{QStringLiteral("confirmers"), QVariantList{map}}});
    return wrapped.confirmers.isEmpty() ? std::nullopt : std::optional<BusinessConfirmer>(wrapped.confirmers[0]);
}

// The inverse of confirmerOf, through the settings' own writer. Were the written list empty,
// value(0) would give an invalid variant and so an empty map, which confirmerOf reads as none.
QVariantMap confirmerMap(const BusinessConfirmer& confirmer)
{
    return PelloryProSettings{.confirmers = {confirmer}}.toVariant().value(QStringLiteral("confirmers")).toList().value(0).toMap();
}

} // namespace

// A QVariantMap iterates by key, so the entries come out sorted by recipient id, whatever order
// they were added in.
DeliveryMatrix deliveryMatrixOf(const QVariantMap& matrix)
{
    DeliveryMatrix out;
    for (auto it = matrix.begin(); it != matrix.end(); ++it) {
        // A list set from QML can arrive wrapped in a QJSValue; it is unwrapped first, so that
        // both forms reach toStringList as a plain variant.
        const QVariant value = it.value().metaType() == QMetaType::fromType<QJSValue>()
                                   ? it.value().value<QJSValue>().toVariant()
                                   : it.value();
        out.append({it.key(), value.toStringList()});
    }
    return out;
}

// The order of the entries is lost here: ids "b", "a" come back from deliveryMatrixOf as "a", "b".
// Of two entries with one id, the later wins.
QVariantMap deliveryMatrixMap(const DeliveryMatrix& matrix)
{
    QVariantMap out;
    for (const auto& [id, sections] : matrix)
        out.insert(id, sections);
    return out;
}

// ---- the tab

PelloryDeliveryTabModel::PelloryDeliveryTabModel(QObject* parent) : QObject(parent)
{
    // Every change of what the rows are made of is told as viewChanged.
    connect(this, &PelloryDeliveryTabModel::viewChanged, this, &PelloryDeliveryTabModel::refreshRows);
    // The columns are filled once, as neither the section labels nor their headings depend on the
    // locale, the settings or the store.
    QList<DeliverySectionColumn> columns;
    for (const QString& section : businessDeliverySections())
        columns.append({section, sectionHeading(section)});
    m_sectionColumns->setRows(columns);
    // Fills the rows from the defaults, so that the models have content before any setter or
    // attach runs.
    refreshRows();
}

PelloryDeliveryTabModel::~PelloryDeliveryTabModel()
{
    // The timer's callback captures this, so a pending one must not outlive the model.
    if (m_savedTimer)
        m_savedTimer->cancel();
}

// QML calls this after the initial properties are set, so m_scopes can be read here but not yet in
// the constructor. Without a registry the model stays unattached and lists no recipients.
void PelloryDeliveryTabModel::componentComplete()
{
    ScopeRegistry* registry = registryOf(m_scopes, "pellory-delivery");
    if (!registry)
        return;
    attach(registry->get<SurfaceScope>().demoSurface(), registry->get<Clock>());
}

// Call this once per model: the connections add up, and a second call would not drop those to the
// first store. The clock is held as a plain pointer and must outlive the model's use of it, while
// the store is tracked by a QPointer.
void PelloryDeliveryTabModel::attach(DemoSurfaceController& surface, Clock& clock)
{
    m_surface = &surface;
    m_clock = &clock;
    connect(&surface, &DemoSurfaceController::recipientsChanged, this, &PelloryDeliveryTabModel::viewChanged);
    // The store writes its whole document: a write that fails while the
    // notice stands means the settings it announced are not on disk.
    connect(&surface, &DemoSurfaceController::writeFailed, this, &PelloryDeliveryTabModel::withdrawSaved);
    // The store's recipients can be read from here on, so the rows and the recipient count are
    // built again.
    Q_EMIT viewChanged();
}

// Ends the notice early or on time: both the timer and a failed write come here. When no notice
// stands, no signal is sent.
void PelloryDeliveryTabModel::withdrawSaved()
{
    if (m_savedTimer)
        m_savedTimer->cancel();
    if (!m_saved)
        return;
    m_saved = false;
    Q_EMIT savedChanged();
}

void PelloryDeliveryTabModel::setLocale(const QString& locale)
{
    if (locale == m_locale)
        return;
    m_locale = locale;
    // Both signals are needed: localeChanged renews the step labels and select options, while
    // viewChanged rebuilds the rows, which carry worded labels of their own.
    Q_EMIT localeChanged();
    Q_EMIT viewChanged();
}

QVariantMap PelloryDeliveryTabModel::settingsMap() const { return m_settings.toVariant(); }

void PelloryDeliveryTabModel::setSettings(const QVariantMap& settings)
{
    PelloryProSettings given = PelloryProSettings::fromVariant(settings);
    // The comparison is made on the parsed settings, so a host that sets an equal map back, even a
    // new object, causes no rebuild.
    if (given == m_settings)
        return;
    m_settings = std::move(given);
    Q_EMIT viewChanged();
}

void PelloryDeliveryTabModel::setMatrix(const QVariantMap& matrix)
{
    DeliveryMatrix given = deliveryMatrixOf(matrix);
    // Both sides come from deliveryMatrixOf and are sorted by id, so entry order alone cannot make
    // them differ.
    if (given == m_matrix)
        return;
    m_matrix = std::move(given);
    Q_EMIT viewChanged();
}

const AppLocalizations& PelloryDeliveryTabModel::messages() const { return accessMessagesFor(m_locale); }

QList<DemoRecipient> PelloryDeliveryTabModel::businessRecipients() const
{
    // The list is empty before attach and again once the store is destroyed, as the QPointer is
    // then null.
    return m_surface ? recipientsNewestFirst(m_surface->state().recipients, QStringLiteral("business"))
                     : QList<DemoRecipient>();
}

QVariantMap PelloryDeliveryTabModel::stored(const PelloryProSettings& settings) const { return settings.toVariant(); }

QStringList PelloryDeliveryTabModel::stepLabels() const
{
    // The list is indexed from 0 and the steps from 1, so the label of step 2 is at index 1.
    const AppLocalizations& m = messages();
    return {m.text(QStringLiteral("pelloryDeliveryStepTriggers")), m.text(QStringLiteral("pelloryDeliveryStepConfirmers")),
            m.text(QStringLiteral("pelloryDeliveryStepDelivery")), m.text(QStringLiteral("pelloryDeliveryStepConfirm"))};
}

TavSelectOptions PelloryDeliveryTabModel::inactivityOptions() const
{
    TavSelectOptions out{{QString(), messages().text(QStringLiteral("pelloryDeliverySelectInactivity"))}};
    out.append(optionsOf(inactivityValues(), messages(), &inactivityLabel));
    return out;
}

TavSelectOptions PelloryDeliveryTabModel::ruleOptions() const
{
    return optionsOf(confirmationRuleValues(), messages(), &confirmationRuleLabel);
}

// Rebuilds every row model but the columns. It is connected to viewChanged, so a new input that
// affects the rows has to emit that signal.
void PelloryDeliveryTabModel::refreshRows()
{
    const AppLocalizations& m = messages();

    QList<DeliveryTriggerRow> triggers;
    for (const QString& trigger : pelloryTriggerValues())
        triggers.append({trigger, pelloryTriggerLabel(m, trigger), m_settings.triggers.contains(trigger)});
    m_triggerRows->setRows(triggers);

    QList<DeliveryVerifierRow> verifiers;
    for (const VerifierProfessional& v : m_settings.verifiers) {
        const VerifierStatusTone tone = verifierStatusTone(v.status);
        verifiers.append({v.id, v.name, v.firmName, v.email, v.status, tone.text, tone.fill});
    }
    m_verifierRows->setRows(verifiers);

    QList<DeliveryConfirmerRow> confirmers;
    for (const BusinessConfirmer& c : m_settings.confirmers)
        confirmers.append({c.id, c.fullName, confirmerRoleLabel(m, c.role), c.email});
    m_confirmerRows->setRows(confirmers);

    const QList<DemoRecipient> recipients = businessRecipients();
    QList<DeliveryRecipientRow> rows;
    for (const DemoRecipient& r : recipients) {
        // A matrix entry wins over the recipient's own sections even when it is empty: clearing a
        // recipient's last tick leaves an empty entry, and the own sections do not come back.
        const QStringList ticked = tickedSections(m_matrix, r.id, r.deliverySections);
        QList<bool> ticks;
        // Ticks are matched to columns by position alone, so this loop must walk the same list in
        // the same order as the constructor does for the columns.
        for (const QString& section : businessDeliverySections())
            ticks.append(ticked.contains(section));
        const QString role = r.role && !r.role->isEmpty() ? businessRoleLabel(m, *r.role) : QString();
        rows.append({r.id, r.name, role, ticks});
    }
    m_recipientRows->setRows(rows);

    // The recipient count takes in all business recipients of the store, with or without ticked
    // sections.
    m_summary->setRows(QList<DeliverySummaryLine>{
        summaryLine(m, "pelloryDeliverySummaryTriggers", triggersSummary(m, m_settings.triggers)),
        summaryLine(m, "pelloryDeliverySummaryRule", confirmationRuleLabel(m, m_settings.confirmationRule)),
        summaryLine(m, "pelloryDeliverySummaryConfirmers", QString::number(m_settings.confirmers.size())),
        summaryLine(m, "pelloryDeliverySummaryRecipients", QString::number(recipients.size())),
    });
}

void PelloryDeliveryTabModel::goTo(int step)
{
    // A step out of range or already shown is ignored without a signal; back on step 1 asks for
    // step 1 and so does nothing.
    if (step < 1 || step > 4 || step == m_step)
        return;
    m_step = step;
    Q_EMIT stepChanged();
}

QVariantMap PelloryDeliveryTabModel::toggledTrigger(const QString& trigger) const
{
    // The answer starts from m_settings as last set by the host. Two edits without a setSettings
    // between them would both start from the same settings, and the second answer would lack the
    // first change.
    return stored(m_settings.copyWith({.triggers = toggledTriggers(m_settings.triggers, trigger)}));
}

QVariantMap PelloryDeliveryTabModel::withInactivityPeriod(const QString& period) const
{
    return stored(m_settings.copyWith({.inactivityPeriod = period}));
}

QVariantMap PelloryDeliveryTabModel::withoutVerifier(const QString& id) const
{
    // The tav:: is required, as the member of the same name hides the free function.
    return stored(m_settings.copyWith({.verifiers = tav::withoutVerifier(m_settings.verifiers, id)}));
}

QVariantMap PelloryDeliveryTabModel::withConfirmer(const QVariantMap& confirmer) const
{
    const std::optional<BusinessConfirmer> given = confirmerOf(confirmer);
    // An unreadable confirmer answers the settings unchanged, so the host can store the answer
    // either way.
    if (!given)
        return stored(m_settings);
    return stored(m_settings.copyWith({.confirmers = tav::withConfirmer(m_settings.confirmers, *given)}));
}

QVariantMap PelloryDeliveryTabModel::withoutConfirmer(const QString& id) const
{
    return stored(m_settings.copyWith({.confirmers = tav::withoutConfirmer(m_settings.confirmers, id)}));
}

QVariantMap PelloryDeliveryTabModel::withRule(const QString& rule) const
{
    return stored(m_settings.copyWith({.confirmationRule = rule}));
}

QVariantMap PelloryDeliveryTabModel::withOwnerConfirmed(bool confirmed) const
{
    return stored(m_settings.copyWith({.ownerConfirmed = confirmed}));
}

QCoro::QmlTask PelloryDeliveryTabModel::editConfirmer(QQuickItem* context, const QString& id)
{
    std::optional<BusinessConfirmer> editing;
    for (const BusinessConfirmer& c : m_settings.confirmers)
        if (!id.isEmpty() && c.id == id && !editing)
            editing = c;
    // The lambda takes its values as parameters, not captures: parameters are kept in the
    // coroutine's frame, while captures would go with the closure when editConfirmer returns, with
    // the dialog still open.
    auto answer = [](QPointer<PelloryDeliveryTabModel> self, QQuickItem* context, QString locale,
                     std::optional<BusinessConfirmer> given) -> QCoro::Task<QVariant> {
        if (!self->m_clock)
            co_return QVariant();
        QCoro::Task<std::optional<BusinessConfirmer>> showing =
            showConfirmerModal(context, *self->m_clock, std::move(locale), std::move(given));
        const std::optional<BusinessConfirmer> saved = co_await std::move(showing);
        // The tab may have gone while the dialog was open.
        if (!saved || !self)
            co_return QVariant();
        // The confirmer is merged into the settings as they are now, not as they were when the
        // dialog opened, so changes made meanwhile are kept.
        co_return QVariant(self->withConfirmer(confirmerMap(*saved)));
    };
    return answer(this, context, m_locale, std::move(editing));
}

QVariantMap PelloryDeliveryTabModel::toggledCell(const QString& recipientId, const QString& section) const
{
    // The own sections seed a recipient's first entry. With own sections A and B and no entry yet,
    // a tap on B stores just A; from then on the entry is used. An unknown id starts from none.
    QStringList own;
    for (const DemoRecipient& r : businessRecipients())
        if (r.id == recipientId)
            own = r.deliverySections;
    return deliveryMatrixMap(tav::toggledCell(m_matrix, recipientId, own, section));
}

QVariantMap PelloryDeliveryTabModel::finish()
{
    // Taken before savedChanged is emitted, so a handler that changes the settings cannot alter
    // the answer. The host still has to store it; the flag is already up by then, so a failing
    // write can withdraw it.
    const QVariantMap confirmed = withOwnerConfirmed(true);
    m_saved = true;
    Q_EMIT savedChanged();
    // A second save restarts the full time: saves at 0 and 2 seconds clear the notice at 5, where
    // the first timer would have cleared it at 3.
    if (m_savedTimer)
        m_savedTimer->cancel();
    if (m_clock)
        m_savedTimer = m_clock->startSingleShot(savedShown, [this] { withdrawSaved(); }, this);
    return confirmed;
}

// ---- the confirmer dialog

ConfirmerForm::ConfirmerForm(const Clock& clock, const QString& locale, std::optional<BusinessConfirmer> editing,
                             QObject* parent)
    : QObject(parent), m_clock(clock), m_locale(locale), m_editing(std::move(editing))
{
    const ConfirmerDraft draft = confirmerDraftOf(m_editing);
    m_fullName = draft.fullName;
    m_email = draft.email;
    m_phone = draft.phone;
    m_notes = draft.notes;
    m_role = draft.role;
}

TavSelectOptions ConfirmerForm::roleOptions() const
{
    return optionsOf(confirmerRoles(), accessMessagesFor(m_locale), &confirmerRoleLabel);
}

bool ConfirmerForm::submit()
{
    // Each submit replaces the result, so a failed one also clears an earlier success. A name of
    // blanks trims to empty, gives no confirmer and brings up the error.
    m_result = confirmerFromDraft(draft(), m_editing, m_clock);
    const QString error =
        m_result ? QString() : accessMessagesFor(m_locale).text(QStringLiteral("pelloryConfirmerMissing"));
    // The signal is sent when the text changes, so a second failed submit is silent, and a
    // successful one clears the error.
    if (error != m_error) {
        m_error = error;
        Q_EMIT errorChanged();
    }
    return m_result.has_value();
}

QCoro::Task<std::optional<BusinessConfirmer>> showConfirmerModal(QQuickItem* context, const Clock& clock,
                                                                QString locale,
                                                                std::optional<BusinessConfirmer> confirmer)
{
    if (!context || !qmlEngine(context))
        co_return std::nullopt;
    // The coroutine's frame owns the form, which therefore outlives the dialog using it and can
    // still be read after closing. The explicit C++ ownership keeps the QML engine from deleting
    // it.
    auto form = std::make_unique<ConfirmerForm>(clock, locale, std::move(confirmer));
    QQmlEngine::setObjectOwnership(form.get(), QQmlEngine::CppOwnership);
    QObject* dialog = openWindowDialog(context, "import Testavia.Features.Pellory\nConfirmerModal {}\n",
                                       QStringLiteral("qrc:/testavia-confirmer-modal.qml"),
                                       {{QStringLiteral("form"), QVariant::fromValue(form.get())}},
                                       QStringLiteral("pellory-delivery"), true);
    if (!dialog)
        co_return std::nullopt;
    // Closing is noticed by the dialog's destruction, whichever way it was closed. The form's
    // result then tells a save from a cancel, as it stays empty until a submit succeeds.
    QCoro::Task<void> closing = dialogDestroyed(dialog);
    co_await std::move(closing);
    std::optional<BusinessConfirmer> result = form->result();
    co_return result;
}

} // namespace tav
