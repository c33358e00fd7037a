#pragma once

#include "design/gadget_list_model.h"
#include "design/select_option.h"
#include "features/entry_editor/entry_form_controller.h"
#include "features/entry_editor/entry_refs.h"
#include "features/entry_editor/field_values.h"
#include "l10n/l10n.h"
#include "vaultdata/entry_schema.h"

#include <QDate>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QtQmlIntegration>

#include <optional>

class QQmlEngine;
class QJSEngine;

namespace tav {

class Clock;

// The field of a form's schema under a key: a top-level field, or a sub-field
// of a nested object under its dotted key (namespaced), or nothing.
std::optional<FieldDef> formFieldByKey(const EntrySchema& schema, const QString& key);

// One option of a choice field: the stored value and its label as shown.
using FieldOption = TavSelectOption;

// One field of an entry form as its control sees it: the field's settings,
// its value and error in the form, and the changes the control makes, each
// written through the form's setField. The control only lays these out.
class FieldBinding : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(tav::EntryFormController* form READ form WRITE setForm NOTIFY fieldChanged)
    Q_PROPERTY(QString fieldKey READ fieldKey WRITE setFieldKey NOTIFY fieldChanged)

    Q_PROPERTY(bool known READ known NOTIFY fieldChanged)
    Q_PROPERTY(QString label READ label NOTIFY fieldChanged)
    Q_PROPERTY(QString typeName READ typeName NOTIFY fieldChanged)
    Q_PROPERTY(QString placeholder READ placeholder NOTIFY fieldChanged)
    Q_PROPERTY(bool required READ required NOTIFY fieldChanged)
    Q_PROPERTY(bool sensitive READ sensitive NOTIFY fieldChanged)
    Q_PROPERTY(QString helpText READ helpText NOTIFY fieldChanged)
    Q_PROPERTY(QString suffix READ suffix NOTIFY fieldChanged)
    Q_PROPERTY(QString refSectionId READ refSectionId NOTIFY fieldChanged)
    // FieldOption per option in option order.
    Q_PROPERTY(tav::GadgetListModel* options READ optionsModel CONSTANT)
    // The dotted keys of a nested object's sub-fields.
    Q_PROPERTY(QStringList childKeys READ childKeys NOTIFY fieldChanged)
    Q_PROPERTY(bool fromProfile READ fromProfile NOTIFY fieldChanged)
    // Text entry: 1 line, or 3 to 5 for a textarea; masked while hidden when
    // sensitive and one line; "email", "phone", "number" or "" for the keyboard.
    Q_PROPERTY(int minLines READ minLines NOTIFY fieldChanged)
    Q_PROPERTY(int maxLines READ maxLines NOTIFY fieldChanged)
    Q_PROPERTY(bool masks READ masks NOTIFY fieldChanged)
    Q_PROPERTY(QString keyboardType READ keyboardType NOTIFY fieldChanged)
    // Input-method hints that keep a sensitive field's text out of prediction
    // and suggestions, revealed or not.
    Q_PROPERTY(int privacyHints READ privacyHints NOTIFY fieldChanged)

    Q_PROPERTY(QString value READ value NOTIFY valueChanged)
    Q_PROPERTY(QString errorCode READ errorCode NOTIFY valueChanged)
    Q_PROPERTY(QStringList selected READ selected NOTIFY valueChanged)
    Q_PROPERTY(bool checked READ checked NOTIFY valueChanged)
    // The rows of an array field: taken from the value once, then kept here,
    // so an empty row stays on screen; changed only when a row is added or
    // removed (editing a row keeps the list, and the row its focus).
    Q_PROPERTY(QStringList rows READ rows NOTIFY rowsChanged)

public:
    explicit FieldBinding(QObject* parent = nullptr);

    EntryFormController* form() const { return m_form; }
    void setForm(EntryFormController* form);
    const QString& fieldKey() const { return m_key; }
    void setFieldKey(const QString& key);
    const std::optional<FieldDef>& field() const { return m_field; }

