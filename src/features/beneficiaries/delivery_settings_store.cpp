/*
 * Seals a session's delivery settings to the owner's keys, keeps them as base64 text in the
 * preference store and reads them back. persist() puts settings in a single waiting slot, drain()
 * empties that slot one write at a time, and write() seals and stores. Callers sleep on their
 * Write's done stream and then take its failure, if any. open() undoes the seal both for read()
 * and for write(), which must know whether the value it replaces is readable. The slot and flags
 * have no lock, so calls must come from one thread.
 */
#include "features/beneficiaries/delivery_settings_store.h"

#include "core/background.h"
#include "core/clock.h"
#include "platform/preference_store.h"
#include "session/pii_envelope.h"
#include "session/stored_base64.h"

#include <QCoroSignal>
#include <QDebug>
#include <QJsonDocument>
#include <QStringDecoder>

namespace tav {

namespace {

const QString area = QStringLiteral("delivery-settings");

// Such text can be read without keys, so write() need not try to open it or keep a copy.
bool isJsonObject(const QString& text)
{
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &error);
    return error.error == QJsonParseError::NoError && document.isObject();
}

// A key under which nothing is stored yet, also within one millisecond.
QString freshAsideKey(const PreferenceStore& prefs, qint64 nowMs)
{
    const QString base = DeliverySettingsKeys::unreadablePrefix + QString::number(nowMs);
    // At 1700 ms the suffixes tried are 1700, then 1700-2, then 1700-3.
    QString key = base;
    for (int n = 2; prefs.contains(key); ++n)
        key = base + QLatin1Char('-') + QString::number(n);
    return key;
}

} // namespace

DeliverySettingsStore::DeliverySettingsStore(PreferenceStore& prefs, Clock& clock, OwnerKeys keys,
                                             std::optional<QByteArray> ownerKey, bindings::vault::SealItemFn sealItem,
                                             bindings::vault::OpenItemFn openItem)
    : m_prefs(prefs), m_clock(clock), m_keys(std::move(keys)), m_ownerKey(std::move(ownerKey)),
      m_sealItem(std::move(sealItem)), m_openItem(std::move(openItem))
{
}

DeliverySettingsStore::~DeliverySettingsStore() = default;

QCoro::Task<void> DeliverySettingsStore::persist(DeliverySettings settings)
{
    if (!canSeal())
        co_return;
    const std::shared_ptr<DeliverySettingsStore> self = shared_from_this();
    // Calls made while a write runs share one slot. If A is being written and B then C arrive, C
    // overwrites B's settings, and both callers complete with C's write.
    std::shared_ptr<Write> write = m_waiting;
    if (!write) {
        write = std::make_shared<Write>();
        m_waiting = write;
    }
    write->settings = std::move(settings);
    if (!m_writing)
        runInBackground(drain(self), nullptr, {area, {}});
    // QCoro tasks start at once, so drain() may already have finished this write; waiting then for
    // a signal that has passed would never end.
    if (!write->done.isEnded())
        co_await qCoro(&write->done, &ChangeStream::ended);
    if (write->failure)
        std::rethrow_exception(write->failure);
}

// Static, with the store taken by value, so the coroutine itself keeps the store alive until the
// last write is done.
QCoro::Task<void> DeliverySettingsStore::drain(std::shared_ptr<DeliverySettingsStore> self)
{
    self->m_writing = true;
    // The slot is emptied before the write starts, so a later persist() opens a new Write and
    // cannot alter the one in progress.
    while (std::shared_ptr<Write> next = std::exchange(self->m_waiting, nullptr)) {
        try {
            co_await self->write(next->settings);
        } catch (...) {
            // The failure stays with this Write and the loop goes on to the next. It must be set
            // before end(), since the woken callers look at it.
            next->failure = std::current_exception();
        }
        next->done.end();
    }
    // Nothing suspends between finding the slot empty and clearing the flag, so no persist() can
    // slip in and leave its settings unwritten.
    self->m_writing = false;
}

