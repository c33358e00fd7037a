/*
 * Keeps the customer-surface document in memory as lists of records, answers queries from it and
 * stores it sealed in the preference store. load() reads the stored text, in the clear through
 * take() or sealed through the coroutine open(), and take() decides whether its content may be
 * shown and changed. The methods that add, edit or remove records build a new list from the
 * current state and hand it to set(), which applies it, emits the signals and calls persist().
 * persist() starts writeLoop() unless one is running, so sealing and writing happen behind the
 * caller's back. A non-empty m_refusal makes set() turn changes away, and m_deviceOwner ties what
 * is read and written to the vault the device currently has.
 */
#include "surface/demo_surface_controller.h"

#include "core/background.h"
#include "core/clock.h"
#include "core/tav_exception.h"
#include "platform/preference_store.h"
#include "session/device_owner.h"
#include "session/session_side.h"

#include <QCoroSignal>
#include <QDateTime>
#include <QRandomGenerator>
#include <QSet>
#include <QtDebug>

#include <algorithm>
#include <limits>

namespace tav {

namespace {

// Tag in front of this controller's log lines, also given to most of its background tasks.
const QString area = QStringLiteral("customer-surface");
// A limit on what is stored: notifications beyond the newest 50 are dropped from the document
// itself.
constexpr int ownerNotificationsKept = 50;
// A limit on the answer of getAccessRoleEvents() only; the document keeps the older events.
constexpr int accessEventsListed = 100;
constexpr int reviewAccessLogKept = 200;

// Builds a new list in the same order and leaves the given one untouched. A match goes through
// record.replaced(), the others are appended as they are. When nothing matches, the result has the
// same records, and a caller that passes it to set() still causes signals and a write.
template <typename R, typename Pred, typename Change>
DemoList<R> replaceWhere(const DemoList<R>& list, Pred matches, Change change)
{
    DemoList<R> out;
    out.reserve(list.size());
    for (const DemoRecord<R>& record : list)
        out.append(matches(*record) ? record.replaced(change(*record)) : record);
    return out;
}

// The record in front of the list, then the list's first records up to kept
// in all.
template <typename R>
DemoList<R> withFront(const DemoList<R>& list, R record, qsizetype kept = std::numeric_limits<qsizetype>::max())
{
    // With kept at 50 and 50 records already in the list, the result is the new record plus the
    // first 49, so the last one falls off. With the default limit nothing is cut.
    DemoList<R> out;
    out.reserve(std::min(kept, list.size() + 1));
    out.append(std::move(record));
    out.append(list.mid(0, kept - 1));
    return out;
}

template <typename R, typename Pred>
DemoList<R> removeWhere(const DemoList<R>& list, Pred matches)
{
    DemoList<R> out;
    out.reserve(list.size());
    for (const DemoRecord<R>& record : list)
        if (!matches(*record))
            out.append(record);
    return out;
}

} // namespace

// The start state comes from the system's random source, so two runs of the app do not walk
// through the same ids.
DemoIdSource::DemoIdSource() : m_state(QRandomGenerator::system()->generate64()) {}

// One step of the SplitMix64 generator: the state advances by a fixed odd constant and the sum is
// then mixed. Unsigned arithmetic wraps by definition, so overflow is harmless here. The upper 32
// bits of the mixed value are returned. The generator is not meant for secrets.
std::uint32_t DemoIdSource::next()
{
    std::uint64_t z = (m_state += 0x9e3779b97f4a7c15ULL);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return std::uint32_t((z ^ (z >> 31)) >> 32);
}

// Joins a random part in base 36 and the clock's milliseconds. A random value of 35 at millisecond
// 1000 gives "demo_z_1000". Ids made within the same millisecond differ by the random part alone.
QString demoUid(DemoIdSource& ids, const Clock& clock)
{
    const std::uint32_t random = ids.next();
    return QStringLiteral("demo_") + QString::number(random, 36) + QLatin1Char('_') + QString::number(clock.nowMs());
}

// Formats microseconds since the epoch as UTC text with three fraction digits, or six when there
// is a part below one millisecond: 1000 ends in ".001Z" and 1500 in ".001500Z".
QString demoIsoTime(std::int64_t micros)
{
    std::int64_t ms = micros / 1000;
    std::int64_t rest = micros % 1000;
    // C++ division rounds toward zero, so times before 1970 leave a negative rest. For -1 the
    // division gives ms 0 and rest -1; the correction makes that ms -1 and rest 999, which prints
    // as 1969-12-31T23:59:59.999999Z.
    if (rest < 0) {
        rest += 1000;
        --ms;
    }
    QString out = QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC).toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss.zzz"));
    if (rest != 0)
        out += QStringLiteral("%1").arg(rest, 3, 10, QLatin1Char('0'));
    return out + QLatin1Char('Z');
}

QString demoNowIso(const Clock& clock) { return demoIsoTime(clock.nowMicros()); }

// The vault that mergeSeed() puts into a document lacking it. Its id and creation time are fixed,
// so building it again gives the same record.
DemoBusinessVault defaultBusinessVault()
{
    DemoBusinessVault vault;
    vault.id = defaultBusinessVaultId;
    vault.userId = demoVaultOwnerId;
    vault.businessName = QStringLiteral("Pellory Pro");
    vault.createdAt = QStringLiteral("1970-01-01T00:00:00.000Z");
    vault.welcomeSeen = true;
    return vault;
}

