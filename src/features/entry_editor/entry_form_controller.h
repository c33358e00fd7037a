#pragma once

#include "prefs/sealed_value.h"
#include "vaultdata/entry_schema.h"
#include "vaultdata/models.h"

#include <QCoroTask>

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QVariantMap>
#include <QtQmlIntegration>

#include <memory>
#include <optional>

namespace tav {

class Clock;
class ClockTimer;
class FormUploads;
class PreferenceStore;

// The validation codes a field can fail with; the field controls turn them
// into messages.
namespace FieldErrors {
inline const QString required = QStringLiteral("fieldRequired");
inline const QString invalidEmail = QStringLiteral("invalidEmail");
inline const QString invalidNumber = QStringLiteral("invalidNumber");
inline const QString numberTooSmall = QStringLiteral("numberTooSmall");
inline const QString numberTooLarge = QStringLiteral("numberTooLarge");
inline const QString dateIncomplete = QStringLiteral("dateIncomplete");
inline const QString dateFormat = QStringLiteral("dateFormat");
inline const QString dateNotReal = QStringLiteral("dateNotReal");
inline const QString dateOutOfRange = QStringLiteral("dateOutOfRange");
} // namespace FieldErrors

// The number a field text holds: an optional sign, digits with an optional
// fraction (".5" and "5." included), an optional exponent, after trimming.
// Hexadecimal, digit groups and the names of infinity and not-a-number are
// not numbers.
std::optional<double> parseFieldNumber(const QString& text);

// The state of one entry form while it is on screen: the text of every field
// (a field without a value has no key; values are kept as typed), the
// attachments, the validation codes, the visibility between fields and the
// comparison with the last saved state.
//
// A new entry's form also keeps a draft in the preference store under
// "tav.draft.<slug>.new", written 800 ms after the last change and restored
// when the next new form of the schema opens; `draftSaved` is on for 1,500 ms
// after each write has landed. Values of sensitive fields (a sub-field by its
// dotted key) never go into a draft and are never taken from one, so secrets
// typed into an unsaved form are not left on disk unsealed; the draft itself
// is stored sealed to the owner's keys (a sealed value, prefs/sealed_value.h).
// A draft an earlier build stored in the clear is taken and rewritten sealed
// at once. The stored draft is opened when the form is made: at once with a
// sealer that answers at once, else a moment later, its values then taken for
// the fields not yet typed into. A stored draft this version does not read
// (sealed in a form or with a key it does not open, not an object with an
// object of "values", or a "version" larger than 1) is left as it is: no
// draft is written over it and a save does not remove it.
class EntryFormController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("An entry form is made by the page that shows it.")
    Q_PROPERTY(QString schemaSlug READ schemaSlug CONSTANT)
    Q_PROPERTY(bool editing READ editing CONSTANT)
    // Free-form: the schema's values keyed by field id, whichever fields the schema has.
    Q_PROPERTY(QVariantMap values READ valuesMap NOTIFY changed)
    Q_PROPERTY(QString derivedTitle READ derivedTitle NOTIFY changed)
    Q_PROPERTY(bool dirty READ isDirty NOTIFY changed)
    Q_PROPERTY(bool showErrors READ showErrors NOTIFY changed)
    Q_PROPERTY(bool draftSaved READ draftSaved NOTIFY changed)

public:
    // `entry`: the stored entry being edited, or none for a new one.
    // `preferences`: where the draft lives, sealed with `draftSealer` (the
    // owner's keys while the vault is open); without either no draft is read,
    // written or removed (a locked vault's form leaves a stored draft for the
    // next unlock). `profilePrefill` applies to a new entry only and wins over
    // the draft on the same key. Timers run on `clock`.
    EntryFormController(std::optional<VaultEntry> entry, PreferenceStore* preferences,
                        std::shared_ptr<ValueSealer> draftSealer, EntrySchemaPtr schema, Clock& clock,
                        const EntryData& profilePrefill = {}, QObject* parent = nullptr);
    ~EntryFormController() override;

    const EntrySchema& schema() const { return *m_schema; }
    // The schema whose texts the field controls show: a translated copy of the
    // form's own (same keys, kinds and rules), or the form's own when none is
    // given. Titles, drafts and rules always follow the form's own schema.
    const EntrySchema& shownSchema() const { return m_shownSchema ? *m_shownSchema : *m_schema; }
    void setShownSchema(EntrySchemaPtr schema);
    QString schemaSlug() const { return m_schema->slug; }
    bool editing() const { return m_editing; }

