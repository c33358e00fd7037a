#pragma once

#include "bindings/core_vault.h"
#include "core/live_query.h"
#include "features/beneficiaries/delivery_settings.h"
#include "session/owner_key_material.h"

#include <QByteArray>
#include <QCoroTask>
#include <QString>

#include <exception>
#include <memory>
#include <optional>

namespace tav {

class Clock;
class PreferenceStore;

namespace DeliverySettingsKeys {
inline const QString stored = QStringLiteral("testavia.delivery-settings");
// A stored value that could not be read is copied here, followed by the UTC
// milliseconds, before it is first replaced.
inline const QString unreadablePrefix = QStringLiteral("testavia.delivery-settings.unreadable.");
} // namespace DeliverySettingsKeys

// Keeps the delivery settings in the preference store, sealed by the core to
// the owner's own keys inside the personal-data envelope, as base64 text.
// Built for one session: with the owner's key set and signing key it seals and
// opens; without them it writes nothing and reads only a plain JSON value.
//
// Persists are serialised: one write at a time, and while it runs a newer
// call replaces the settings waiting for the next write. So the stored value
// is always the last settings persisted, and each call completes with the
// outcome of the write that carried its settings or a later one.
//
// A stored value this store cannot read (sealed to another owner, damaged) is
// copied aside once, before the first write replaces it, with one diagnostic
// line that names no content. A plain JSON object is not copied.
//
// Always held by a std::shared_ptr: a running write keeps its store.
class DeliverySettingsStore : public std::enable_shared_from_this<DeliverySettingsStore> {
public:
    DeliverySettingsStore(PreferenceStore& prefs, Clock& clock, OwnerKeys keys, std::optional<QByteArray> ownerKey,
                          bindings::vault::SealItemFn sealItem, bindings::vault::OpenItemFn openItem);
    virtual ~DeliverySettingsStore();

    bool canSeal() const { return m_keys && m_ownerKey.has_value(); }

    // Completes when the settings are stored, at once without keys. Fails
    // when the seal or the preference write fails; the earlier value stays.
    virtual QCoro::Task<void> persist(DeliverySettings settings);
    // The stored settings, or none when nothing is stored. Never fails: what
    // does not open is read as plain JSON, which for a sealed value gives the
    // defaults.
    virtual QCoro::Task<std::optional<DeliverySettings>> read();

private:
    struct Write {
        DeliverySettings settings;
        ChangeStream done;
        std::exception_ptr failure;
    };
    // The settings a stored text holds when it opens with these keys, else
    // why it does not (words that name no content).
    struct Opened {
        std::optional<DeliverySettings> settings;
        QString failure;
    };
    QCoro::Task<Opened> open(QString stored);
    static QCoro::Task<void> drain(std::shared_ptr<DeliverySettingsStore> self);
    QCoro::Task<void> write(DeliverySettings settings);

    PreferenceStore& m_prefs;
    Clock& m_clock;
    OwnerKeys m_keys;
    std::optional<QByteArray> m_ownerKey;
    bindings::vault::SealItemFn m_sealItem;
    bindings::vault::OpenItemFn m_openItem;
    std::shared_ptr<Write> m_waiting;
    bool m_writing = false;
    bool m_checkedStored = false;
};

} // namespace tav