// Works by id alone: a default vault that was renamed or archived counts as present and is left as
// it is. Applying it twice therefore changes nothing the second time.
DemoSurfaceState mergeSeed(const DemoSurfaceState& state)
{
    const bool present = std::any_of(state.businessVaults.begin(), state.businessVaults.end(),
                                     [](const auto& vault) { return vault->id == defaultBusinessVaultId; });
    if (present)
        return state;
    DemoList<DemoBusinessVault> vaults = state.businessVaults;
    vaults.prepend(defaultBusinessVault());
    DemoSurfaceState out = state;
    out.businessVaults = std::move(vaults);
    return out;
}

DemoSurfaceController::DemoSurfaceController(PreferenceStore& store, std::shared_ptr<ValueSealer> sealer, Clock& clock,
                                             DemoIdSource& ids, SessionSideController& sessionSide, QObject* parent)
    : QObject(parent), m_store(store), m_sealer(std::move(sealer)), m_clock(clock), m_ids(ids),
      m_sessionSide(sessionSide)
{
    // Works on the keys with the ".unreadable." suffix only, so it does not touch the document
    // that load() reads next.
    sealClearAsides();
    load();
    // Another owner's vault became the device's vault (or the first owner's
    // came back): the store holds that owner's document now.
    connect(&m_store, &PreferenceStore::changed, this, [this](const QString& key) {
        if (key == deviceVaultSigningKeyPref && deviceOwnerTag(m_store) != m_deviceOwner) {
            load();
            emitAll();
        }
    });
}

// Starts over for the owner the device has now: each field left from the previous document is
// reset before anything is read. With no stored document the seeded state stays in memory, and
// nothing is written until a change is made.
void DemoSurfaceController::load()
{
    // An open() still waiting on behalf of an earlier load holds a lower number and drops its
    // result when it resumes.
    ++m_loads;
    m_deviceOwner = deviceOwnerTag(m_store);
    // Queries can be answered from here on, also while a sealed document is still being opened.
    m_state = mergeSeed({});
    m_earlier = false;
    m_refusal.clear();
    m_unreadableText.reset();
    m_unreadableReason.clear();
    // A write still pending belongs to the state just discarded; a running writeLoop() finds
    // nothing more to do.
    m_writePending = false;
    const std::optional<QString> stored = m_store.getString(customerSurfaceKey);
    if (!stored)
        return;
    if (isSealedValue(*stored)) {
        // Until open() has finished, m_state is only the seed. Without this refusal a change made
        // now would be written over the stored document. It has to be set before open() is called,
        // because a QCoro task starts running at the call and clears or replaces the refusal
        // itself.
        m_refusal = QStringLiteral("the customer-surface document is still being opened");
        runInBackground(open(*stored, m_loads), this, {area, {}});
        return;
    }
    // An earlier build's document in the clear: read it, and seal it at once.
    take(*stored);
    // Not written when take() refused the document, since it must stay as it is, nor when the text
    // could not be decoded; in that case the stored text remains until the first change moves it
    // aside.
    if (m_refusal.isEmpty() && !m_unreadableText)
        persist();
}

// For when the whole state was replaced and there is no set of changes to tell which lists differ.
// The general signal comes first, as in set().
void DemoSurfaceController::emitAll()
{
    Q_EMIT changed();
    for (void (DemoSurfaceController::*signal)() :
         {&DemoSurfaceController::recipientsChanged, &DemoSurfaceController::vaultEntriesChanged,
          &DemoSurfaceController::vaultsChanged, &DemoSurfaceController::businessVaultsChanged,
          &DemoSurfaceController::accessRolesChanged, &DemoSurfaceController::accessRoleEventsChanged,
          &DemoSurfaceController::recipientInvitationsChanged, &DemoSurfaceController::ownerNotificationsChanged,
          &DemoSurfaceController::reviewInvitationsChanged, &DemoSurfaceController::reviewCommentsChanged,
          &DemoSurfaceController::reviewAccessLogChanged, &DemoSurfaceController::pelloryDeliveryChanged,
          &DemoSurfaceController::activeBeneficiaryViewerChanged})
        Q_EMIT(this->*signal)();
}

// The unlock may come before or after a sealed document has been opened. The tag is remembered so
// that open() can finish the adoption if the unlock came first.
void DemoSurfaceController::ownerUnlocked(const QString& ownerTag)
{
    m_unlockedOwner = ownerTag;
    adoptEarlier();
}

void DemoSurfaceController::adoptEarlier()
{
    // Once: the document then names its owner, and is written so.
    if (!m_earlier || !m_refusal.isEmpty() || !m_deviceOwner || m_unlockedOwner != m_deviceOwner)
        return;
    // Cleared before the write, so that a second unlock finds nothing to adopt.
    m_earlier = false;
    m_state.owner = m_deviceOwner;
    persist();
}

// Picks the owner id for new records: first the owner the document names, then the device's owner,
// and the fallback only when neither exists. An empty owner in the document counts as none.
QString DemoSurfaceController::recordOwnerId(const QString& fallback) const
{
    if (m_state.owner && !m_state.owner->isEmpty())
        return *m_state.owner;
    return m_deviceOwner.value_or(fallback);
}

