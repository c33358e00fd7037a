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

#include <QDebug>
#include <QJSValue>
#include <QQmlEngine>

#include <algorithm>
#include <chrono>

namespace tav {

namespace {

using namespace std::chrono_literals;

// How long the saved notice stands after the final save.
constexpr auto savedShown = 3s;

QVariantMap option(const QString& value, const QString& label)
{
    return {{QStringLiteral("value"), value}, {QStringLiteral("label"), label}};
}

QVariantList optionsOf(const QStringList& values, const AppLocalizations& messages,
                       QString (*label)(const AppLocalizations&, const QString&))
{
    QVariantList out;
    for (const QString& value : values)
        out.append(option(value, label(messages, value)));
    return out;
}

QVariantMap rowOf(const AppLocalizations& messages, const char* key, const QString& value)
{
    return {{QStringLiteral("label"), messages.text(QString::fromLatin1(key))}, {QStringLiteral("value"), value}};
}

// A confirmer in its stored form as QML holds it, and back.
std::optional<BusinessConfirmer> confirmerOf(const QVariantMap& map)
{
    if (map.isEmpty())
        return std::nullopt;
    const PelloryProSettings wrapped =
        PelloryProSettings::fromVariant(QVariantMap{{QStringLiteral("confirmers"), QVariantList{map}}});
    return wrapped.confirmers.isEmpty() ? std::nullopt : std::optional<BusinessConfirmer>(wrapped.confirmers[0]);
}

QVariantMap confirmerMap(const BusinessConfirmer& confirmer)
{
    return PelloryProSettings{.confirmers = {confirmer}}.toVariant().value(QStringLiteral("confirmers")).toList().value(0).toMap();
}

} // namespace

DeliveryMatrix deliveryMatrixOf(const QVariantMap& matrix)
{
    DeliveryMatrix out;
    for (auto it = matrix.begin(); it != matrix.end(); ++it) {
        const QVariant value = it.value().metaType() == QMetaType::fromType<QJSValue>()
                                   ? it.value().value<QJSValue>().toVariant()
                                   : it.value();
        out.append({it.key(), value.toStringList()});
    }
    return out;
}

QVariantMap deliveryMatrixMap(const DeliveryMatrix& matrix)
{
    QVariantMap out;
    for (const auto& [id, sections] : matrix)
        out.insert(id, sections);
    return out;
}

// ---- the tab

PelloryDeliveryTabModel::PelloryDeliveryTabModel(QObject* parent) : QObject(parent) {}

PelloryDeliveryTabModel::~PelloryDeliveryTabModel()
{
    if (m_savedTimer)
        m_savedTimer->cancel();
}

void PelloryDeliveryTabModel::componentComplete()
{
    QQmlEngine* engine = qmlEngine(this);
    if (!engine) {
        qWarning().noquote() << "[pellory-delivery] not made by a QML engine";
        return;
    }
    ScopeRegistry& scope = ScopeRegistry::fromEngine(engine);
    attach(scope.get<SurfaceScope>().demoSurface(), scope.get<Clock>());
}

void PelloryDeliveryTabModel::attach(DemoSurfaceController& surface, Clock& clock)
{
    m_surface = &surface;
    m_clock = &clock;
    connect(&surface, &DemoSurfaceController::recipientsChanged, this, &PelloryDeliveryTabModel::viewChanged);
    // The store writes its whole document: a write that fails while the
    // notice stands means the settings it announced are not on disk.
    connect(&surface, &DemoSurfaceController::writeFailed, this, &PelloryDeliveryTabModel::withdrawSaved);
    Q_EMIT viewChanged();
}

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
    Q_EMIT localeChanged();
    Q_EMIT viewChanged();
}

QVariantMap PelloryDeliveryTabModel::settingsMap() const { return m_settings.toVariant(); }

void PelloryDeliveryTabModel::setSettings(const QVariantMap& settings)
{
    PelloryProSettings given = PelloryProSettings::fromVariant(settings);
    if (given == m_settings)
        return;
    m_settings = std::move(given);
    Q_EMIT viewChanged();
}

void PelloryDeliveryTabModel::setMatrix(const QVariantMap& matrix)
{
    DeliveryMatrix given = deliveryMatrixOf(matrix);
    if (given == m_matrix)
        return;
    m_matrix = std::move(given);
    Q_EMIT viewChanged();
}

