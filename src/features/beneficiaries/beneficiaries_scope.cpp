/*
 * Builds the inheritance service for the current vault session and keeps the pages' live values
 * attached to it. The constructor settles on one factory, m_make; rebuild() then runs once there
 * and again on every change of the session. It makes a settings store, a service over that store,
 * attaches the live values and announces the new service, in that order, since each step uses the
 * one before. A live value is created and attached on its first use, and rebuild() moves it to the
 * new service afterwards.
 */
#include "features/beneficiaries/beneficiaries_scope.h"

#include "bindings/core_lib.h"
#include "core/clock.h"
#include "core/scope_registry.h"
#include "features/beneficiaries/delivery_settings_store.h"
#include "features/beneficiaries/inheritance_detail.h"
#include "platform/preference_store.h"
#include "session/owner_value_sealer.h"
#include "session/session_scope.h"
#include "session/vault_session.h"

namespace tav {

namespace {

// A live value asks the service it was given, and keeps the service alive.
template <typename T>
void followService(LiveQuery<T>* query, const std::shared_ptr<InheritanceService>& service,
                   QCoro::Task<T> (InheritanceService::*ask)(), ChangeStream* changes,
                   typename LiveQuery<T>::OnFailure onFailure = LiveQuery<T>::OnFailure::End)
{
    // A null query means nobody has asked for this value yet; its accessor attaches it on first
    // use. The lambda holds the service by shared_ptr, so a replaced service lives as long as the
    // query still holds the question.
    if (query)
        query->follow([service, ask] { return ((*service).*ask)(); }, changes, onFailure);
}

// Beneficiaries and assignments pass these, so one failed read does not end the following;
// sections and settings take the default, End.
constexpr auto keepFollowing = LiveQuery<QList<Beneficiary>>::OnFailure::KeepFollowing;
constexpr auto keepFollowingAssignments = LiveQuery<QList<BeneficiaryAssignment>>::OnFailure::KeepFollowing;

} // namespace

BeneficiariesScope::BeneficiariesScope(ScopeRegistry& scope)
    : m_session(scope.get<SessionScope>().session()), m_prefs(scope.get<PreferenceStore>()),
      m_clock(scope.get<Clock>()), m_sealItem(bindings::vault::sealItemFn(scope.get<CoreLib>())),
      m_openItem(bindings::vault::openItemFn(scope.get<CoreLib>()))
{
    // The aliasing constructor with an empty owner gives a pointer that tests true but never
    // deletes the source. With no source in the registry m_source stays null, and the mock service
    // then answers with an empty list.
    if (scope.has<BeneficiarySource>()) {
        // The registry keeps the source for the application's run.
        m_source = std::shared_ptr<BeneficiarySource>(std::shared_ptr<void>(), &scope.get<BeneficiarySource>());
    }
    // The session is looked at when the factory is called, not when it is set, so each service
    // gets the keys of that moment. When locked, the assignments store receives a null sealer.
    m_make = [this](std::shared_ptr<DeliverySettingsStore> store) -> std::shared_ptr<InheritanceService> {
        const VaultSessionUnlocked* open = m_session.unlocked();
        std::shared_ptr<ValueSealer> sealer;
        if (open && open->keys) {
            // The user id is the hexadecimal of the owner's signing key.
            sealer = makeOwnerValueSealer(m_sealItem, m_openItem, open->keys,
                                          QByteArray::fromHex(open->userId.toLatin1()));
        }
        return std::make_shared<MockInheritanceService>(
            std::move(store), std::make_shared<AssignmentsStore>(m_prefs, std::move(sealer)), m_source);
    };
    // A seam replaces the whole factory: the sealer and the source made ready above do not reach
    // its service, only the settings store does.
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
    // An id such as "0x0a1b" gives the two bytes 0a and 1b; "abc" has an odd count and gives none.
    // Without a key here, or without an open session, the new store's canSeal() is false and its
    // persist() writes nothing.
    std::optional<QByteArray> ownerKey = open ? detail::userIdToEd25519Pub(open->userId) : std::nullopt;
    m_store = std::make_shared<DeliverySettingsStore>(m_prefs, m_clock, std::move(keys), std::move(ownerKey), m_sealItem,
                                                      m_openItem);
    m_service = m_make(m_store);
    // Before the signal, so a slot of serviceChanged() finds the live values already on the new
    // service.
    follow();
    Q_EMIT serviceChanged();
}

// The settings and assignment streams belong to the service and must be taken from it again each
// time. They are taken even when the query is null, so m_make must never return a null service.
void BeneficiariesScope::follow()
{
    followService(m_beneficiaries, m_service, &InheritanceService::beneficiaries, beneficiaryChanges(), keepFollowing);
    followService(m_sections, m_service, &InheritanceService::sections, nullptr);
    followService(m_settings, m_service, &InheritanceService::deliverySettings, &m_service->settingsChanges());
    followService(m_assignments, m_service, &InheritanceService::assignments, &m_service->assignmentChanges(),
                  keepFollowingAssignments);
}

ChangeStream* BeneficiariesScope::beneficiaryChanges() const
{
    return m_source ? &m_source->beneficiaryChanges() : nullptr;
}

// The scope is the query's parent and deletes it. Later calls return the same object, so a
// reference a page holds stays valid across rebuilds.
LiveQuery<QList<Beneficiary>>& BeneficiariesScope::beneficiaries()
{
    if (!m_beneficiaries) {
        m_beneficiaries = new LiveQuery<QList<Beneficiary>>(this);
        followService(m_beneficiaries, m_service, &InheritanceService::beneficiaries, beneficiaryChanges(),
                      keepFollowing);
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
        // The mock service sends this change before its store has written, so the live value shows
        // saved settings at once.
        followService(m_settings, m_service, &InheritanceService::deliverySettings, &m_service->settingsChanges());
    }
    return *m_settings;
}

} // namespace tav

namespace tav {

LiveQuery<QList<BeneficiaryAssignment>>& BeneficiariesScope::assignments()
{
    if (!m_assignments) {
        m_assignments = new LiveQuery<QList<BeneficiaryAssignment>>(this);
        // Here the mock service sends the change only after the write succeeded, so a failed save
        // leaves the shown list as it was.
        followService(m_assignments, m_service, &InheritanceService::assignments, &m_service->assignmentChanges(),
                      keepFollowingAssignments);
    }
    return *m_assignments;
}

} // namespace tav