void DemoSurfaceController::sealClearAsides()
{
    // Copies of unreadable documents that an earlier build kept aside in the
    // clear: each stored again, sealed, under its own key.
    const QString prefix = customerSurfaceKey + QStringLiteral(".unreadable.");
    // The texts are gathered first and written later in one call, so the store is not changed
    // while its keys are being walked. Copies that are already sealed are passed over, which makes
    // a repeated start harmless.
    QList<std::pair<QString, QString>> clear;
    for (const QString& key : m_store.keys())
        if (key.startsWith(prefix))
            if (const std::optional<QString> text = m_store.getString(key); text && !isSealedValue(*text))
                clear.append({key, *text});
    if (clear.isEmpty())
        return;
    // Takes all it needs as parameters instead of captures. A coroutine's parameters live in its
    // own frame, while the captures of this temporary lambda would be gone by the time it resumes
    // after co_await. The store is held by reference and has to outlive the task.
    auto seal = [](PreferenceStore& store, std::shared_ptr<ValueSealer> sealer,
                   QList<std::pair<QString, QString>> texts) -> QCoro::Task<void> {
        QList<std::pair<QString, PreferenceStore::Value>> values;
        for (const auto& [key, text] : texts)
            values.append({key, co_await sealValue(sealer, key, text)});
        co_await store.setValues(std::move(values));
    };
    runInBackground(seal(m_store, m_sealer, std::move(clear)), this, {area, {}});
}

// Takes the stored text by value, as the caller's copy is gone once load() returns. The load
// number tells it after the wait whether its result is still wanted.
QCoro::Task<void> DemoSurfaceController::open(QString stored, quint64 load)
{
    // Guards against the controller being destroyed during co_await; no member may be touched
    // after it until this pointer has been checked.
    QPointer<DemoSurfaceController> self(this);
    const SealedValueRead read = co_await openSealedValue(m_sealer, customerSurfaceKey, stored);
    // Gone, or the device changed owner meanwhile: that owner's document is read instead.
    if (!self || self->m_loads != load)
        co_return;
    if (!read.isReadable()) {
        // Not ours to overwrite: it stays as it is, and so does every change.
        m_refusal = QStringLiteral("the customer-surface document does not open here (%1); it is left as it is "
                                   "and this change is not made")
                        .arg(read.reason);
        qWarning().noquote() << QStringLiteral("[%1] %2").arg(area, read.reason);
        co_return;
    }
    // Must come before take(), which may set a refusal of its own, for a newer or a foreign
    // document.
    m_refusal.clear();
    take(read.text);
    // Listeners have seen only the seed so far, so the content just taken is announced in full.
    emitAll();
    adoptEarlier();
}

// Turns document text into m_state and decides what may happen to it. Decoded and owned: shown and
// changeable. Written by a newer app: shown, but changes are refused. Another owner's: only the
// seed is shown and changes are refused. Undecodable: the seed is shown, changes are allowed, and
// the text is held for writeLoop() to put aside.
void DemoSurfaceController::take(const QString& text)
{
    // Stays empty if decoding throws, and mergeSeed() below then yields the plain seed.
    DemoSurfaceState read;
    bool newer = false;
    try {
        read = DemoSurfaceState::fromText(text, &newer);
    } catch (const DemoSurfaceFormatException& e) {
        m_unreadableText = text;
        m_unreadableReason = e.message();
    } catch (const std::exception&) {
        // Whatever else went wrong, its text may quote the document.
        m_unreadableText = text;
        m_unreadableReason = QStringLiteral("document: cannot be decoded");
    }
    if (newer)
        m_refusal = QStringLiteral("the customer-surface document was written by a newer version of the app; it is "
                                   "left as it is and this change is not made");
    // The owner is known only if the text could be decoded, so undecodable text skips this check.
    if (!m_unreadableText) {
        const Ownership ownership = ownershipOf(read.owner, m_deviceOwner);
        if (ownership == Ownership::foreign) {
            // Another owner's: never shown here, never written over.
            m_refusal = QStringLiteral("the customer-surface document belongs to an owner whose vault is not this "
                                       "device's; it is left as it is and this change is not made");
            qWarning().noquote() << QStringLiteral("[%1] the stored document names another owner; not shown").arg(area);
            m_state = mergeSeed({});
            return;
        }
        // Remembered for adoptEarlier(), which writes the owner's name into the document once that
        // owner has unlocked. Until then set() does not fill in an owner either.
        m_earlier = ownership == Ownership::earlier;
    }
    m_state = mergeSeed(read);
}

QString DemoSurfaceController::uid() { return demoUid(m_ids, m_clock); }
QString DemoSurfaceController::nowIso() const { return demoNowIso(m_clock); }