const AppLocalizations& PelloryDeliveryTabModel::messages() const { return accessMessagesFor(m_locale); }

QList<DemoRecipient> PelloryDeliveryTabModel::businessRecipients() const
{
    return m_surface ? recipientsNewestFirst(m_surface->state().recipients, QStringLiteral("business"))
                     : QList<DemoRecipient>();
}

QVariantMap PelloryDeliveryTabModel::stored(const PelloryProSettings& settings) const { return settings.toVariant(); }

QStringList PelloryDeliveryTabModel::stepLabels() const
{
    const AppLocalizations& m = messages();
    return {m.text(QStringLiteral("pelloryDeliveryStepTriggers")), m.text(QStringLiteral("pelloryDeliveryStepConfirmers")),
            m.text(QStringLiteral("pelloryDeliveryStepDelivery")), m.text(QStringLiteral("pelloryDeliveryStepConfirm"))};
}

QVariantList PelloryDeliveryTabModel::triggerRows() const
{
    QVariantList out;
    for (const QString& trigger : pelloryTriggerValues())
        out.append(QVariantMap{{QStringLiteral("value"), trigger},
                               {QStringLiteral("label"), pelloryTriggerLabel(messages(), trigger)},
                               {QStringLiteral("ticked"), m_settings.triggers.contains(trigger)}});
    return out;
}

QVariantList PelloryDeliveryTabModel::inactivityOptions() const
{
    QVariantList out{option(QString(), messages().text(QStringLiteral("pelloryDeliverySelectInactivity")))};
    out.append(optionsOf(inactivityValues(), messages(), &inactivityLabel));
    return out;
}

QVariantList PelloryDeliveryTabModel::verifierRows() const
{
    QVariantList out;
    for (const VerifierProfessional& v : m_settings.verifiers)
        out.append(QVariantMap{{QStringLiteral("id"), v.id},
                               {QStringLiteral("name"), v.name},
                               {QStringLiteral("firmName"), v.firmName},
                               {QStringLiteral("email"), v.email},
                               {QStringLiteral("status"), v.status}});
    return out;
}

QVariantList PelloryDeliveryTabModel::confirmerRows() const
{
    QVariantList out;
    for (const BusinessConfirmer& c : m_settings.confirmers)
        out.append(QVariantMap{{QStringLiteral("id"), c.id},
                               {QStringLiteral("fullName"), c.fullName},
                               {QStringLiteral("role"), confirmerRoleLabel(messages(), c.role)},
                               {QStringLiteral("email"), c.email}});
    return out;
}

QVariantList PelloryDeliveryTabModel::ruleOptions() const
{
    return optionsOf(confirmationRuleValues(), messages(), &confirmationRuleLabel);
}

QVariantList PelloryDeliveryTabModel::sectionColumns() const
{
    QVariantList out;
    for (const QString& section : businessDeliverySections())
        out.append(QVariantMap{{QStringLiteral("label"), section}, {QStringLiteral("heading"), sectionHeading(section)}});
    return out;
}

QVariantList PelloryDeliveryTabModel::recipientRows() const
{
    QVariantList out;
    for (const DemoRecipient& r : businessRecipients()) {
        const QStringList ticked = tickedSections(m_matrix, r.id, r.deliverySections);
        QVariantList ticks;
        for (const QString& section : businessDeliverySections())
            ticks.append(ticked.contains(section));
        const QString role = r.role && !r.role->isEmpty() ? businessRoleLabel(messages(), *r.role) : QString();
        out.append(QVariantMap{{QStringLiteral("id"), r.id},
                               {QStringLiteral("name"), r.name},
                               {QStringLiteral("role"), role},
                               {QStringLiteral("ticks"), ticks}});
    }
    return out;
}

QVariantList PelloryDeliveryTabModel::summary() const
{
    const AppLocalizations& m = messages();
    return {
        rowOf(m, "pelloryDeliverySummaryTriggers", triggersSummary(m, m_settings.triggers)),
        rowOf(m, "pelloryDeliverySummaryRule", confirmationRuleLabel(m, m_settings.confirmationRule)),
        rowOf(m, "pelloryDeliverySummaryConfirmers", QString::number(m_settings.confirmers.size())),
        rowOf(m, "pelloryDeliverySummaryRecipients", QString::number(businessRecipients().size())),
    };
}

