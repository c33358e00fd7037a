/*
 * Connects the QML controls of an entry form to its EntryFormController. FieldBinding looks its
 * field up in the form's shown schema and sends edits through setField; the value is read back
 * from the form on demand, while the rows of an array field are kept in the binding.
 * EntryRefsModel likewise derives its lists from the form's value and the record list, again
 * whenever either signals a change. DatePickerModel touches no form and has no month to show until
 * it is opened. FieldRules answers questions that need no binding, such as today's date.
 */
#include "features/entry_editor/field_qml.h"

#include "core/clock.h"
#include "core/scope_registry.h"
#include "features/entry_editor/profile_autofill.h"
#include "l10n/l10n.h"
#include "l10n/message_set.h"

#include <QLocale>
#include <QQmlEngine>

#include <algorithm>

namespace tav {

// Returns a copy, and the first match in schema order wins. Sub-fields are searched one level
// deep, and each is compared under the key namespacedField() gives it, not its own bare key.
std::optional<FieldDef> formFieldByKey(const EntrySchema& schema, const QString& key)
{
    for (const FieldDef& f : schema.fields) {
        if (f.key == key)
            return f;
        if (f.type != FieldType::nestedObject)
            continue;
        for (const FieldDef& sub : f.children) {
            FieldDef named = namespacedField(f, sub);
            if (named.key == key)
                return named;
        }
    }
    return std::nullopt;
}

// ---- FieldBinding -----------------------------------------------------------

FieldBinding::FieldBinding(QObject* parent) : QObject(parent), m_options(GadgetListModel::of<FieldOption>(this)) {}

// The old connections are dropped first, else a former form would go on driving this binding. A
// null form is allowed: rebind() then finds no field and the value reads as empty.
void FieldBinding::setForm(EntryFormController* form)
{
    if (m_form == form)
        return;
    QObject::disconnect(m_formChanged);
    QObject::disconnect(m_shownChanged);
    m_form = form;
    if (form) {
        m_formChanged = connect(form, &EntryFormController::changed, this, &FieldBinding::valueChanged);
        // A change of the shown schema can add or remove this very field, so the lookup runs again
        // rather than only the value being announced.
        m_shownChanged = connect(form, &EntryFormController::shownSchemaChanged, this, &FieldBinding::rebind);
    }
    rebind();
}

void FieldBinding::setFieldKey(const QString& key)
{
    if (m_key == key)
        return;
    m_key = key;
    rebind();
}

void FieldBinding::rebind()
{
    m_field = m_form ? formFieldByKey(m_form->shownSchema(), m_key) : std::nullopt;
    // The rows are read only once a field has been found, so it does not matter whether QML sets
    // the form or the key first: until both lead to a field, the flag stays false.
    if (m_field && !m_rowsTaken) {
        m_rows = readArrayItems(value());
        m_rowsTaken = true;
    }
    QList<FieldOption> options;
    if (m_field)
        for (const QString& option : m_field->options)
            options.append(FieldOption{option, optionDisplayLabel(*m_field, option)});
    m_options->setRows(options);
    Q_EMIT fieldChanged();
    // A new form or key changes what value() and errorCode() return without the form itself
    // signalling, so the change is announced here.
    Q_EMIT valueChanged();
    Q_EMIT rowsChanged();
}

QStringList FieldBinding::childKeys() const
{
    QStringList out;
    if (!m_form || !m_field || m_field->type != FieldType::nestedObject)
        return out;
    // The nested object's own definition holds the sub-fields; the binding's
    // copy of a sub-field never has any.
    for (const FieldDef& f : m_form->shownSchema().fields)
        if (f.key == m_key)
            for (const FieldDef& sub : f.children)
                out.append(namespacedField(f, sub).key);
    return out;
}

bool FieldBinding::fromProfile() const { return m_form && m_field && hasProfileSource(m_form->schemaSlug(), m_key); }

int FieldBinding::minLines() const { return m_field && m_field->type == FieldType::textarea ? 3 : 1; }

int FieldBinding::maxLines() const { return minLines() == 1 ? 1 : minLines() + 2; }

QString FieldBinding::keyboardType() const
{
    if (!m_field)
        return {};
    switch (m_field->type) {
    case FieldType::email:
        return QStringLiteral("email");
    case FieldType::phone:
        return QStringLiteral("phone");
    case FieldType::number:
        return QStringLiteral("number");
    default:
        return {};
    }
}

int FieldBinding::privacyHints() const
{
    if (!sensitive())
        return Qt::ImhNone;
    return int(Qt::ImhNoPredictiveText | Qt::ImhSensitiveData | Qt::ImhNoAutoUppercase);
}

QString FieldBinding::value() const { return m_form ? m_form->valueOf(m_key) : QString(); }

QString FieldBinding::errorCode() const { return m_form ? m_form->errorCodeOf(m_key) : QString(); }

// Every edit of the control ends here. Without a form, or when the key is not in the shown schema,
// the edit is dropped.
void FieldBinding::write(const QString& text)
{
    if (m_form && m_field)
        m_form->setField(m_key, text);
}

void FieldBinding::setText(const QString& text) { write(text); }

void FieldBinding::toggleOption(const QString& option) { write(toggleMultiSelect(value(), option)); }

// The qualifier is needed: inside the class the plain name would find this member, not the free
// function.
void FieldBinding::tapRadio(const QString& option) { write(tav::tapRadio(value(), option)); }

void FieldBinding::setChecked(bool on) { write(checkboxText(on)); }

// The date is parsed and formatted again before it is stored; text that does not read as a date
// leaves the value as it was.
void FieldBinding::chooseDate(const QString& isoDate)
{
    const std::optional<QDate> date = readStoredDate(isoDate);
    if (date)
        write(formatStoredDate(*date));
}

void FieldBinding::leave()
{
    if (m_form && m_field)
        m_form->checkField(m_key);
}

// Only the kept rows grow. The form's value is not written until a row is edited or removed.
void FieldBinding::addRow()
{
    m_rows.append(QString());
    Q_EMIT rowsChanged();
}

void FieldBinding::editRow(int index, const QString& text)
{
    if (index < 0 || index >= m_rows.size())
        return;
    m_rows[index] = text;
    writeRows();
}

void FieldBinding::removeRow(int index)
{
    if (index < 0 || index >= m_rows.size())
        return;
    m_rows.removeAt(index);
    Q_EMIT rowsChanged();
    writeRows();
}

void FieldBinding::writeRows() { write(writeArrayItems(m_rows)); }

// ---- DatePickerModel --------------------------------------------------------

DatePickerModel::DatePickerModel(QObject* parent) : QObject(parent), m_cells(GadgetListModel::of<DateCell>(this)) {}

void DatePickerModel::setLocale(const QString& locale)
{
    if (m_locale == locale)
        return;
    m_locale = locale;
    refreshCells();
    Q_EMIT localeChanged();
    // The title is in the interface language too but notifies through shownChanged, so both
    // signals are needed.
    Q_EMIT shownChanged();
}

void DatePickerModel::open(const QString& stored, const QString& today)
{
    const std::optional<QDate> date = readStoredDate(today);
    openOn(stored, date ? *date : QDate::currentDate());
}

void DatePickerModel::open(const QString& stored) { openOn(stored, m_clock ? localDate(*m_clock) : QDate::currentDate()); }

void DatePickerModel::openOn(const QString& stored, QDate today)
{
    m_today = today;
    m_range = datePickerRange(m_today, m_yearsAhead);
    m_initial = datePickerInitialDate(stored, m_today);
    // Clearing the shown month keeps show() from returning early when the picker reopens on the
    // same month, where the range, the selected day or today may still have changed. The range
    // must be set before that call, which clamps against it.
    m_shown = QDate();
    show(QDate(m_initial.year(), m_initial.month(), 1));
}

QList<int> DatePickerModel::years() const
{
    QList<int> out;
    // An invalid QDate has year 0, so without this check a picker not yet opened would list the
    // year 0.
    if (!m_range.first.isValid() || !m_range.last.isValid())
        return out;
    for (int year = m_range.first.year(); year <= m_range.last.year(); ++year)
        out.append(year);
    return out;
}

// Moves to the month, held between the first and last month of the range. With a range from 1
// January 1900, a year back from March 1900 asks for March 1899 and lands on January 1900. Nothing
// is signalled when the month stays the same.
void DatePickerModel::show(QDate month)
{
    if (!m_range.first.isValid() || !month.isValid())
        return;
    const QDate first = QDate(month.year(), month.month(), 1);
    const QDate clamped = first < firstMonth() ? firstMonth() : first > lastMonth() ? lastMonth() : first;
    if (clamped == m_shown)
        return;
    m_shown = clamped;
    refreshCells();
    Q_EMIT shownChanged();
}

QString DatePickerModel::title() const
{
    if (!m_shown.isValid())
        return {};
    const QLocale locale(m_locale);
    return locale.standaloneMonthName(m_shown.month(), QLocale::LongFormat) + QLatin1Char(' ') +
           QString::number(m_shown.year());
}

QStringList DatePickerModel::weekdays() const
{
    const QLocale locale(m_locale);
    QStringList out;
    const int start = int(locale.firstDayOfWeek());
    // Qt numbers the days from Monday 1 to Sunday 7. For a week starting on Sunday, start is 7 and
    // the days come out as 7, 1, 2 up to 6.
    for (int i = 0; i < 7; ++i)
        out.append(locale.standaloneDayName((start - 1 + i) % 7 + 1, QLocale::NarrowFormat));
    return out;
}

void DatePickerModel::refreshCells()
{
    QList<DateCell> out;
    if (m_shown.isValid()) {
        const int start = int(QLocale(m_locale).firstDayOfWeek());
        // The blanks before day 1. A month starting on Wednesday (3) gets (3 - 7 + 7) % 7 = 3 in a
        // week from Sunday and (3 - 1 + 7) % 7 = 2 in one from Monday.
        const int lead = (m_shown.dayOfWeek() - start + 7) % 7;
        // At most 6 blanks and 31 days make 37 cells, so six weeks hold any month and the grid
        // keeps its size.
        for (int i = 0; i < 42; ++i) {
            const QDate date = m_shown.addDays(i - lead);
            if (date.month() != m_shown.month())
                out.append(DateCell{});
            else
                out.append(DateCell{date.day(), formatStoredDate(date), m_range.contains(date), date == m_initial,
                                    date == m_today});
        }
    }
    m_cells->setRows(out);
}

// ---- EntryRefsModel ---------------------------------------------------------

EntryRefsModel::EntryRefsModel(QObject* parent)
    : QObject(parent), m_linked(GadgetListModel::of<EntryRefItem>(this)),
      m_orphans(GadgetListModel::of<EntryRefItem>(this)), m_available(GadgetListModel::of<EntryRefItem>(this))
{
}

void EntryRefsModel::setForm(EntryFormController* form)
{
    if (m_form == form)
        return;
    QObject::disconnect(m_formChanged);
    m_form = form;
    if (form)
        m_formChanged = connect(form, &EntryFormController::changed, this, &EntryRefsModel::refresh);
    Q_EMIT inputsChanged();
    refresh();
}

void EntryRefsModel::setFieldKey(const QString& key)
{
    if (m_key == key)
        return;
    m_key = key;
    Q_EMIT inputsChanged();
    refresh();
}

void EntryRefsModel::setSectionId(const QString& id)
{
    if (m_sectionId == id)
        return;
    m_sectionId = id;
    Q_EMIT inputsChanged();
    refresh();
}

void EntryRefsModel::setRecords(EntryRecordList* records)
{
    if (m_records == records)
        return;
    QObject::disconnect(m_recordsChanged);
    m_records = records;
    if (records)
        m_recordsChanged = connect(records, &EntryRecordList::recordsChanged, this, &EntryRefsModel::refresh);
    Q_EMIT inputsChanged();
    refresh();
}

// Rebuilds the view from scratch. A stored id that matches no candidate is kept as an orphan row,
// not dropped. The rows are set before viewChanged, so its listeners find them up to date.
void EntryRefsModel::refresh()
{
    const QString stored = m_form ? m_form->valueOf(m_key) : QString();
    const QList<EntryRefRecord> records = m_records ? m_records->records() : QList<EntryRefRecord>();
    m_view = deriveEntryRefs(readRefIds(stored), refCandidates(records, m_sectionId));
    const auto items = [](const QList<EntryRefRecord>& records) {
        QList<EntryRefItem> out;
        for (const EntryRefRecord& r : records)
            out.append(EntryRefItem{r.id, r.title});
        return out;
    };
    QList<EntryRefItem> orphans;
    for (const QString& id : m_view.orphans)
        orphans.append(EntryRefItem{id, orphanRefLabel(id)});
    m_linked->setRows(items(m_view.linked));
    m_orphans->setRows(orphans);
    m_available->setRows(items(m_view.available));
    Q_EMIT viewChanged();
}

// Works on the form's current value, not on the derived view, and leaves the lists to be refreshed
// by the form's changed signal.
void EntryRefsModel::toggle(const QString& id)
{
    if (m_form)
        m_form->setField(m_key, toggleRefId(m_form->valueOf(m_key), id));
}

void EntryRefsModel::toggleOpen()
{
    if (!addEnabled())
        return;
    m_open = !m_open;
    Q_EMIT viewChanged();
}

void EntryRefsModel::pick(const QString& id)
{
    // Only a candidate the picker offers links; a row left over from an older
    // list must not unlink anything.
    const bool offered = std::any_of(m_view.available.cbegin(), m_view.available.cend(),
                                     [&](const EntryRefRecord& r) { return r.id == id; });
    if (!offered)
        return;
    // Read before toggle(), which can refresh the view through the form's signal and so change the
    // list being counted.
    const bool last = m_view.available.size() == 1;
    if (last)
        m_open = false;
    toggle(id);
    if (last)
        Q_EMIT viewChanged();
}

// ---- FieldRules -------------------------------------------------------------

FieldRules::FieldRules(Clock& clock, QObject* parent) : QObject(parent), m_clock(clock) {}

// The clock is held by reference, so the scope's clock must outlive the returned object.
FieldRules* FieldRules::create(QQmlEngine* engine, QJSEngine*)
{
    return new FieldRules(ScopeRegistry::fromEngine(engine).get<Clock>());
}

QString FieldRules::today() const { return formatStoredDate(localDate(m_clock)); }

// Reads the form's schema(), whereas FieldBinding searches shownSchema(), so a key listed here may
// be unknown to a binding. Sub-fields of nested objects are not listed.
QStringList FieldRules::fieldKeys(EntryFormController* form) const
{
    QStringList out;
    if (form)
        for (const FieldDef& f : form->schema().fields)
            out.append(f.key);
    return out;
}

QString FieldRules::errorMessage(MessageSet* messages, const QString& code, const QString& label) const
{
    if (code.isEmpty())
        return {};
    // Without a message set the bare code is returned, so an error still shows as something.
    return messages ? fieldErrorMessage(messages->messages(), code, label) : code;
}

} // namespace tav
