#include "features/beneficiaries/inheritance_service.h"

#include "core/hex.h"
#include "core/tav_exception.h"
#include "features/beneficiaries/delivery_settings_store.h"
#include "features/beneficiaries/inheritance_detail.h"

#include <QDebug>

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

MockInheritanceService::MockInheritanceService(std::shared_ptr<DeliverySettingsStore> store) : m_store(std::move(store)) {}

// A member is answered through a local copy: GCC 12 moves from a member named
// in co_return, which would empty the service's own value.
QCoro::Task<QList<Beneficiary>> MockInheritanceService::beneficiaries()
{
    QList<Beneficiary> list = m_beneficiaries;
    co_return list;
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
