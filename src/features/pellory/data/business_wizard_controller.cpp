/*
 * Holds the draft of one business wizard and mirrors its changes, sealed, into the preference
 * store. A stored value passes through read() to take(), and m_readNumber lets only the latest
 * read count. Changes pass through setCategoryItems() to requestMirror(); a single writeLoop()
 * writes the newest text, while m_requested and m_covered count how far it has come. persistStep()
 * saves to the business vault store first and then waits for the mirror. Changes are refused until
 * the draft is open and while the stored one is another owner's. The controller may be destroyed
 * during a wait, so coroutines test a QPointer before they touch members again.
 */
#include "features/pellory/data/business_wizard_controller.h"

#include "core/background.h"
#include "core/clock.h"
#include "core/tav_exception.h"
#include "features/pellory/data/business_vault_store.h"
#include "features/pellory/wizard_catalogue.h"
#include "features/pellory/wizard_rules.h"
#include "platform/preference_store.h"
#include "session/device_owner.h"

#include <QCoroFuture>
#include <QCoroSignal>
#include <QPointer>
#include <QtDebug>

#include <stdexcept>

namespace tav {

namespace {

const QString area = QStringLiteral("pellory");

// The item without its recipient answer.
WizardItem withoutRecipients(const WizardItem& item)
{
    // The draft keeps its recipients; only this copy, which persistStep() hands to the store, goes
    // without them.
    WizardItem out;
    for (const auto& [field, value] : item)
        if (field != kRecipientFieldKey)
            out.set(field, value);
    return out;
}

} // namespace

BusinessWizardState BusinessWizardState::copyWith(Changes changes) const
{
    BusinessWizardState next = *this;
    if (changes.draft)
        next.draft = std::move(*changes.draft);
    if (changes.busy)
        next.busy = *changes.busy;
    // This change is an optional within an optional: leaving it out keeps the title, while passing
    // an empty one clears it.
    if (changes.errorCategoryTitle)
        next.errorCategoryTitle = std::move(*changes.errorCategoryTitle);
    if (changes.savedTick)
        next.savedTick = *changes.savedTick;
    return next;
}

const QList<WizardItem>& BusinessWizardState::itemsFor(int step, const QString& categoryKey) const
{
    // The answer is a reference, so an absent step or category needs a list that outlives the
    // call. A reference into the draft holds only until the draft changes, which is why callers
    // that edit take a copy first.
    static const QList<WizardItem> none;
    if (const WizardStepDraft* categories = draft.find(step))
        if (const QList<WizardItem>* items = categories->find(categoryKey))
            return *items;
    return none;
}

BusinessWizardController::BusinessWizardController(PreferenceStore& preferences, std::shared_ptr<ValueSealer> sealer,
                                                   BusinessVaultStore& store, const QString& wizardSlug, Clock& clock,
                                                   QObject* parent)
    : QObject(parent), m_preferences(preferences), m_sealer(std::move(sealer)), m_store(store), m_clock(clock),
      m_slug(wizardSlug), m_deviceOwner(deviceOwnerTag(preferences))
{
    const QString key = wizardDraftKey(m_slug);
    // Connected before the first read starts, so a value that changes while that read waits is
    // followed and not missed.
    connect(&m_preferences, &PreferenceStore::changed, this, [this, key](const QString& changedKey) {
        if (changedKey == key) {
            follow();
        } else if (changedKey == deviceVaultSigningKeyPref && deviceOwnerTag(m_preferences) != m_deviceOwner) {
            // Another owner's vault is the device's now: their draft is read.
            m_deviceOwner = deviceOwnerTag(m_preferences);
            // Forgotten so that follow() reads the stored value even when it is the text this
            // controller wrote last; it has to be judged against the new owner.
            m_ownStored.clear();
            follow();
        }
    });
    runInBackground(build(m_preferences.getString(key)), this, {area, {}});
}

BusinessWizardController::~BusinessWizardController() = default;

const WizardConfig& BusinessWizardController::config()
{
    // Looked up at first use and then kept, so an unknown slug throws here and not in the
    // constructor.
    if (!m_config) {
        m_config = pelloryWizard(m_slug);
        if (!m_config)
            throw std::invalid_argument("no business wizard has the slug " + m_slug.toStdString());
    }
    return *m_config;
}

void BusinessWizardController::setMirrorWrite(MirrorWrite outcome)
{
    if (outcome == m_mirrorWrite)
        return;
    m_mirrorWrite = outcome;
    Q_EMIT mirrorWriteChanged();
}

void BusinessWizardController::publish(BusinessWizardState next)
{
    // An equal state is dropped without a signal. Code that sets m_state directly has to emit
    // changed() itself, as flushDraftMirror() does.
    if (next == m_state)
        return;
    m_state = std::move(next);
    Q_EMIT changed();
}

// ---- reading

QCoro::Task<void> BusinessWizardController::build(std::optional<QString> stored)
{
    QPointer<BusinessWizardController> self(this);
    // Taken before the first wait, so that nothing has to be read through this afterwards without
    // testing self.
    BusinessVaultStore& store = m_store;
    const QString slug = m_slug;
    if (stored)
        co_await read(*stored, ++m_readNumber);
    if (!self)
        co_return;
    // Set before the signal, so a listener can make a change at once and whenOpen() no longer
    // waits for a signal that has already gone out.
    m_open = true;
    Q_EMIT opened();
    // What the store keeps only fills a draft that is still empty.
    const WizardDraft saved = co_await store.load(slug);
    // The draft is tested after the wait, so an edit made while the store was loading stays. The
    // filled draft is only published; it reaches the preferences with the next change or step
    // save.
    if (self && !saved.isEmpty() && self->m_state.draft.isEmpty())
        self->publish(self->m_state.copyWith({.draft = saved}));
}

void BusinessWizardController::follow()
{
    const std::optional<QString> stored = m_preferences.getString(wizardDraftKey(m_slug));
    if (stored && *stored == m_ownStored)
        return; // this controller's own write
    if (!stored) {
        // The key was removed. A read still under way now carries an old number and cannot bring
        // the former draft back.
        ++m_readNumber;
        m_mirrorText.reset();
        m_aside.reset();
        m_foreign = false;
        publish(m_state.copyWith({.draft = WizardDraft()}));
        return;
    }
    runInBackground(read(*stored, ++m_readNumber), this, {area, {}});
}

// Reads may finish out of order: if 4 ends after 5 was started, m_readNumber is 5 and the result
// of 4 is dropped.
QCoro::Task<void> BusinessWizardController::read(QString stored, quint64 readNumber)
{
    QPointer<BusinessWizardController> self(this);
    const SealedValueRead opened = co_await openSealedValue(m_sealer, wizardDraftKey(m_slug), stored);
    // A later value arrived meanwhile: that one is read instead.
    if (self && self->m_readNumber == readNumber)
        self->take(opened, stored);
}

void BusinessWizardController::take(const SealedValueRead& read, const QString& stored)
{
    // These three describe the value being replaced, so they are reset before the new one is
    // judged.
    m_aside.reset();
    m_mirrorText.reset();
    m_foreign = false;
    WizardDraft draft;
    bool rewrite = read.form == SealedValueRead::Form::clear;
    if (read.form == SealedValueRead::Form::unreadable) {
        // There is no plaintext, and m_mirrorText stays empty, so nothing is written over this
        // value until a change brings a new text. The write loop then keeps this copy first.
        m_aside = Aside{stored, std::nullopt, read.reason};
    } else if (read.isReadable()) {
        const OwnedText owned = splitOwner(read.text);
        const Ownership ownership = ownershipOf(owned.owner, m_deviceOwner);
        if (ownership == Ownership::foreign) {
            // Another owner's draft: not shown, and never written over.
            m_foreign = true;
            qWarning().noquote() << QStringLiteral("[%1] the stored %2 draft names another owner; not shown")
                                        .arg(area, m_slug);
            // Leaves before m_mirrorText is set, so no rewrite can be requested for this value.
            publish(m_state.copyWith({.draft = WizardDraft()}));
            return;
        }
        // The text as stored, also when it holds no draft: the export takes
        // any JSON.
        m_mirrorText = owned.text;
        if (std::optional<WizardDraft> readable = readWizardDraft(owned.text)) {
            draft = std::move(*readable);
            // An earlier build's draft, naming no owner, is the device
            // owner's: stored again naming them.
            rewrite = rewrite || (ownership == Ownership::earlier && m_deviceOwner);
        } else
            m_aside = Aside{stored, read.text, QStringLiteral("the stored draft is not a JSON object")};
    }
    publish(m_state.copyWith({.draft = std::move(draft)}));
    // An earlier build's text in the clear is stored again, sealed, as it is.
    if (rewrite && m_mirrorText)
        requestMirror();
}

// ---- changing

bool BusinessWizardController::refuseWhileOpening() const
{
    // Asked apart from m_open, because a later read can find another owner's draft long after
    // opening.
    if (m_foreign) {
        qWarning().noquote() << QStringLiteral("[%1] the stored %2 draft is another owner's; the change is not made")
                                    .arg(area, m_slug);
        return true;
    }
    if (m_open)
        return false;
    qWarning().noquote() << QStringLiteral("[%1] the %2 draft is still being opened; the change is not made")
                                .arg(area, m_slug);
    return true;
}

void BusinessWizardController::setCategoryItems(int step, const QString& categoryKey, const QList<WizardItem>& items)
{
    if (refuseWhileOpening())
        return;
    // Maps and lists are values: the copy shares nothing the next change or
    // the caller could alter.
    WizardDraft draft = m_state.draft;
    WizardStepDraft categories;
    // The step's other categories are carried over; only the list under this key is replaced.
    if (const WizardStepDraft* existing = draft.find(step))
        categories = *existing;
    categories.set(categoryKey, items);
    draft.set(step, std::move(categories));
    // Set without publish(), because flushDraftMirror() emits changed() once for the draft and the
    // tick together.
    m_state = m_state.copyWith({.draft = std::move(draft), .errorCategoryTitle = std::optional<QString>()});
    flushDraftMirror();
}

void BusinessWizardController::upsertItem(int step, const QString& categoryKey, const WizardItem& item,
                                          std::optional<int> editIndex)
{
    QList<WizardItem> items = m_state.itemsFor(step, categoryKey);
    // An index outside the list appends: with three items, 2 replaces the last one, while 3, -1 or
    // no index adds a fourth.
    if (editIndex && *editIndex >= 0 && *editIndex < items.size())
        items[*editIndex] = item;
    else
        items.append(item);
    setCategoryItems(step, categoryKey, items);
}

void BusinessWizardController::deleteItem(int step, const QString& categoryKey, int index)
{
    QList<WizardItem> items = m_state.itemsFor(step, categoryKey);
    if (index < 0 || index >= items.size())
        return;
    items.removeAt(index);
    setCategoryItems(step, categoryKey, items);
}

void BusinessWizardController::flushDraftMirror()
{
    // Encoded before the request, because the write loop may pick the text up as soon as it
    // starts.
    m_mirrorText = encodeWizardDraft(m_state.draft);
    requestMirror();
    // The tick counts changes handed to the mirror, not writes that landed; mirrorWrite tells the
    // outcome.
    m_state.savedTick += 1;
    Q_EMIT changed();
}

// ---- the mirror

quint64 BusinessWizardController::requestMirror()
{
    // The number is what waitForMirror() waits for. If 5, 6 and 7 are requested during the round
    // that covers 4, the next round covers all three with the text of 7.
    ++m_requested;
    setMirrorWrite(MirrorWrite::writing);
    if (!m_writing)
        runInBackground(writeLoop(), this, {area, [this](const QString&) {
                                                // Every request so far ends here, failed.
                                                m_writing = false;
                                                m_covered = m_requested;
                                                m_coveredFailed = true;
                                                setMirrorWrite(MirrorWrite::failed);
                                                endRound();
                                            }});
    return m_requested;
}

QCoro::Task<void> BusinessWizardController::writeLoop()
{
    // Each round seals and writes the text of the latest change as it is
    // when the round starts; changes made meanwhile go in the next round, so
    // the file ends with the last draft and rounds never overtake each other.
    QPointer<BusinessWizardController> self(this);
    // Held apart from the controller, so a round already under way can finish sealing and writing
    // after it is destroyed.
    PreferenceStore& preferences = m_preferences;
    const std::shared_ptr<ValueSealer> sealer = m_sealer;
    const QString key = wizardDraftKey(m_slug);
    m_writing = true;
    while (self && self->m_covered < self->m_requested) {
        // Taken before any wait: a change made during the round raises m_requested above this
        // number and so brings another round.
        const quint64 covers = self->m_requested;
        const std::optional<QString> owner = self->m_deviceOwner;
        // The draft names the owner it is written for.
        std::optional<QString> text = self->m_mirrorText;
        if (text && owner)
            text = withOwner(*text, *owner);
        // The copy is kept before the first write over the text it holds.
        std::optional<Aside> aside;
        // Compared after the owner was added. Equal plaintext needs no copy, as the write keeps
        // the same content; an aside that could not be opened has no plaintext and so differs.
        if (text && self->m_aside && self->m_aside->plaintext != text) {
            aside = self->m_aside;
            self->m_aside.reset();
        }
        QString error;
        try {
            QList<std::pair<QString, PreferenceStore::Value>> values;
            if (aside) {
                // Never over an earlier copy, also within one millisecond.
                const QString base = key + QStringLiteral(".unreadable.") + QString::number(self->m_clock.nowMs());
                // If the name ending in 5000 is taken, 5000-2 is tried, then 5000-3, until one is
                // free.
                QString asideKey = base;
                for (int n = 2; preferences.contains(asideKey); ++n)
                    asideKey = base + QLatin1Char('-') + QString::number(n);
                QString asideText = aside->stored;
                // Text that was opened is sealed again under the copy's own key; text that could
                // not be opened is kept exactly as stored.
                if (aside->plaintext)
                    asideText = co_await sealValue(sealer, asideKey, *aside->plaintext);
                values.append({asideKey, asideText});
                qWarning().noquote()
                    << QStringLiteral("[%1] unreadable %2 draft kept aside as %3: %4").arg(area, key, asideKey, aside->reason);
            }
            if (text) {
                const QString sealed = co_await sealValue(sealer, key, *text);
                // Recorded before the write, so that follow() already knows the text when the
                // store reports the change.
                if (self)
                    self->m_ownStored = sealed;
                values.append({key, sealed});
            }
            // Only while the device's vault is the one the draft was read for:
            // never over the next owner's draft.
            if (deviceOwnerTag(preferences) != owner)
                throw std::runtime_error("the device's vault changed; the previous owner's draft is not written");
            // The copy and the draft that replaces its source go in one call. A round left without
            // a text passes an empty list.
            co_await preferences.setValues(std::move(values));
        } catch (const std::exception& e) {
            error = exceptionText(e);
        }
        if (!self)
            co_return;
        if (!error.isEmpty()) {
            qWarning().noquote() << QStringLiteral("[%1] the %2 draft was not written: %3").arg(area, m_slug, error);
            // Kept for the next round, which writes it with the draft.
            if (aside && !m_aside)
                m_aside = aside;
        }
        // A failed round counts as covered too: the loop does not retry by itself, and the next
        // request makes the new attempt.
        m_covered = covers;
        m_coveredFailed = !error.isEmpty();
        // With a newer request open the state stays at writing, and the next round reports the
        // outcome.
        if (m_covered == m_requested)
            setMirrorWrite(error.isEmpty() ? MirrorWrite::landed : MirrorWrite::failed);
        // Comes after the counters are set, because the waiters it wakes read them.
        endRound();
    }
    // No wait lies between the last loop test and this line, so a request either prolongs the loop
    // or finds m_writing false and starts a new one.
    if (self)
        self->m_writing = false;
}

QFuture<void> BusinessWizardController::nextRoundEnd()
{
    // Made on demand and shared by all who wait for the same round. Destroying it with the
    // controller finishes the future, so waiters wake and find self null.
    if (!m_roundEnd) {
        m_roundEnd = std::make_unique<QPromise<void>>();
        m_roundEnd->start();
    }
    return m_roundEnd->future();
}

void BusinessWizardController::endRound()
{
    // Taken first: a waiter woken later asks for the next round's end.
    if (const std::unique_ptr<QPromise<void>> ended = std::exchange(m_roundEnd, nullptr))
        ended->finish();
}

QCoro::Task<void> BusinessWizardController::waitForMirror(quint64 generation)
{
    QPointer<BusinessWizardController> self(this);
    // One round may not be enough: a wait for 7 that wakes after a round covering 5 waits again.
    while (self && self->m_covered < generation) {
        const QFuture<void> ended = self->nextRoundEnd();
        co_await ended;
    }
    if (!self)
        throw std::runtime_error("the wizard controller is gone");
    // This is the outcome of the latest round, which may have covered newer requests than the one
    // asked for.
    if (self->m_coveredFailed)
        throw std::runtime_error("the draft was not written");
}

QCoro::Task<void> BusinessWizardController::whenOpen()
{
    // opened() is emitted once, so its one queued wake-up finds the wait.
    if (!m_open)
        co_await qCoro(this, &BusinessWizardController::opened);
}

QCoro::Task<void> BusinessWizardController::flush()
{
    QPointer<BusinessWizardController> self(this);
    PreferenceStore& preferences = m_preferences;
    QCoro::Task<void> open = whenOpen();
    // Opening comes first, because take() can itself request a rewrite that has to be waited for.
    co_await std::move(open);
    while (self && self->m_writing) {
        const QFuture<void> ended = self->nextRoundEnd();
        co_await ended;
    }
    if (!self)
        co_return;
    co_await preferences.flush();
}

// ---- saving a step

QCoro::Task<bool> BusinessWizardController::persistStep(int step)
{
    QPointer<BusinessWizardController> self(this);
    const QString slug = m_slug;
    if (refuseWhileOpening())
        co_return false;
    const WizardConfig& wizard = config();
    const WizardStepDef* definition = nullptr;
    for (const WizardStepDef& candidate : wizard.steps)
        if (candidate.number == step)
            definition = &candidate;
    if (!definition)
        co_return false;
    const WizardStepDraft* entered = m_state.draft.find(step);
    // A step nobody has touched is checked as an empty one, so its required categories are found
    // missing.
    if (const WizardCategory* missing = firstMissingRequiredCategory(*definition, entered ? *entered : WizardStepDraft())) {
        publish(m_state.copyWith({.errorCategoryTitle = std::optional<QString>(missing->title)}));
        co_return false;
    }
    // Raised only after the checks that return early, so those returns leave no busy state behind.
    publish(m_state.copyWith({.busy = true, .errorCategoryTitle = std::optional<QString>()}));
    WizardStepDraft stepData;
    // Follows the definition, not the entries: an untouched category is stored as an empty list,
    // and an entered key the step does not define is left out.
    for (const WizardCategory& category : definition->categories) {
        QList<WizardItem> items;
        for (const WizardItem& item : m_state.itemsFor(step, category.key))
            items.append(withoutRecipients(item));
        stepData.set(category.key, std::move(items));
    }
    // Becomes true only when both the store and the mirror have the step. If just the mirror
    // fails, the answer is false although the store already holds the step.
    bool saved = false;
    try {
        QCoro::Task<void> stored = m_store.persistStep(std::move(stepData), step, m_slug, wizard.sectionKey);
        co_await std::move(stored);
        if (self) {
            // The draft as it is now, with the edits made while the store waited.
            m_mirrorText = encodeWizardDraft(m_state.draft);
            const quint64 generation = requestMirror();
            QCoro::Task<void> mirrored = waitForMirror(generation);
            co_await std::move(mirrored);
            saved = true;
        }
    } catch (const std::exception& e) {
        qWarning().noquote() << QStringLiteral("[%1] step %2 of %3 was not saved: %4")
                                    .arg(area, QString::number(step), slug, exceptionText(e));
    }
    // Reached after success and after a caught failure alike, so busy is lowered in both cases.
    if (self)
        self->publish(self->m_state.copyWith({.busy = false}));
    co_return saved;
}

} // namespace tav
