#pragma once

#include "features/pellory/data/business_wizard_draft.h"
#include "features/pellory/wizard_config.h"
#include "prefs/sealed_value.h"

#include <QCoroTask>
#include <QFuture>
#include <QObject>
#include <QPromise>

#include <memory>
#include <optional>

namespace tav {

class BusinessVaultStore;
class Clock;
class PreferenceStore;

// How the latest write of a wizard's draft mirror went.
enum class MirrorWrite {
    none,    // nothing written since the controller was made
    writing, // a write is on its way
    landed,  // the preference file holds the draft as it was last changed
    failed,  // the latest write failed; the next change writes the whole draft again
};

// What one business wizard holds while the owner fills it in.
struct BusinessWizardState {
    WizardDraft draft;
    bool busy = false;
    // The label of the required category that blocked the last save.
    std::optional<QString> errorCategoryTitle;
    // Raised by one after every change of the draft.
    int savedTick = 0;

    // The fields to replace; an absent one keeps its value. errorCategoryTitle
    // given as an empty optional clears the title.
    struct Changes {
        std::optional<WizardDraft> draft;
        std::optional<bool> busy;
        std::optional<std::optional<QString>> errorCategoryTitle;
        std::optional<int> savedTick;
    };
    BusinessWizardState copyWith(Changes changes) const;

    // The category's items, empty when the step or the category has none.
    const QList<WizardItem>& itemsFor(int step, const QString& categoryKey) const;

    bool operator==(const BusinessWizardState&) const = default;
};

// The state of one business wizard. Its draft is mirrored, whole, into the
// preference store under wizardDraftKey(slug) after every change, sealed with
// the device's key (a sealed value, prefs/sealed_value.h): the answers are
// personal. When made it opens that value (at once with a sealer that answers
// at once, else a moment later; changes are refused until then), then asks the
// business vault store for what it keeps of the wizard, taken only while the
// draft is still empty. A document an earlier build stored in the clear is
// read as it is and stored again sealed.
//
// It follows the key: a value stored there by anyone else is read again, and
// changed() is emitted when the state differs; its own writes are not read
// back, so edits made while a write is on its way stay.
//
// The draft names the owner it is written for (its "owner" member, the tag of
// the device owner's key, session/device_owner.h; not part of mirrorText()).
// A draft naming another owner is not shown and every change is refused, its
// stored text left as it is; one naming no owner (an earlier build's) is the
// device owner's and is stored again naming them. When another owner's vault
// becomes the device's vault, the draft key is read again (it holds that
// owner's draft, or nothing), and a write of the previous owner's draft on its
// way is not made.
//
// A stored document that does not read as a draft (not a JSON object, or a
// sealed value that does not open here) gives the empty draft, and before the
// first write over it, its stored text is kept aside, sealed, under
// wizardDraftKey(slug) + ".unreadable." + UTC milliseconds (an earlier copy is
// never overwritten), with one diagnostic line that names no content.
class BusinessWizardController : public QObject {
    Q_OBJECT
public:
    BusinessWizardController(PreferenceStore& preferences, std::shared_ptr<ValueSealer> sealer,
                             BusinessVaultStore& store, const QString& wizardSlug, Clock& clock,
                             QObject* parent = nullptr);
    ~BusinessWizardController() override;

    const QString& wizardSlug() const { return m_slug; }
    const BusinessWizardState& state() const { return m_state; }
    // Whether the stored draft has been read (changes are refused before).
    bool isOpen() const { return m_open; }
    // The draft document in the clear, as last read or changed; none while
    // nothing readable is stored.
    const std::optional<QString>& mirrorText() const { return m_mirrorText; }
    // How the latest write of the mirror went: the saved flash shows "Saved"
    // only once it landed.
    MirrorWrite mirrorWrite() const { return m_mirrorWrite; }

    // Replaces the category's items with copies of these, clears the error
    // and writes the mirror (savedTick rises by one).
    void setCategoryItems(int step, const QString& categoryKey, const QList<WizardItem>& items);
    // Replaces the item at editIndex, or appends it without one or with one
    // outside the list.
    void upsertItem(int step, const QString& categoryKey, const WizardItem& item,
                    std::optional<int> editIndex = std::nullopt);
    // Removes the item at index; an index outside the list changes nothing.
    void deleteItem(int step, const QString& categoryKey, int index);

    // Saves a step: false, naming the first empty required category, when one
    // is; else hands the store a copy of the step without recipient answers,
    // then writes the mirror of the draft as it is by then. False when either
    // fails. savedTick does not move.
    QCoro::Task<bool> persistStep(int step);

    // Completes once the stored draft was read (at once when it was).
    QCoro::Task<void> whenOpen();
    // Completes once the stored draft was read and every mirror write started
    // so far has ended (tests and tools).
    QCoro::Task<void> flush();

    // The wizard's untranslated schema; throws for a slug outside the catalogue.
    const WizardConfig& config();

Q_SIGNALS:
    void changed();
    void mirrorWriteChanged();
    void opened();

private:
    struct Aside {
        QString stored;                   // the text as stored
        std::optional<QString> plaintext; // its opened text, sealed again under the copy's key
        QString reason;
    };

    void publish(BusinessWizardState next);
    void setMirrorWrite(MirrorWrite outcome);
    bool refuseWhileOpening() const;
    void flushDraftMirror();
    quint64 requestMirror();
    QCoro::Task<void> writeLoop();
    QFuture<void> nextRoundEnd();
    void endRound();
    QCoro::Task<void> waitForMirror(quint64 generation);
    void follow();
    QCoro::Task<void> build(std::optional<QString> stored);
    QCoro::Task<void> read(QString stored, quint64 readNumber);
    void take(const SealedValueRead& read, const QString& stored);

    PreferenceStore& m_preferences;
    std::shared_ptr<ValueSealer> m_sealer;
    BusinessVaultStore& m_store;
    Clock& m_clock;
    QString m_slug;
    WizardConfigPtr m_config;
    BusinessWizardState m_state;

    // The device owner's tag the draft is read and written for.
    std::optional<QString> m_deviceOwner;
    bool m_open = false;
    // The stored draft names another owner.
    bool m_foreign = false;
    std::optional<QString> m_mirrorText;
    std::optional<Aside> m_aside;
    // The stored text of this controller's latest write, not read back.
    QString m_ownStored;
    quint64 m_readNumber = 0;
    // Mirror rounds: each writes the text of the latest change; a request
    // counts up, a round covers every request made before it started.
    quint64 m_requested = 0;
    quint64 m_covered = 0;
    bool m_coveredFailed = false;
    bool m_writing = false;
    // Finished when the round on its way ends (landed or failed), and
    // replaced for the next; cancelled when the controller goes. Waiters
    // await its future, never a signal: a signal awaiter is woken through
    // one queued call per emission, so two rounds ending on one turn of the
    // event loop would wake a wait that has already ended and freed its
    // frame. A future finishes once, and each waiter's watcher wakes it once.
    std::unique_ptr<QPromise<void>> m_roundEnd;
    MirrorWrite m_mirrorWrite = MirrorWrite::none;
};

} // namespace tav