// The gate for the change methods. A refused change leaves m_state untouched, and the caller
// learns of it only through writeFailed. An accepted one is in m_state before the first signal, so
// a slot that queries the controller already sees the new content. It is not yet stored when this
// returns.
void DemoSurfaceController::set(DemoSurfaceState::Changes changes)
{
    if (!m_refusal.isEmpty()) {
        qWarning().noquote() << QStringLiteral("[%1] %2").arg(area, m_refusal);
        Q_EMIT writeFailed(m_refusal);
        return;
    }
    // These flags are read now because changes is moved from below, after which its members can no
    // longer be asked. A new list in the document needs a flag here, a signal below and an entry
    // in emitAll().
    const bool recipients = changes.recipients.has_value();
    const bool entries = changes.vaultEntries.has_value();
    const bool vaults = changes.vaults.has_value();
    const bool businessVaults = changes.businessVaults.has_value();
    const bool roles = changes.accessRoles.has_value();
    const bool events = changes.accessRoleEvents.has_value();
    const bool invitations = changes.recipientInvitations.has_value();
    const bool notifications = changes.ownerNotifications.has_value();
    const bool reviewInvitations = changes.reviewInvitations.has_value();
    const bool comments = changes.reviewComments.has_value();
    const bool accessLog = changes.reviewAccessLog.has_value();
    const bool delivery = changes.pelloryDelivery.has_value();
    // Clearing the viewer is a change too, although no id is given then.
    const bool viewer = changes.clearViewer || changes.activeBeneficiaryViewerId.has_value();
    m_state = m_state.copyWith(std::move(changes));
    // The first record of a new document names the owner it is written for.
    if (!m_state.owner && !m_earlier)
        m_state.owner = m_deviceOwner;
    Q_EMIT changed();
    if (recipients)
        Q_EMIT recipientsChanged();
    if (entries)
        Q_EMIT vaultEntriesChanged();
    if (vaults)
        Q_EMIT vaultsChanged();
    if (businessVaults)
        Q_EMIT businessVaultsChanged();
    if (roles)
        Q_EMIT accessRolesChanged();
    if (events)
        Q_EMIT accessRoleEventsChanged();
    if (invitations)
        Q_EMIT recipientInvitationsChanged();
    if (notifications)
        Q_EMIT ownerNotificationsChanged();
    if (reviewInvitations)
        Q_EMIT reviewInvitationsChanged();
    if (comments)
        Q_EMIT reviewCommentsChanged();
    if (accessLog)
        Q_EMIT reviewAccessLogChanged();
    if (delivery)
        Q_EMIT pelloryDeliveryChanged();
    if (viewer)
        Q_EMIT activeBeneficiaryViewerChanged();
    persist();
}

// Cheap to call repeatedly: while a loop is running, this only marks that another round is needed.
// Ten changes during one slow write thus lead to one further round, not ten.
void DemoSurfaceController::persist()
{
    m_writePending = true;
    if (!m_writing)
        runInBackground(writeLoop(), this, {area, {}});
}

QCoro::Task<void> DemoSurfaceController::writeLoop()
{
    // Each round seals and writes the state as it is when the round starts;
    // changes made meanwhile go in the next round, so the file ends with the
    // last state and rounds never overtake each other.
    QPointer<DemoSurfaceController> self(this);
    // Local copies, since the rest of a round runs after waits during which the controller may be
    // destroyed. The store itself must outlive the loop.
    PreferenceStore& store = m_store;
    const std::shared_ptr<ValueSealer> sealer = m_sealer;
    m_writing = true;
    while (self && self->m_writePending) {
        // Cleared before the state is read. A change arriving during the waits sets it again and
        // gets its own round; clearing it after the write would lose that change.
        self->m_writePending = false;
        // The owner this round's text belongs to. load() may replace m_deviceOwner while the text
        // is being sealed, so the later check needs the value from the start.
        const std::optional<QString> owner = self->m_deviceOwner;
        QList<std::pair<QString, QString>> texts;
        if (self->m_unreadableText) {
            // Never over an earlier copy, also within one millisecond.
            const QString base =
                customerSurfaceKey + QStringLiteral(".unreadable.") + QString::number(self->m_clock.nowMs());
            // If the name for this millisecond is taken, "-2" is tried, then "-3" and so on until
            // a free key is found.
            QString key = base;
            for (int n = 2; store.contains(key); ++n)
                key = base + QLatin1Char('-') + QString::number(n);
            texts.append({key, *self->m_unreadableText});
            self->m_unreadableText.reset();
            qWarning().noquote()
                << QStringLiteral("[%1] unreadable document kept aside: %2").arg(area, self->m_unreadableReason);
        }
        // Turned into text here, before any wait, so the round writes one consistent state. It
        // shares a setValues() call with the text kept aside, if there is one.
        texts.append({customerSurfaceKey, QString::fromStdString(self->m_state.toDocument())});
        QString error;
        try {
            QList<std::pair<QString, PreferenceStore::Value>> values;
            for (const auto& [key, text] : texts)
                values.append({key, co_await sealValue(sealer, key, text)});
            // Written only while the device's vault is the one it was read for:
            // never over the next owner's document.
            if (deviceOwnerTag(store) != owner)
                throw PreferenceWriteException(
                    QStringLiteral("the device's vault changed; the previous owner's document is not written"));
            // The owner check stands directly before this line because sealing may have taken
            // time. Checking before the sealing would miss a vault change that happened in
            // between.
            co_await store.setValues(std::move(values));
        } catch (const std::exception& e) {
            // A failure ends the round, not the loop. No retry is scheduled, but the next
            // persist() writes the full state again, not just the latest change.
            error = exceptionText(e);
        }
        if (!error.isEmpty()) {
            qWarning().noquote() << QStringLiteral("[%1] %2").arg(area, error);
            if (self)
                Q_EMIT self->writeFailed(error);
        }
    }
    if (self) {
        // Has to be false before the signal goes out: flush() looks at it on waking, and a slot
        // that makes a change needs persist() to start a new loop.
        self->m_writing = false;
        Q_EMIT self->writesLanded();
    }
}

// Waits for the controller's own writes first and then for the store's. The other way round, the
// store could finish before the last state had been handed to it.
QCoro::Task<void> DemoSurfaceController::flush()
{
    QPointer<DemoSurfaceController> self(this);
    PreferenceStore& store = m_store;
    // A loop rather than a single wait, because another change may have started a new write by the
    // time this resumes.
    while (self && self->m_writing)
        co_await qCoro(self.data(), &DemoSurfaceController::writesLanded);
    co_await store.flush();
}