// Uses the keys without checking them: persist() has made sure of canSeal() before anything
// reaches the slot.
QCoro::Task<void> DeliverySettingsStore::write(DeliverySettings settings)
{
    QList<std::pair<QString, PreferenceStore::Value>> values;
    // Needed only until the first write gets through sealing; after that the stored value is this
    // store's own or still has its copy queued.
    if (!m_checkedStored) {
        // What is stored now and does not read would be lost for good: keep it.
        const std::optional<QString> stored = m_prefs.getString(DeliverySettingsKeys::stored);
        if (stored && !isJsonObject(*stored)) {
            const Opened opened = co_await open(*stored);
            if (!opened.settings) {
                // The copy goes into the same setValues() call as its replacement, ahead of it.
                values.append({freshAsideKey(m_prefs, m_clock.nowMs()), *stored});
                qWarning().noquote() << QStringLiteral("[%1] unreadable delivery settings kept aside: %2")
                                            .arg(area, opened.failure);
            }
        }
    }
    QByteArray plaintext = encodeDeliverySettings(settings).toUtf8();
    const SealedItem sealed =
        co_await m_sealItem(m_keys->x25519Pk, m_keys->mlkemPk, deliverySettingsAad(*m_ownerKey), plaintext);
    wipeBytes(plaintext);
    const QByteArray envelope = encodePiiEnvelope(SealedPii{sealed.wrappedKey, sealed.ciphertext});
    values.append({DeliverySettingsKeys::stored, QString::fromLatin1(envelope.toBase64())});
    // The store's memory holds the copy from here on, written or not: a
    // failed write carries it again with the next.
    m_checkedStored = true;
    co_await m_prefs.setValues(std::move(values));
}

QCoro::Task<std::optional<DeliverySettings>> DeliverySettingsStore::read()
{
    const std::optional<QString> stored = m_prefs.getString(DeliverySettingsKeys::stored);
    // None, not the defaults, so the caller can tell that nothing was stored and keep its current
    // settings.
    if (!stored)
        co_return std::nullopt;
    if (canSeal()) {
        const std::shared_ptr<DeliverySettingsStore> self = shared_from_this();
        Opened opened = co_await open(*stored);
        if (opened.settings)
            co_return std::move(opened.settings);
    }
    co_return decodeDeliverySettings(*stored);
}

// Undoes write() step by step: base64, envelope, seal, UTF-8, then JSON. Each step that fails
// leaves its own fixed phrase, which write() logs and read() drops.
QCoro::Task<DeliverySettingsStore::Opened> DeliverySettingsStore::open(QString stored)
{
    Opened opened;
    if (!canSeal()) {
        opened.failure = QStringLiteral("no keys to open it");
        co_return opened;
    }
    QByteArray bytes;
    try {
        bytes = decodeStoredBase64(stored);
    } catch (const std::exception&) {
        opened.failure = QStringLiteral("not base64");
        co_return opened;
    }
    SealedPii envelope;
    try {
        envelope = decodePiiEnvelope(bytes);
    } catch (const std::exception&) {
        opened.failure = QStringLiteral("not an envelope");
        co_return opened;
    }
    QByteArray plaintext;
    try {
        plaintext = co_await m_openItem(m_keys->x25519Sk(), m_keys->mlkemSk(), envelope.wrappedKey,
                                        deliverySettingsAad(*m_ownerKey), envelope.ciphertext);
    } catch (const std::exception&) {
        opened.failure = QStringLiteral("it does not open with this owner's keys");
        co_return opened;
    }
    // Strict UTF-8: the JSON reader would take a malformed sequence.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // The conversion takes place when the result becomes a QString. Naming that type makes it
    // happen here, before the plaintext is wiped and before hasError() is asked.
    const QString text = utf8.decode(plaintext);
    wipeBytes(plaintext);
    if (utf8.hasError())
        opened.failure = QStringLiteral("its content is not UTF-8");
    else
        opened.settings = decodeDeliverySettings(text);
    co_return opened;
}

} // namespace tav