void PelloryDeliveryTabModel::goTo(int step)
{
    if (step < 1 || step > 4 || step == m_step)
        return;
    m_step = step;
    Q_EMIT stepChanged();
}

QVariantMap PelloryDeliveryTabModel::toggledTrigger(const QString& trigger) const
{
    return stored(m_settings.copyWith({.triggers = toggledTriggers(m_settings.triggers, trigger)}));
}

QVariantMap PelloryDeliveryTabModel::withInactivityPeriod(const QString& period) const
{
    return stored(m_settings.copyWith({.inactivityPeriod = period}));
}

QVariantMap PelloryDeliveryTabModel::withoutVerifier(const QString& id) const
{
    return stored(m_settings.copyWith({.verifiers = tav::withoutVerifier(m_settings.verifiers, id)}));
}

QVariantMap PelloryDeliveryTabModel::withConfirmer(const QVariantMap& confirmer) const
{
    const std::optional<BusinessConfirmer> given = confirmerOf(confirmer);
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

QVariantMap PelloryDeliveryTabModel::confirmer(const QString& id) const
{
    for (const BusinessConfirmer& c : m_settings.confirmers)
        if (c.id == id)
            return confirmerMap(c);
    return {};
}

QVariantMap PelloryDeliveryTabModel::toggledCell(const QString& recipientId, const QString& section) const
{
    QStringList own;
    for (const DemoRecipient& r : businessRecipients())
        if (r.id == recipientId)
            own = r.deliverySections;
    return deliveryMatrixMap(tav::toggledCell(m_matrix, recipientId, own, section));
}

QVariantMap PelloryDeliveryTabModel::finish()
{
    const QVariantMap confirmed = withOwnerConfirmed(true);
    m_saved = true;
    Q_EMIT savedChanged();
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

QVariantList ConfirmerForm::roleOptions() const
{
    return optionsOf(confirmerRoles(), accessMessagesFor(m_locale), &confirmerRoleLabel);
}

bool ConfirmerForm::submit()
{
    m_result = confirmerFromDraft(draft(), m_editing, m_clock);
    const QString error =
        m_result ? QString() : accessMessagesFor(m_locale).text(QStringLiteral("pelloryConfirmerMissing"));
    if (error != m_error) {
        m_error = error;
        Q_EMIT errorChanged();
    }
    return m_result.has_value();
}

QCoro::Task<std::optional<BusinessConfirmer>> showConfirmerModal(QQuickItem* context, QString locale,
                                                                std::optional<BusinessConfirmer> confirmer)
{
    QQmlEngine* engine = context ? qmlEngine(context) : nullptr;
    if (!engine)
        co_return std::nullopt;
    auto form = std::make_unique<ConfirmerForm>(ScopeRegistry::fromEngine(engine).get<Clock>(), locale,
                                                std::move(confirmer));
    QQmlEngine::setObjectOwnership(form.get(), QQmlEngine::CppOwnership);
    QObject* dialog = openWindowDialog(context, "import Testavia.Features.Pellory\nConfirmerModal {}\n",
                                       QStringLiteral("qrc:/testavia-confirmer-modal.qml"),
                                       {{QStringLiteral("form"), QVariant::fromValue(form.get())}},
                                       QStringLiteral("pellory-delivery"), true);
    if (!dialog)
        co_return std::nullopt;
    QCoro::Task<void> closing = dialogDestroyed(dialog);
    co_await std::move(closing);
    std::optional<BusinessConfirmer> result = form->result();
    co_return result;
}

QCoro::QmlTask ConfirmerModals::show(QQuickItem* context, const QString& locale, const QVariantMap& confirmer)
{
    auto answer = [](QQuickItem* context, QString locale, std::optional<BusinessConfirmer> given) -> QCoro::Task<QVariant> {
        QCoro::Task<std::optional<BusinessConfirmer>> showing = showConfirmerModal(context, std::move(locale), std::move(given));
        const std::optional<BusinessConfirmer> saved = co_await std::move(showing);
        if (!saved)
            co_return QVariant();
        co_return QVariant(confirmerMap(*saved));
    };
    return answer(context, locale, confirmerOf(confirmer));
}

} // namespace tav
