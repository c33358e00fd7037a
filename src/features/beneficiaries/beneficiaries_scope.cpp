#include "features/beneficiaries/beneficiaries_scope.h"

#include "bindings/core_lib.h"
#include "core/clock.h"
#include "core/scope_registry.h"
#include "features/beneficiaries/delivery_settings_store.h"
#include "features/beneficiaries/inheritance_detail.h"
#include "platform/preference_store.h"
#include "session/session_scope.h"
#include "session/vault_session.h"

namespace tav {

namespace {

// A live value asks the service it was given, and keeps the service alive.
template <typename T>
void followService(LiveQuery<T>* query, const std::shared_ptr<InheritanceService>& service,
                   QCoro::Task<T> (InheritanceService::*ask)(), ChangeStream* changes)
{
    if (query)
        query->follow([service, ask] { return ((*service).*ask)(); }, changes);
}

} // namespace

BeneficiariesScope::BeneficiariesScope(ScopeRegistry& scope)
    : m_session(scope.get<SessionScope>().session()), m_prefs(scope.get<PreferenceStore>()),
      m_clock(scope.get<Clock>()), m_sealItem(bindings::vault::sealItemFn(scope.get<CoreLib>())),
      m_openItem(bindings::vault::openItemFn(scope.get<CoreLib>()))
{
    m_make = [](std::shared_ptr<DeliverySettingsStore> store) -> std::shared_ptr<InheritanceService> {
        return std::make_shared<MockInheritanceService>(std::move(store));
    };
    if (scope.has<InheritanceServiceSeam>())
        m_make = scope.get<InheritanceServiceSeam>().make;
    connect(&m_session, &VaultSessionController::changed, this, &BeneficiariesScope::rebuild);
    rebuild();
}

BeneficiariesScope::~BeneficiariesScope() = default;

void BeneficiariesScope::rebuild()
{
    const VaultSessionUnlocked* open = m_session.unlocked();
    OwnerKeys keys = open ? open->keys : OwnerKeys();
    std::optional<QByteArray> ownerKey = open ? detail::userIdToEd25519Pub(open->userId) : std::nullopt;
    m_store = std::make_shared<DeliverySettingsStore>(m_prefs, m_clock, std::move(keys), std::move(ownerKey), m_sealItem,
                                                      m_openItem);
    m_service = m_make(m_store);
    follow();
    Q_EMIT serviceChanged();
}

void BeneficiariesScope::follow()
{
    followService(m_beneficiaries, m_service, &InheritanceService::beneficiaries, nullptr);
    followService(m_sections, m_service, &InheritanceService::sections, nullptr);
    followService(m_settings, m_service, &InheritanceService::deliverySettings, &m_service->settingsChanges());
}

LiveQuery<QList<Beneficiary>>& BeneficiariesScope::beneficiaries()
{
    if (!m_beneficiaries) {
        m_beneficiaries = new LiveQuery<QList<Beneficiary>>(this);
        followService(m_beneficiaries, m_service, &InheritanceService::beneficiaries, nullptr);
    }
    return *m_beneficiaries;
}

LiveQuery<QList<InheritableSection>>& BeneficiariesScope::sections()
{
    if (!m_sections) {
        m_sections = new LiveQuery<QList<InheritableSection>>(this);
        followService(m_sections, m_service, &InheritanceService::sections, nullptr);
    }
    return *m_sections;
}

LiveQuery<DeliverySettings>& BeneficiariesScope::deliverySettings()
{
    if (!m_settings) {
        m_settings = new LiveQuery<DeliverySettings>(this);
        followService(m_settings, m_service, &InheritanceService::deliverySettings, &m_service->settingsChanges());
    }
    return *m_settings;
}

} // namespace tav