// ---- queries

std::optional<DemoRecord<DemoVault>> DemoSurfaceController::getVault(const QString& vaultType) const
{
    // Types are expected to be unique, which upsertVault() keeps up by updating a vault whose type
    // already exists. With duplicates the first one stored wins.
    for (const auto& vault : m_state.vaults)
        if (vault->vaultType == vaultType)
            return vault;
    return std::nullopt;
}

// Sorts a copy by the updatedAt text, greatest first; the stored order does not change. The sort
// is stable, so entries with equal times, such as one batch from addVaultEntries(), keep the order
// in which they were given.
DemoList<DemoVaultEntry> DemoSurfaceController::getVaultEntries() const
{
    DemoList<DemoVaultEntry> out = m_state.vaultEntries;
    std::stable_sort(out.begin(), out.end(),
                     [](const auto& a, const auto& b) { return QString::compare(a->updatedAt, b->updatedAt) > 0; });
    return out;
}

// Filters the sorted list, so the result has the order of getVaultEntries().
DemoList<DemoVaultEntry> DemoSurfaceController::getEntriesAssignedTo(const QString& recipientId) const
{
    DemoList<DemoVaultEntry> out;
    for (const auto& entry : getVaultEntries())
        if (entry->assignedRecipientIds.contains(recipientId))
            out.append(entry);
    return out;
}

// Lists business recipients only. Recipients of another scope remain in the document, and nameOf()
// still finds them.
DemoList<DemoRecipient> DemoSurfaceController::getRecipients() const
{
    DemoList<DemoRecipient> out;
    for (const auto& recipient : m_state.recipients)
        if (recipient->scope == QLatin1String("business"))
            out.append(recipient);
    return out;
}

// ---- changes

DemoVault DemoSurfaceController::upsertVault(const VaultSettings& settings)
{
    // The vault is looked up by its type, not by an id: a type not seen yet creates a vault, a
    // known one updates the existing record, which keeps its id.
    const QString name = settings.name.trimmed();
    const QString displayTrimmed = settings.displayName.trimmed();
    // A display name of blanks only counts as none. For an existing vault it is then passed along
    // with clearDisplayName, which tells "remove the name" apart from "not given".
    const std::optional<QString> displayName =
        displayTrimmed.isEmpty() ? std::nullopt : std::optional<QString>(displayTrimmed);
    const std::optional<DemoRecord<DemoVault>> found = getVault(settings.vaultType);
    if (!found) {
        DemoVault vault;
        vault.id = uid();
        vault.ownerId = recordOwnerId(demoVaultOwnerId);
        vault.vaultType = settings.vaultType;
        vault.name = name;
        vault.displayName = displayName;
        vault.timezone = settings.timezone;
        vault.createdAt = nowIso();
        DemoList<DemoVault> vaults = m_state.vaults;
        vaults.append(vault);
        set({.vaults = std::move(vaults)});
        return vault;
    }
    const DemoVault updated = (*found)->copyWith(
        {.name = name, .displayName = displayName, .timezone = settings.timezone, .clearDisplayName = !displayName});
    const QString id = updated.id;
    set({.vaults = replaceWhere(
             m_state.vaults, [&](const DemoVault& v) { return v.id == id; }, [&](const DemoVault&) { return updated; })});
    return updated;
}

void DemoSurfaceController::setVaultArchived(const QString& id)
{
    // Read once, outside the lambda, so that every matching record would get the same time.
    const QString now = nowIso();
    set({.vaults = replaceWhere(
             m_state.vaults, [&](const DemoVault& v) { return v.id == id; },
             [&](const DemoVault& v) { return v.copyWith({.archivedAt = now}); })});
}

// Removes the vault record alone; entries that carry its type stay in the document.
void DemoSurfaceController::deleteVault(const QString& id)
{
    set({.vaults = removeWhere(m_state.vaults, [&](const DemoVault& v) { return v.id == id; })});
}

// Stores a batch with new ids and one common time, in front of the existing entries and in the
// order given. The returned list has the same order, so a caller can pair each result with its
// input by position.
QList<DemoVaultEntry> DemoSurfaceController::addVaultEntries(const QList<DemoVaultEntry>& entries)
{
    const QString now = nowIso();
    QList<DemoVaultEntry> added;
    added.reserve(entries.size());
    for (const DemoVaultEntry& given : entries) {
        // Built field by field rather than copied: the id and times of the given entry are
        // ignored, and a field added to DemoVaultEntry later has to be added here too or it keeps
        // its default.
        DemoVaultEntry entry;
        entry.id = uid();
        entry.ownerId = given.ownerId;
        entry.vaultType = given.vaultType;
        entry.businessVaultId = given.businessVaultId;
        entry.sectionId = given.sectionId;
        entry.title = given.title;
        entry.data = given.data;
        entry.assignedRecipientIds = given.assignedRecipientIds;
        entry.createdAt = now;
        entry.updatedAt = now;
        added.append(entry);
    }
    DemoList<DemoVaultEntry> list;
    list.reserve(added.size() + m_state.vaultEntries.size());
    for (const DemoVaultEntry& entry : added)
        list.append(entry);
    list.append(m_state.vaultEntries);
    set({.vaultEntries = std::move(list)});
    return added;
}

