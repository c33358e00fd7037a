/*
 * Holds the text, attachments and error codes of one entry form, and runs the sealed draft of a
 * new entry beside it. An edit is stored, validated again if its field is already being checked,
 * and followed by a restarted autosave timer and the changed signal. When that timer fires, the
 * draft is sealed and stored in the background, and the saved flag goes on only after the write
 * has landed. The draft code shares three guards: m_draftKept protects a stored draft, m_disposed
 * ends the form's work, and m_draftGeneration tells writes begun before a clear from later ones.
 */
#include "features/entry_editor/entry_form_controller.h"

#include "core/background.h"
#include "core/clock.h"
#include "features/entry_editor/entry_draft.h"
#include "features/entry_editor/field_values.h"
#include "features/entry_editor/form_uploads.h"
#include "platform/preference_store.h"

#include <QRegularExpression>

#include <chrono>
#include <functional>

namespace tav {

namespace {

constexpr std::chrono::milliseconds kAutosaveDelay{800};
constexpr std::chrono::milliseconds kDraftSavedFor{1500};

const QRegularExpression& emailPattern()
{
    // Unicode properties: white space is any of Unicode's, as the trimming is.
    static const QRegularExpression re(QStringLiteral(R"(^[^@\s]+@[^@\s]+\.[^@\s]+$)"),
                                       QRegularExpression::UseUnicodePropertiesOption);
    return re;
}

const QRegularExpression& numberPattern()
{
    // Either branch needs at least one digit, so "-.5e3" passes while "." and "1,5" fail.
    static const QRegularExpression re(QStringLiteral(R"(^[+-]?(?:[0-9]+\.?[0-9]*|\.[0-9]+)(?:[eE][+-]?[0-9]+)?$)"));
    return re;
}

// The keys whose values stay out of drafts: sensitive fields, and a nested
// object's sub-fields by their dotted keys when the sub-field or the object
// itself is sensitive.
QSet<QString> sensitiveKeysOf(const EntrySchema& schema)
{
    QSet<QString> keys;
    for (const FieldDef& field : schema.fields) {
        if (field.sensitive)
            keys.insert(field.key);
        for (const FieldDef& child : field.children)
            if (field.sensitive || child.sensitive)
                keys.insert(field.key + u'.' + child.key);
    }
    return keys;
}

bool sameValues(const EntryData& a, const EntryData& b)
{
    // With equal sizes, walking the keys of one side is enough: a key only b has would leave some
    // key of a without a partner.
    if (a.size() != b.size())
        return false;
    for (const QString& key : a.keys()) {
        const std::optional<QString> other = b.get(key);
        if (!other || *other != a.value(key))
            return false;
    }
    return true;
}

// Seals and lands one draft write; the flag goes on only once the store holds
// it, and a failed write is dropped without a word.
QCoro::Task<void> landDraft(QPointer<PreferenceStore> store, std::shared_ptr<ValueSealer> sealer, QString key,
                            QString text, std::function<void()> onLanded)
{
    try {
        const QString sealed = co_await sealValue(std::move(sealer), key, std::move(text));
        // The store may have been destroyed while the text was being sealed, so the pointer is
        // tested again after the await.
        if (!store)
            co_return;
        co_await store->setString(key, sealed);
    } catch (const std::exception&) {
        co_return;
    }
    onLanded();
}

} // namespace

std::optional<double> parseFieldNumber(const QString& text)
{
    const QString trimmed = text.trimmed();
    if (!numberPattern().match(trimmed).hasMatch())
        return std::nullopt;
    // The pattern leaves only what the C locale reads; an exponent too large
    // reads as an infinity, too small as zero.
    return trimmed.toDouble();
}

// The sensitive keys are read from m_schema, as the parameter has been moved from by then;
// m_schema must therefore stay declared before m_sensitiveKeys, and the schema must not be null.
EntryFormController::EntryFormController(std::optional<VaultEntry> entry, PreferenceStore* preferences,
                                         std::shared_ptr<ValueSealer> draftSealer, EntrySchemaPtr schema, Clock& clock,
                                         const EntryData& profilePrefill, QObject* parent)
    : QObject(parent), m_schema(std::move(schema)), m_preferences(preferences), m_clock(clock),
      m_editing(entry.has_value()), m_sensitiveKeys(sensitiveKeysOf(*m_schema)),
      m_uploads(std::make_shared<FormUploads>())
{
    m_draftSealer = std::move(draftSealer);
    // No sealer (a locked vault): no draft is read, and a stored one stays.
    m_draftKept = !m_draftSealer;
    if (entry) {
        // Empty values are left out, so that "no value" has one form, a missing key; otherwise
        // isDirty would tell an empty value from an absent one.
        for (const QString& key : entry->data.keys())
            if (!entry->data.value(key).isEmpty())
                m_values.insert(key, entry->data.value(key));
        m_attachments = entry->attachments;
        m_opened = m_values;
    } else {
        for (const QString& key : profilePrefill.keys())
            if (!profilePrefill.value(key).isEmpty())
                m_values.insert(key, profilePrefill.value(key));
        restoreDraft(profilePrefill);
    }
    // Taken after restoreDraft, so prefilled values and a draft that opened at once count as the
    // starting state and do not make the form dirty.
    m_baseline = m_values;
    m_baselineAttachments = m_attachments;
}

EntryFormController::~EntryFormController() { dispose(); }

void EntryFormController::restoreDraft(const EntryData& prefill)
{
    if (!m_preferences || m_draftKept)
        return;
    const std::optional<QString> stored = m_preferences->getString(draftKey());
    if (!stored || stored->isEmpty())
        return;
    runInBackground(openDraft(*stored, prefill), this, {QStringLiteral("draft"), {}});
}

// Both parameters are copies because the coroutine can outlive the constructor call whose
// arguments they come from.
QCoro::Task<void> EntryFormController::openDraft(QString stored, EntryData prefill)
{
    QPointer<EntryFormController> self(this);
    const SealedValueRead read = co_await openSealedValue(m_draftSealer, draftKey(), stored);
    // The form may have been destroyed or disposed of during the await; self has to be tested
    // before any member is touched.
    if (!self || m_disposed)
        co_return;
    if (!read.isReadable()) {
        m_draftKept = true;
        co_return;
    }
    const std::optional<EntryData> draft = readEntryDraft(read.text);
    if (!draft) {
        // Not a draft this version reads (damaged, or a later version's):
        // it stays as it is, neither written over nor removed.
        m_draftKept = true;
        co_return;
    }
    bool taken = false;
    // The prefill is tested apart from m_values: a prefilled field the user has cleared meanwhile
    // has no key there, and must not be filled from the draft.
    for (const QString& key : draft->keys()) {
        const QString value = draft->value(key);
        // A field typed into while the draft was opened keeps what was typed.
        if (prefill.contains(key) || isSensitiveKey(key) || m_values.contains(key))
            continue;
        m_values.insert(key, value);
        // Goes into the baseline too, so a draft that opens late does not make the form dirty by
        // itself.
        m_baseline.insert(key, value);
        taken = true;
    }
    // The empty callback leaves the saved flag off, since this rewrite stores the text just read
    // and not an edit.
    if (read.form == SealedValueRead::Form::clear)
        // An earlier build's draft in the clear: stored again, sealed.
        runInBackground(landDraft(m_preferences, m_draftSealer, draftKey(), read.text, [] {}), this,
                        {QStringLiteral("draft"), {}});
    if (taken)
        Q_EMIT changed();
}

void EntryFormController::setShownSchema(EntrySchemaPtr schema)
{
    if (schema == m_shownSchema)
        return;
    m_shownSchema = std::move(schema);
    Q_EMIT shownSchemaChanged();
}

QVariantMap EntryFormController::valuesMap() const
{
    QVariantMap out;
    for (const QString& key : m_values.keys())
        out.insert(key, m_values.value(key));
    return out;
}

QString EntryFormController::derivedTitle() const
{
    const QString title = m_values.value(m_schema->titleFieldKey).trimmed();
    return title.isEmpty() ? m_schema->title : title;
}

std::optional<QString> EntryFormController::errorOf(const QString& key) const
{
    const auto it = m_errors.constFind(key);
    if (it == m_errors.constEnd())
        return std::nullopt;
    return *it;
}

bool EntryFormController::isVisible(const FieldDef& field) const
{
    // The controlling field's text counts even while that field is itself hidden, because hiding a
    // field does not remove its value.
    return !field.showIf || field.showIf->equals == m_values.value(field.showIf->field);
}

bool EntryFormController::isFieldVisible(const QString& key) const
{
    const FieldDef* field = m_schema->field(key);
    return !field || isVisible(*field);
}

void EntryFormController::setField(const QString& key, const QString& text)
{
    if (text.isEmpty())
        m_values.remove(key);
    else
        m_values.insert(key, text);
    // Before the first validateAll only fields the user has left are checked, so a half-typed
    // value raises no error on its first entry.
    if (m_showErrors || m_checkedKeys.contains(key))
        validateField(key);
    scheduleAutosave();
    Q_EMIT changed();
}

void EntryFormController::addAttachment(const AttachmentRef& ref)
{
    m_attachments.append(ref);
    scheduleAutosave();
    Q_EMIT changed();
}

void EntryFormController::removeAttachment(const QString& id)
{
    m_attachments.removeIf([&id](const AttachmentRef& ref) { return ref.id == id; });
    scheduleAutosave();
    Q_EMIT changed();
}

// Checks a trimmed copy while the stored text stays as typed. Being hidden is tested first, so a
// hidden required field cannot fail, and the type checks run only on text that is not empty. The
// result replaces the field's code in m_errors; emitting changed is left to the caller.
std::optional<QString> EntryFormController::validateField(const QString& key)
{
    const FieldDef* field = m_schema->field(key);
    if (!field)
        return std::nullopt; // a sub-field, or a key of no field: never validated
    std::optional<QString> error;
    const QString v = m_values.value(key).trimmed();
    if (!isVisible(*field)) {
        error = std::nullopt;
    } else if (v.isEmpty()) {
        if (field->required && m_showErrors)
            error = FieldErrors::required;
    } else if (field->type == FieldType::number) {
        // Both bounds are inclusive: with min 1 and max 10, "1" and "10" pass, "0.5" is too small,
        // and "1e400", read as infinity, is too large.
        const std::optional<double> number = parseFieldNumber(v);
        if (!number)
            error = FieldErrors::invalidNumber;
        else if (field->min && *number < *field->min)
            error = FieldErrors::numberTooSmall;
        else if (field->max && *number > *field->max)
            error = FieldErrors::numberTooLarge;
    } else if (field->type == FieldType::email) {
        if (!emailPattern().match(v).hasMatch())
            error = FieldErrors::invalidEmail;
    } else if (field->type == FieldType::date) {
        // A new entry has nothing in m_opened, so its dates are always checked. In an edited
        // entry, typing the opening value back makes it pass again.
        if (!m_opened.contains(key) || m_opened.value(key).trimmed() != v) {
            const QString code = readTypedDate(v, datePickerRange(localDate(m_clock))).error;
            if (!code.isEmpty())
                error = code;
        }
    }
    if (error)
        m_errors.insert(key, *error);
    else
        m_errors.remove(key);
    return error;
}

bool EntryFormController::validateAll()
{
    // Set before the loops, since validateField reports an empty required field only while this is
    // on.
    m_showErrors = true;
    m_errors.clear();
    // All dates are rewritten before any field is validated: a visibility condition compares exact
    // text, so one that depends on a date must see its final form.
    for (const FieldDef& field : m_schema->fields)
        storeTypedDate(field.key);
    for (const FieldDef& field : m_schema->fields)
        validateField(field.key);
    Q_EMIT changed();
    return m_errors.isEmpty();
}

void EntryFormController::checkField(const QString& key)
{
    m_checkedKeys.insert(key);
    const bool stored = storeTypedDate(key);
    // Kept for comparison, so that leaving a field whose value and code both stay the same emits
    // nothing.
    const QString before = m_errors.value(key);
    validateField(key);
    if (stored || m_errors.value(key) != before)
        Q_EMIT changed();
}

bool EntryFormController::storeTypedDate(const QString& key)
{
    const FieldDef* field = m_schema->field(key);
    if (!field || field->type != FieldType::date || !m_values.contains(key))
        return false;
    const std::optional<QDate> typed = readTypedDate(m_values.value(key), datePickerRange(localDate(m_clock))).date;
    // A date already in the stored form ends here, so it neither restarts the autosave nor counts
    // as a change.
    if (!typed || formatStoredDate(*typed) == m_values.value(key))
        return false;
    // Written directly and not through setField, which would validate and emit; both callers do
    // that themselves afterwards.
    m_values.insert(key, formatStoredDate(*typed));
    scheduleAutosave();
    return true;
}

bool EntryFormController::isDirty() const
{
    if (!sameValues(m_values, m_baseline))
        return true;
    if (m_attachments.size() != m_baselineAttachments.size())
        return true;
    // Compared by id and position: removing a from [a, b] and adding it again gives [b, a], which
    // is dirty.
    for (qsizetype i = 0; i < m_attachments.size(); ++i)
        if (m_attachments[i].id != m_baselineAttachments[i].id)
            return true;
    return false;
}

void EntryFormController::markSaved()
{
    m_baseline = m_values;
    m_baselineAttachments = m_attachments;
    clearDraft();
    Q_EMIT changed();
}

void EntryFormController::clearDraft()
{
    if (m_autosaveTimer)
        m_autosaveTimer->cancel();
    ++m_draftGeneration; // a write still on its way raises no flag
    // draftKey depends on the schema alone, so an edited entry's form names the same key as a new
    // one; without the m_editing test, saving an edit would remove the draft of an unsaved new
    // entry.
    if (!m_editing && m_preferences && !m_draftKept)
        runInBackground(m_preferences->remove(draftKey()), this, {QStringLiteral("draft"), {}});
}

// Runs again from the destructor after an explicit call, so each step must bear being repeated.
// m_disposed is not reset, and a disposed form schedules no more drafts.
void EntryFormController::dispose()
{
    m_disposed = true;
    m_uploads->close();
    if (m_autosaveTimer)
        m_autosaveTimer->cancel();
    if (m_flashTimer)
        m_flashTimer->cancel();
}

void EntryFormController::scheduleAutosave()
{
    if (m_editing || !m_preferences || m_disposed || m_draftKept)
        return;
    // Each change starts the wait over: edits at 0, 500 and 1000 ms lead to one write, at 1800 ms.
    if (m_autosaveTimer)
        m_autosaveTimer->cancel();
    m_autosaveTimer = m_clock.startSingleShot(kAutosaveDelay, [this] { writeDraft(); }, this);
}

std::optional<QString> EntryFormController::draftText() const
{
    if (m_editing)
        return std::nullopt;
    EntryData values;
    for (const QString& key : m_values.keys())
        if (!isSensitiveKey(key))
            values.insert(key, m_values.value(key));
    // Attachments only decide whether there is anything to write; the text itself is built from
    // the values that are not sensitive.
    if (values.isEmpty() && m_attachments.isEmpty())
        return std::nullopt;
    return entryDraftText(values, m_clock.nowMs());
}

void EntryFormController::writeDraft()
{
    // Tested again although scheduleAutosave did so, because the store can go away, or openDraft
    // can set m_draftKept, while the timer runs.
    if (!m_preferences || m_disposed || m_draftKept)
        return;
    const std::optional<QString> text = draftText();
    if (!text)
        return;
    QPointer<EntryFormController> self(this);
    // Remembered for the callback: if clearDraft raises the count from 0 to 1 while this write is
    // under way, 0 no longer matches and the flag stays off.
    const unsigned generation = m_draftGeneration;
    runInBackground(landDraft(m_preferences, m_draftSealer, draftKey(), *text,
                              [self, generation] {
                                  if (self && !self->m_disposed && self->m_draftGeneration == generation)
                                      self->flashDraftSaved();
                              }),
                    this, {QStringLiteral("draft"), {}});
}

void EntryFormController::flashDraftSaved()
{
    m_draftSaved = true;
    Q_EMIT changed();
    // A second landing restarts the time: writes landing at 0 and 1000 ms keep the flag on until
    // 2500 ms.
    if (m_flashTimer)
        m_flashTimer->cancel();
    m_flashTimer = m_clock.startSingleShot(
        kDraftSavedFor,
        [this] {
            m_draftSaved = false;
            Q_EMIT changed();
        },
        this);
}

} // namespace tav