    bool known() const { return m_field.has_value(); }
    QString label() const { return m_field ? m_field->label : QString(); }
    QString typeName() const { return m_field ? fieldTypeName(m_field->type) : QString(); }
    QString placeholder() const { return m_field ? m_field->placeholder.value_or(QString()) : QString(); }
    bool required() const { return m_field && m_field->required; }
    bool sensitive() const { return m_field && m_field->sensitive; }
    QString helpText() const { return m_field ? m_field->helpText.value_or(QString()) : QString(); }
    QString suffix() const { return m_field ? m_field->suffix.value_or(QString()) : QString(); }
    QString refSectionId() const { return m_field ? m_field->refSectionId.value_or(QString()) : QString(); }
    GadgetListModel* optionsModel() const { return m_options; }
    QList<FieldOption> options() const { return m_options->rows<FieldOption>(); }
    QStringList childKeys() const;
    bool fromProfile() const;
    int minLines() const;
    int maxLines() const;
    bool masks() const { return sensitive() && minLines() == 1; }
    QString keyboardType() const;
    int privacyHints() const;

    QString value() const;
    QString errorCode() const;
    QStringList selected() const { return readMultiSelect(value()); }
    bool checked() const { return isCheckboxOn(value()); }
    const QStringList& rows() const { return m_rows; }

    // Every change of a text control, the full text as typed.
    Q_INVOKABLE void setText(const QString& text);
    Q_INVOKABLE void toggleOption(const QString& option);
    Q_INVOKABLE void tapRadio(const QString& option);
    Q_INVOKABLE void setChecked(bool on);
    // A date chosen in the picker, as "YYYY-MM-DD".
    Q_INVOKABLE void chooseDate(const QString& isoDate);
    // The control was left (Tab away, Enter, the focus elsewhere): the form
    // checks the field from now on.
    Q_INVOKABLE void leave();
    Q_INVOKABLE void addRow();
    Q_INVOKABLE void editRow(int index, const QString& text);
    Q_INVOKABLE void removeRow(int index);

Q_SIGNALS:
    void fieldChanged();
    void valueChanged();
    void rowsChanged();

private:
    void rebind();
    void write(const QString& text);
    void writeRows();

    GadgetListModel* m_options;
    QPointer<EntryFormController> m_form;
    QMetaObject::Connection m_formChanged;
    QMetaObject::Connection m_shownChanged;
    QString m_key;
    std::optional<FieldDef> m_field;
    QStringList m_rows;
    bool m_rowsTaken = false;
};

// One cell of the date picker's month grid: a day of the month shown, or a
// blank (day 0, no date) before the first or after the last.
struct DateCell {
    Q_GADGET
    QML_ANONYMOUS
    Q_PROPERTY(int dayOfMonth MEMBER dayOfMonth)
    Q_PROPERTY(QString date MEMBER date)
    // Not "enabled", which a delegate item has already.
    Q_PROPERTY(bool inRange MEMBER inRange)
    Q_PROPERTY(bool selected MEMBER selected)
    Q_PROPERTY(bool today MEMBER today)
public:
    int dayOfMonth = 0;
    QString date; // "YYYY-MM-DD", "" for a blank
    bool inRange = false;
    bool selected = false;
    bool today = false;

    friend bool operator==(const DateCell&, const DateCell&) = default;
};

// The month grid of the date picker between 1 January 1900 and 1 January of
// the year `yearsAhead` (50 unless set) years after today (today as the
// opener gives it, or from the clock set in C++).
class DatePickerModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // The interface language, for the month and weekday names and the first
    // day of the week.
    Q_PROPERTY(QString locale READ locale WRITE setLocale NOTIFY localeChanged)
    Q_PROPERTY(int year READ year NOTIFY shownChanged)
    Q_PROPERTY(int month READ month NOTIFY shownChanged)
    Q_PROPERTY(QString title READ title NOTIFY shownChanged)
    Q_PROPERTY(QStringList weekdays READ weekdays NOTIFY localeChanged)
    // 42 DateCells, six weeks.
    Q_PROPERTY(tav::GadgetListModel* cells READ cellsModel CONSTANT)
    Q_PROPERTY(bool canPrevMonth READ canPrevMonth NOTIFY shownChanged)
    Q_PROPERTY(bool canNextMonth READ canNextMonth NOTIFY shownChanged)
    Q_PROPERTY(bool canPrevYear READ canPrevYear NOTIFY shownChanged)
    Q_PROPERTY(bool canNextYear READ canNextYear NOTIFY shownChanged)
    Q_PROPERTY(QString initialDate READ initialDate NOTIFY shownChanged)
    Q_PROPERTY(QString firstDate READ firstDate NOTIFY shownChanged)
    Q_PROPERTY(QString lastDate READ lastDate NOTIFY shownChanged)
    // The years of the range, first to last, for choosing one at once.
    Q_PROPERTY(QList<int> years READ years NOTIFY shownChanged)
    // How many years after today's the range ends, on 1 January; read at open().
    Q_PROPERTY(int yearsAhead READ yearsAhead WRITE setYearsAhead NOTIFY yearsAheadChanged)