DemoRecipient DemoSurfaceController::addRecipient(const DemoRecipient& recipient)
{
    // An id or creation time set by the caller is overwritten; the remaining fields are taken over
    // unchanged.
    DemoRecipient stored = recipient;
    stored.id = uid();
    stored.createdAt = nowIso();
    DemoList<DemoRecipient> list = m_state.recipients;
    list.append(stored);
    set({.recipients = std::move(list)});
    return stored;
}

void DemoSurfaceController::updateRecipient(const QString& id, const QString& name,
                                            const DemoRecipient::Changes& changes)
{
    set({.recipients = replaceWhere(
             m_state.recipients, [&](const DemoRecipient& r) { return r.id == id; },
             [&](const DemoRecipient& r) { return r.copyWith(name, changes); })});
}

// Touches only the recipients list. Invitations and entries that refer to the id are kept, and
// nameOf() answers with the bare id from then on.
void DemoSurfaceController::removeRecipient(const QString& id)
{
    set({.recipients = removeWhere(m_state.recipients, [&](const DemoRecipient& r) { return r.id == id; })});
}

DemoRecipientInvitation DemoSurfaceController::addRecipientInvitation(const DemoRecipientInvitation& invitation)
{
    const QString now = nowIso();
    DemoRecipientInvitation stored = invitation;
    stored.id = uid();
    stored.createdAt = now;
    stored.lastActionAt = now;
    // At most one invitation per recipient: adding a new one first drops those with the same
    // recipientId, and the new one goes to the end.
    DemoList<DemoRecipientInvitation> list = removeWhere(
        m_state.recipientInvitations,
        [&](const DemoRecipientInvitation& i) { return i.recipientId == stored.recipientId; });
    list.append(stored);
    set({.recipientInvitations = std::move(list)});
    return stored;
}

void DemoSurfaceController::updateRecipientInvitation(const QString& id, const std::optional<QString>& message,
                                                      const std::optional<QString>& sentAt,
                                                      const std::optional<QString>& expiresAt)
{
    const QString now = nowIso();
    set({.recipientInvitations = replaceWhere(
             m_state.recipientInvitations, [&](const DemoRecipientInvitation& i) { return i.id == id; },
             [&](const DemoRecipientInvitation& i) {
                 // The given message and times travel as optionals, while "sent" and the current
                 // time are applied on each call.
                 return i.copyWith(QStringLiteral("sent"), now, std::nullopt, {.message = message, .sentAt = sentAt, .expiresAt = expiresAt});
             })});
}

QString DemoSurfaceController::nameOf(const QString& recipientId) const
{
    for (const auto& recipient : m_state.recipients)
        if (recipient->id == recipientId)
            return recipient->name;
    // An unknown recipient still yields a text to show, namely the id.
    return recipientId;
}

// Only computes the new list. The caller passes it to set(), which lets it go in together with
// other changes.
DemoList<DemoOwnerNotification> DemoSurfaceController::withNotification(DemoOwnerNotification notification) const
{
    return withFront(m_state.ownerNotifications, std::move(notification), ownerNotificationsKept);
}

void DemoSurfaceController::simulateRecipientRegistration(const QString& recipientId)
{
    // One time for the invitation and the notification, so both tell of the same moment.
    const QString now = nowIso();
    const QString name = nameOf(recipientId);
    DemoList<DemoRecipientInvitation> invitations = replaceWhere(
        m_state.recipientInvitations, [&](const DemoRecipientInvitation& i) { return i.recipientId == recipientId; },
        [&](const DemoRecipientInvitation& i) { return i.copyWith(QStringLiteral("registered"), now, now); });
    DemoOwnerNotification notification;
    notification.id = uid();
    notification.type = QStringLiteral("beneficiary_registered");
    notification.recipientId = recipientId;
    notification.recipientName = name;
    notification.createdAt = now;
    set({.recipientInvitations = std::move(invitations),
         .ownerNotifications = withNotification(std::move(notification)),
         .activeBeneficiaryViewerId = recipientId});
    // set() has already run here. If the controller is read-only, the session must not move to the
    // beneficiary side for a registration that was not recorded.
    if (isReadOnly())
        return;
    runInBackground(m_sessionSide.set(SessionSide::Beneficiary), this, {QStringLiteral("session-side"), {}});
}

void DemoSurfaceController::simulateBeneficiaryContactUpdate(const QString& recipientId,
                                                             const QStringList& changedFields)
{
    if (changedFields.isEmpty())
        return;
    DemoOwnerNotification notification;
    notification.createdAt = nowIso();
    notification.recipientName = nameOf(recipientId);
    notification.id = uid();
    notification.type = QStringLiteral("beneficiary_updated_contact");
    notification.recipientId = recipientId;
    // Stored as one text: the fields "email" and "phone" become "email, phone".
    notification.changedFields = changedFields.join(QStringLiteral(", "));
    set({.ownerNotifications = withNotification(std::move(notification))});
}

void DemoSurfaceController::markOwnerNotificationsRead(const std::optional<QStringList>& ids)
{
    // No list and an empty list both mean all notifications, so a caller with nothing selected
    // must not call this expecting no effect.
    const bool all = !ids || ids->isEmpty();
    const QSet<QString> chosen = all ? QSet<QString>() : QSet<QString>(ids->begin(), ids->end());
    set({.ownerNotifications = replaceWhere(
             m_state.ownerNotifications, [&](const DemoOwnerNotification& n) { return all || chosen.contains(n.id); },
             [](const DemoOwnerNotification& n) { return n.copyWith(); })});
}