    // Snapshots: later changes do not show in them.
    EntryData values() const { return m_values; }
    QList<AttachmentRef> attachments() const { return m_attachments; }
    QVariantMap valuesMap() const;

    // The title field's value, trimmed; the schema's title when that is empty.
    QString derivedTitle() const;
    Q_INVOKABLE QString valueOf(const QString& key) const { return m_values.value(key); }
    std::optional<QString> errorOf(const QString& key) const;
    // The error code of a field, "" when it has none.
    Q_INVOKABLE QString errorCodeOf(const QString& key) const { return m_errors.value(key); }
    // Shown when it has no condition, or when the controlling field's text
    // (or "" without one) is exactly the condition's.
    bool isVisible(const FieldDef& field) const;
    // isVisible of the schema's field with that key; true for any other key.
    Q_INVOKABLE bool isFieldVisible(const QString& key) const;

    // Stores the text as given, or removes the key for an empty text.
    Q_INVOKABLE void setField(const QString& key, const QString& text);
    void addAttachment(const AttachmentRef& ref);
    // Takes every attachment with that id out of the form (the stored file is
    // not touched).
    Q_INVOKABLE void removeAttachment(const QString& id);

    // Validates every top-level field and, from now on, each changed field.
    // True when none failed; hidden fields never fail. A typed date that
    // reads as one is first stored as "YYYY-MM-DD". A date field's value
    // that an edited entry had when the form opened is not checked, so an
    // older stored form does not stop a save.
    Q_INVOKABLE bool validateAll();
    // A field the user has left: its value is checked now and at each later
    // change, before a save checks every field (a typed date that reads as
    // one is first stored as "YYYY-MM-DD"). Whether a required field is empty
    // waits for the save.
    Q_INVOKABLE void checkField(const QString& key);
    bool isDirty() const;
    bool showErrors() const { return m_showErrors; }
    bool draftSaved() const { return m_draftSaved; }

    // After the entry was written or deleted: the current state becomes the
    // baseline and the draft goes.
    Q_INVOKABLE void markSaved();
    // Stops a pending autosave and removes a new entry's stored draft.
    Q_INVOKABLE void clearDraft();
    // Stops both timers; a pending draft write is dropped. Closes the form's
    // uploads: files it uploaded that no save stored are deleted.
    Q_INVOKABLE void dispose();
    // The files this form's attachment controls uploaded.
    const std::shared_ptr<FormUploads>& uploads() const { return m_uploads; }

    QString draftKey() const { return QStringLiteral("tav.draft.") + m_schema->slug + QStringLiteral(".new"); }
    // The text a draft write would store now, or nothing when a write would
    // store nothing (an existing entry, or nothing to keep).
    std::optional<QString> draftText() const;
    // Whether a key's value is kept out of drafts.
    bool isSensitiveKey(const QString& key) const { return m_sensitiveKeys.contains(key); }

Q_SIGNALS:
    void changed();
    void shownSchemaChanged();

private:
    void restoreDraft(const EntryData& prefill);
    QCoro::Task<void> openDraft(QString stored, EntryData prefill);
    std::optional<QString> validateField(const QString& key);
    // A date field's text that reads as a typed date, stored as "YYYY-MM-DD";
    // true when that changed it.
    bool storeTypedDate(const QString& key);
    void scheduleAutosave();
    void writeDraft();
    void flashDraftSaved();

    EntrySchemaPtr m_schema;
    EntrySchemaPtr m_shownSchema;
    QPointer<PreferenceStore> m_preferences;
    Clock& m_clock;
    bool m_editing;
    QSet<QString> m_sensitiveKeys;
    EntryData m_values;
    QList<AttachmentRef> m_attachments;
    EntryData m_baseline;
    EntryData m_opened; // an edited entry's values when the form opened
    QSet<QString> m_checkedKeys;
    QList<AttachmentRef> m_baselineAttachments;
    QHash<QString, QString> m_errors;
    bool m_showErrors = false;
    bool m_draftSaved = false;
    bool m_disposed = false;
    unsigned m_draftGeneration = 0; // counts clearDraft calls
    // The stored draft is not one this version reads, or there is no sealer:
    // never written over or removed.
    bool m_draftKept = false;
    std::shared_ptr<ValueSealer> m_draftSealer;
    std::shared_ptr<ClockTimer> m_autosaveTimer;
    std::shared_ptr<ClockTimer> m_flashTimer;
    std::shared_ptr<FormUploads> m_uploads;
};

} // namespace tav