public:
    explicit DatePickerModel(QObject* parent = nullptr);
    int yearsAhead() const { return m_yearsAhead; }
    void setYearsAhead(int years)
    {
        if (years == m_yearsAhead)
            return;
        m_yearsAhead = years;
        Q_EMIT yearsAheadChanged();
    }

    // Where open(stored) takes today from; without one, the system's date.
    void setClock(Clock* clock) { m_clock = clock; }

    const QString& locale() const { return m_locale; }
    void setLocale(const QString& locale);
    int year() const { return m_shown.year(); }
    int month() const { return m_shown.month(); }
    QString title() const;
    QStringList weekdays() const;
    GadgetListModel* cellsModel() const { return m_cells; }
    QList<DateCell> cells() const { return m_cells->rows<DateCell>(); }
    bool canPrevMonth() const { return m_shown.addMonths(-1) >= firstMonth(); }
    bool canNextMonth() const { return m_shown.addMonths(1) <= lastMonth(); }
    bool canPrevYear() const { return m_shown > firstMonth(); }
    bool canNextYear() const { return m_shown < lastMonth(); }
    QString initialDate() const { return m_initial.isValid() ? formatStoredDate(m_initial) : QString(); }
    QString firstDate() const { return m_range.first.isValid() ? formatStoredDate(m_range.first) : QString(); }
    QString lastDate() const { return m_range.last.isValid() ? formatStoredDate(m_range.last) : QString(); }
    QList<int> years() const;

    // Opens on the stored date, or today when it does not read as a date,
    // brought into the range; today is "YYYY-MM-DD" (FieldRules.today()).
    Q_INVOKABLE void open(const QString& stored, const QString& today);
    // The same with today from the clock set.
    void open(const QString& stored);
    Q_INVOKABLE void prevMonth() { show(m_shown.addMonths(-1)); }
    Q_INVOKABLE void nextMonth() { show(m_shown.addMonths(1)); }
    // A year back or on, held at the range's first or last month.
    Q_INVOKABLE void prevYear() { show(m_shown.addYears(-1)); }
    Q_INVOKABLE void nextYear() { show(m_shown.addYears(1)); }
    // The shown month in that year, held inside the range.
    Q_INVOKABLE void showYear(int year) { show(QDate(year, m_shown.isValid() ? m_shown.month() : 1, 1)); }

Q_SIGNALS:
    void localeChanged();
    void shownChanged();
    void yearsAheadChanged();

private:
    QDate firstMonth() const { return QDate(m_range.first.year(), m_range.first.month(), 1); }
    QDate lastMonth() const { return QDate(m_range.last.year(), m_range.last.month(), 1); }
    void show(QDate month);
    void openOn(const QString& stored, QDate today);
    void refreshCells();

    GadgetListModel* m_cells;
    Clock* m_clock = nullptr;
    QString m_locale = QStringLiteral("en");
    int m_yearsAhead = 50;
    DateRange m_range;
    QDate m_today;
    QDate m_initial;
    QDate m_shown; // the first day of the month shown
};

// An entry the entry-references field lists: a candidate by its title, or an
// id linked but among no candidate (an orphan) by the label that stands for it.
struct EntryRefItem {
    Q_GADGET
    QML_ANONYMOUS
    Q_PROPERTY(QString entryId MEMBER entryId)
    Q_PROPERTY(QString title MEMBER title)
public:
    QString entryId;
    QString title;

    friend bool operator==(const EntryRefItem&, const EntryRefItem&) = default;
};