// Takes no id and can only clear the viewer; one is set through simulateRecipientRegistration().
void DemoSurfaceController::setActiveBeneficiaryViewer() { set({.clearViewer = true}); }

void DemoSurfaceController::setDemoMode(bool) {}

// ---- business vaults

void DemoSurfaceController::archiveBusinessVault(const QString& id, const std::optional<QString>& reason)
{
    set({.businessVaults = replaceWhere(
             m_state.businessVaults, [&](const DemoBusinessVault& v) { return v.id == id; },
             [&](const DemoBusinessVault& v) {
                 // Archiving without a reason also clears one left from an earlier time, so an old
                 // reason does not appear to belong to the new archiving.
                 return v.copyWith({.archived = true, .archiveReason = reason, .clearArchiveReason = !reason});
             })});
}

void DemoSurfaceController::unarchiveBusinessVault(const QString& id)
{
    set({.businessVaults = replaceWhere(
             m_state.businessVaults, [&](const DemoBusinessVault& v) { return v.id == id; },
             [](const DemoBusinessVault& v) { return v.copyWith({.archived = false, .clearArchiveReason = true}); })});
}

void DemoSurfaceController::renameBusinessVault(const QString& id, const QString& name)
{
    const QString trimmed = name.trimmed();
    // A blank name turns into nullopt, so no empty text is passed on as the new name.
    // addBusinessVault() treats blank input in a similar way and creates nothing.
    const std::optional<QString> newName = trimmed.isEmpty() ? std::nullopt : std::optional<QString>(trimmed);
    set({.businessVaults = replaceWhere(
             m_state.businessVaults, [&](const DemoBusinessVault& v) { return v.id == id; },
             [&](const DemoBusinessVault& v) { return v.copyWith({.businessName = newName}); })});
}

// Puts the listed vaults first, in the given order, and the others after them in their stored
// order. With A, B, C, D stored and the ids C, X, A, C given, the result is C with index 0, A with
// 2, B with 4 and D with 5. Gaps do no harm, as only the order of the indexes counts.
void DemoSurfaceController::reorderBusinessVaults(const QStringList& orderedIds)
{
    // Maps each id to its first position in the stored list, which saves a search through the list
    // for every given id.
    QHash<QString, qsizetype> stored;
    for (qsizetype i = 0; i < m_state.businessVaults.size(); ++i)
        if (!stored.contains(m_state.businessVaults[i]->id))
            stored.insert(m_state.businessVaults[i]->id, i);
    DemoList<DemoBusinessVault> vaults;
    vaults.reserve(m_state.businessVaults.size());
    QSet<QString> placed;
    for (qsizetype i = 0; i < orderedIds.size(); ++i) {
        const QString& id = orderedIds[i];
        const auto found = stored.constFind(id);
        // A repeated id counts at its first position only: the document never
        // holds one vault twice.
        if (found == stored.constEnd() || placed.contains(id))
            continue;
        placed.insert(id);
        const DemoRecord<DemoBusinessVault>& vault = m_state.businessVaults[*found];
        vaults.append(vault.replaced(vault->copyWith({.orderIndex = i})));
    }
    const QSet<QString> listed(orderedIds.begin(), orderedIds.end());
    // Starts at the length of the given list, which is above any index handed out in the loop,
    // even when ids were skipped there.
    std::int64_t next = orderedIds.size();
    for (const auto& vault : m_state.businessVaults)
        if (!listed.contains(vault->id))
            vaults.append(vault.replaced(vault->copyWith({.orderIndex = next++})));
    set({.businessVaults = std::move(vaults)});
}

std::optional<DemoBusinessVault> DemoSurfaceController::addBusinessVault(const QString& name)
{
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    // Empty until the first vault has been seen, so the maximum does not start from an assumed 0.
    // Indexes 0, 4 and 2 give the new vault 5; a lone index of -3 gives -2; no vaults at all give
    // 0.
    std::optional<std::int64_t> highest;
    for (const auto& vault : m_state.businessVaults)
        highest = std::max(highest.value_or(vault->orderIndex), vault->orderIndex);
    DemoBusinessVault vault;
    vault.id = uid();
    vault.userId = recordOwnerId(demoVaultOwnerId);
    vault.businessName = trimmed;
    vault.createdAt = nowIso();
    vault.orderIndex = highest ? *highest + 1 : 0;
    DemoList<DemoBusinessVault> list = m_state.businessVaults;
    list.append(vault);
    set({.businessVaults = std::move(list)});
    return vault;
}

// ---- access roles and events

DemoAccessRole DemoSurfaceController::addAccessRole(const AccessRoleGrant& grant)
{
    // The grant supplies what is allowed and to whom; id, owner and time are set here. The role
    // goes to the front of a list without a limit.
    DemoAccessRole role;
    role.id = uid();
    role.ownerId = recordOwnerId();
    role.recipientId = grant.recipientId;
    role.roleType = grant.roleType;
    role.sectionScope = grant.sectionScope;
    role.permissionLevel = grant.permissionLevel;
    role.permissionTemplate = grant.permissionTemplate;
    role.notes = grant.notes;
    role.status = grant.status;
    role.createdAt = nowIso();
    set({.accessRoles = withFront(m_state.accessRoles, role)});
    return role;
}

