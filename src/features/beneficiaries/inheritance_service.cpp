#include "features/beneficiaries/inheritance_service.h"

#include "core/hex.h"
#include "core/tav_exception.h"
#include "features/beneficiaries/delivery_settings_store.h"
#include "features/beneficiaries/inheritance_detail.h"

#include <QCoroSignal>
#include <QDebug>
#include <QScopeGuard>

#include <algorithm>

namespace tav {

const QList<InheritableSection>& inheritableSections()
{
    static const QList<InheritableSection> sections{
        {QStringLiteral("personal-identification"), false},
        {QStringLiteral("legal-financial-documents"), true},
        {QStringLiteral("assets-digital-access"), false},
        {QStringLiteral("home-possessions"), false},
        {QStringLiteral("memories-personal-notes"), false},
    };
    return sections;
}

MockInheritanceService::MockInheritanceService(std::shared_ptr<DeliverySettingsStore> store,
                                               std::shared_ptr<AssignmentsStore> assignments,
                                               std::shared_ptr<BeneficiarySource> source)
    : m_source(std::move(source)), m_store(std::move(store)), m_assignmentsStore(std::move(assignments))
{
}

// A member is answered through a local copy: GCC 12 moves from a member named
// in co_return, which would empty the service's own value.
QCoro::Task<QList<Beneficiary>> MockInheritanceService::beneficiaries()
{
    if (!m_source)
        co_return QList<Beneficiary>();
    const std::shared_ptr<BeneficiarySource> source = m_source;
    co_return co_await source->liveBeneficiaries();
}

QCoro::Task<QList<InheritableSection>> MockInheritanceService::sections() { co_return inheritableSections(); }

QCoro::Task<DeliverySettings> MockInheritanceService::deliverySettings()
{
    const std::shared_ptr<MockInheritanceService> self = shared_from_this();
    if (!m_loaded) {
        m_loaded = true;
        const unsigned savesBefore = m_saves;
        const std::optional<DeliverySettings> stored = co_await m_store->read();
        // A save made meanwhile is newer than anything read.
        if (stored && m_saves == savesBefore)
            m_current = *stored;
    }
    DeliverySettings current = m_current;
    co_return current;
}

QCoro::Task<void> MockInheritanceService::saveDeliverySettings(DeliverySettings settings)
{
    m_current = std::move(settings);
    m_loaded = true;
    ++m_saves;
    m_settingsChanges.send();
    const std::shared_ptr<DeliverySettingsStore> store = m_store;
    try {
        co_await store->persist(m_current);
    } catch (const std::exception& e) {
        // The settings may be quoted by a failure's text: only its type.
        qWarning().noquote() << QStringLiteral("[delivery-settings] the delivery settings were not saved: %1")
                                    .arg(exceptionTypeName(e));
        throw;
    }
}

QCoro::Task<QList<BeneficiaryAssignment>> MockInheritanceService::assignments()
{
    const std::shared_ptr<MockInheritanceService> self = shared_from_this();
    if (!m_assignments) {
        // Read until a read succeeds: an unreadable value is read (and
        // refused) again at each call, never replaced by an empty list.
        QList<BeneficiaryAssignment> stored;
        if (m_assignmentsStore)
            stored = co_await m_assignmentsStore->read();
        if (!m_assignments)
            m_assignments = std::move(stored);
    }
    QList<BeneficiaryAssignment> current = *m_assignments;
    co_return current;
}

QCoro::Task<void> MockInheritanceService::saveAssignment(BeneficiaryAssignment assignment)
{
    const std::shared_ptr<MockInheritanceService> self = shared_from_this();
    // Sections in the order they are offered, each once, every one known.
    QStringList ordered;
    for (const QString& id : assignment.sectionIds) {
        const bool known = std::any_of(inheritableSections().cbegin(), inheritableSections().cend(),
                                       [&](const InheritableSection& s) { return s.sectionId == id; });
        if (!known)
            throw UnknownSectionException(id);
    }
    for (const InheritableSection& section : inheritableSections())
        if (assignment.sectionIds.contains(section.sectionId))
            ordered.append(section.sectionId);
    assignment.sectionIds = ordered;

    // One save at a time, each over what the one before left: two saves made
    // together both land.
    while (const std::shared_ptr<ChangeStream> running = m_assignmentSave)
        co_await qCoro(running.get(), &ChangeStream::ended);
    const std::shared_ptr<ChangeStream> mine = std::make_shared<ChangeStream>();
    m_assignmentSave = mine;
    const auto done = qScopeGuard([this, mine] {
        if (m_assignmentSave == mine)
            m_assignmentSave.reset();
        mine->end();
    });

    QList<BeneficiaryAssignment> next = co_await assignments();
    const auto same = [&](const BeneficiaryAssignment& one) { return one.beneficiaryId == assignment.beneficiaryId; };
    const auto at = std::find_if(next.begin(), next.end(), same);
    if (assignment.sectionIds.isEmpty()) {
        if (at != next.end())
            next.erase(at);
    } else if (at != next.end()) {
        *at = assignment;
    } else {
        next.append(assignment);
    }
    if (m_assignmentsStore) {
        const std::shared_ptr<AssignmentsStore> store = m_assignmentsStore;
        try {
            co_await store->persist(next);
        } catch (const std::exception& e) {
            // Names and sections may be quoted by a failure's text: only its type.
            qWarning().noquote() << QStringLiteral("[assignments] the assignments were not saved: %1")
                                        .arg(exceptionTypeName(e));
            throw;
        }
    }
    m_assignments = std::move(next);
    m_assignmentChanges.send();
}

namespace detail {

std::optional<QByteArray> userIdToEd25519Pub(const QString& userId)
{
    QStringView digits(userId);
    if (digits.startsWith(u"0x"))
        digits = digits.mid(2);
    // Strict where the services' reader is lenient: every digit counts, and
    // only one prefix.
    if (digits.isEmpty() || digits.size() % 2 != 0 || digits.startsWith(u"0x"))
        return std::nullopt;
    return lenientHexBytes(digits);
}

} // namespace detail

} // namespace tav