// The entry-references field over the records of its section: what it shows
// and the links it makes, each written through the form's setField. It
// follows the form and the record list's signal, nothing else.
class EntryRefsModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(tav::EntryFormController* form READ form WRITE setForm NOTIFY inputsChanged)
    Q_PROPERTY(QString fieldKey READ fieldKey WRITE setFieldKey NOTIFY inputsChanged)
    Q_PROPERTY(QString sectionId READ sectionId WRITE setSectionId NOTIFY inputsChanged)
    Q_PROPERTY(tav::EntryRecordList* records READ records WRITE setRecords NOTIFY inputsChanged)
    // EntryRefItem per linked candidate, per orphan (its title the orphan's
    // label) and per available candidate.
    Q_PROPERTY(tav::GadgetListModel* linked READ linkedModel CONSTANT)
    Q_PROPERTY(tav::GadgetListModel* orphans READ orphansModel CONSTANT)
    Q_PROPERTY(tav::GadgetListModel* available READ availableModel CONSTANT)
    Q_PROPERTY(bool showsNone READ showsNone NOTIFY viewChanged)
    Q_PROPERTY(bool addReadsAdd READ addReadsAdd NOTIFY viewChanged)
    Q_PROPERTY(bool addEnabled READ addEnabled NOTIFY viewChanged)
    // Whether the picker is asked for; it shows only while a candidate is available.
    Q_PROPERTY(bool open READ isOpen NOTIFY viewChanged)
    Q_PROPERTY(bool pickerShown READ pickerShown NOTIFY viewChanged)

public:
    explicit EntryRefsModel(QObject* parent = nullptr);

    EntryFormController* form() const { return m_form; }
    void setForm(EntryFormController* form);
    const QString& fieldKey() const { return m_key; }
    void setFieldKey(const QString& key);
    const QString& sectionId() const { return m_sectionId; }
    void setSectionId(const QString& id);
    EntryRecordList* records() const { return m_records; }
    void setRecords(EntryRecordList* records);

    const EntryRefsView& view() const { return m_view; }
    GadgetListModel* linkedModel() const { return m_linked; }
    GadgetListModel* orphansModel() const { return m_orphans; }
    GadgetListModel* availableModel() const { return m_available; }
    QList<EntryRefItem> linked() const { return m_linked->rows<EntryRefItem>(); }
    QList<EntryRefItem> orphans() const { return m_orphans->rows<EntryRefItem>(); }
    QList<EntryRefItem> available() const { return m_available->rows<EntryRefItem>(); }
    bool showsNone() const { return m_view.showsNone(); }
    bool addReadsAdd() const { return m_view.addReadsAdd(); }
    bool addEnabled() const { return m_view.addEnabled(); }
    bool isOpen() const { return m_open; }
    bool pickerShown() const { return m_open && !m_view.available.isEmpty(); }

    // Links an id that is not linked; unlinks every occurrence of one that is.
    Q_INVOKABLE void toggle(const QString& id);
    // The add button: opens or closes the picker while a candidate is available.
    Q_INVOKABLE void toggleOpen();
    // A picker row: links the candidate; linking the last one closes the picker.
    Q_INVOKABLE void pick(const QString& id);

Q_SIGNALS:
    void inputsChanged();
    void viewChanged();

private:
    void refresh();

    GadgetListModel* m_linked;
    GadgetListModel* m_orphans;
    GadgetListModel* m_available;
    QPointer<EntryFormController> m_form;
    QPointer<EntryRecordList> m_records;
    QMetaObject::Connection m_formChanged;
    QMetaObject::Connection m_recordsChanged;
    QString m_key;
    QString m_sectionId;
    EntryRefsView m_view;
    bool m_open = false;
};

// The field rules QML asks for without a field at hand.
class FieldRules : public QObject {
    Q_OBJECT
    Q_MOC_INCLUDE("l10n/message_set.h")
    QML_ELEMENT
    QML_SINGLETON
public:
    explicit FieldRules(Clock& clock, QObject* parent = nullptr);
    // Today comes from the clock of the engine's scope.
    static FieldRules* create(QQmlEngine* engine, QJSEngine*);

    // Today's date on the scope's clock, as "YYYY-MM-DD": what a date picker opens on.
    Q_INVOKABLE QString today() const;

    // The keys of the form's top-level fields in schema order.
    Q_INVOKABLE QStringList fieldKeys(tav::EntryFormController* form) const;
    Q_INVOKABLE QString errorMessage(tav::MessageSet* messages, const QString& code, const QString& label) const;

private:
    Clock& m_clock;
};

} // namespace tav