// The status text is stored as given, without a check against known values.
void DemoSurfaceController::updateAccessRoleStatus(const QString& id, const QString& status)
{
    set({.accessRoles = replaceWhere(
             m_state.accessRoles, [&](const DemoAccessRole& r) { return r.id == id; },
             [&](const DemoAccessRole& r) { return r.copyWith(status); })});
}

void DemoSurfaceController::logAccessEvent(const QString& accessRoleId, const QString& eventType,
                                           const FreeJson& details)
{
    // Kept without a limit in the document, newest in front; the cut to 100 happens when the
    // events are read.
    DemoAccessEvent event;
    event.id = uid();
    event.ownerId = recordOwnerId();
    event.accessRoleId = accessRoleId;
    event.eventType = eventType;
    event.details = details;
    event.createdAt = nowIso();
    set({.accessRoleEvents = withFront(m_state.accessRoleEvents, std::move(event))});
}

namespace {

// Takes the list by value and sorts that copy by the createdAt text, greatest first. Being stable,
// it leaves records with equal times in stored order, where the later added one stands in front.
template <typename R>
DemoList<R> latestCreatedFirst(DemoList<R> list)
{
    std::stable_sort(list.begin(), list.end(),
                     [](const auto& a, const auto& b) { return QString::compare(a->createdAt, b->createdAt) > 0; });
    return list;
}

} // namespace

DemoList<DemoAccessRole> DemoSurfaceController::getAccessRoles() const
{
    return latestCreatedFirst(m_state.accessRoles);
}

DemoList<DemoAccessEvent> DemoSurfaceController::getAccessRoleEvents() const
{
    // Sorted before it is cut, so the 100 that remain are chosen by creation time and not by their
    // position in the document.
    return latestCreatedFirst(m_state.accessRoleEvents).mid(0, accessEventsListed);
}

// ---- business delivery

void DemoSurfaceController::setPelloryDelivery(const std::optional<FreeJson>& matrix,
                                               const std::optional<FreeJson>& settings)
{
    set({.pelloryDelivery =
             m_state.pelloryDelivery.replaced(m_state.pelloryDelivery->copyWith({.matrix = matrix, .settings = settings}))});
}

// ---- review records

DemoReviewInvitation DemoSurfaceController::addReviewInvitation(const DemoReviewInvitation& invitation)
{
    set({.reviewInvitations = withFront(m_state.reviewInvitations, invitation)});
    // Stored exactly as given: unlike addRecipient(), this assigns no id and no time, so the
    // caller has to fill them in beforehand.
    return invitation;
}

// The first match wins, which is the latest added, as new invitations go to the front. The status
// plays no part in the search, so a caller that depends on it has to read it from the record.
std::optional<DemoRecord<DemoReviewInvitation>> DemoSurfaceController::getReviewInvitationByToken(
    const QString& token) const
{
    for (const auto& invitation : m_state.reviewInvitations)
        if (invitation->token == token)
            return invitation;
    return std::nullopt;
}

void DemoSurfaceController::updateReviewInvitation(const QString& id, const std::optional<QString>& lastActiveAt,
                                                   const std::optional<QString>& acceptedAt,
                                                   const std::optional<QString>& status)
{
    set({.reviewInvitations = replaceWhere(
             m_state.reviewInvitations, [&](const DemoReviewInvitation& i) { return i.id == id; },
             [&](const DemoReviewInvitation& i) {
                 return i.copyWith(status, {.acceptedAt = acceptedAt, .lastActiveAt = lastActiveAt});
             })});
}

// The invitation stays in the list with the status "revoked", so its token can still be looked up
// and log lines that name its id still have a record to refer to.
void DemoSurfaceController::revokeReviewInvitation(const QString& id)
{
    set({.reviewInvitations = replaceWhere(
             m_state.reviewInvitations, [&](const DemoReviewInvitation& i) { return i.id == id; },
             [](const DemoReviewInvitation& i) { return i.copyWith(QStringLiteral("revoked")); })});
}

// Like addReviewInvitation(), relies on the caller for the id and the time.
DemoReviewComment DemoSurfaceController::addReviewComment(const DemoReviewComment& comment)
{
    set({.reviewComments = withFront(m_state.reviewComments, comment)});
    return comment;
}

void DemoSurfaceController::updateReviewCommentStatus(const QString& id, const QString& status)
{
    const QString now = nowIso();
    set({.reviewComments = replaceWhere(
             m_state.reviewComments, [&](const DemoReviewComment& c) { return c.id == id; },
             [&](const DemoReviewComment& c) { return c.copyWith(status, now); })});
}

void DemoSurfaceController::deleteReviewComment(const QString& id)
{
    set({.reviewComments = removeWhere(m_state.reviewComments, [&](const DemoReviewComment& c) {
             // Replies go together with the comment they answer, in one pass and one write, so no
             // reply is left pointing at the deleted comment.
             return c.id == id || c.parentId == id;
         })});
}

void DemoSurfaceController::logReviewAccess(const QString& action, const QString& invitationId,
                                            const std::optional<QString>& reviewerName,
                                            const std::optional<QString>& entryId)
{
    // Goes to the front of a log limited to 200 lines: the 201st line pushes the oldest out of the
    // stored document.
    DemoReviewAccessLog line;
    line.id = uid();
    line.invitationId = invitationId;
    line.reviewerName = reviewerName;
    line.action = action;
    line.entryId = entryId;
    line.createdAt = nowIso();
    set({.reviewAccessLog = withFront(m_state.reviewAccessLog, std::move(line), reviewAccessLogKept)});
}

} // namespace tav
