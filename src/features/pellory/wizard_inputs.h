#pragma once

#include "design/gadget_list_model.h"
#include "features/pellory/wizard_config.h"
#include "features/pellory/wizard_rules.h"
#include "l10n/schema_i18n.h"
#include "navigation/page_scopes.h"
#include "surface/demo_surface.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QQuickItem>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

class QQmlEngine;
class QJSEngine;

namespace tav {

class AppLocalizations;
class DemoSurfaceController;
class Clock;

// The rules of a wizard field's input, free of QML. Every answer is text; the
// encodings are those of wizard_rules.h.

// What a chip or a drop-down entry shows for the option at index: the option
// label at that position, or the option itself when the labels list is
// shorter.
QString wizardOptionLabel(const WizardField& field, int index);

// One chip of a radio or multiselect field.
struct WizardChip {
    QString value;
    QString label;
    bool chosen = false;

    bool operator==(const WizardChip&) const = default;
};
// One chip per option in schema order: a radio's chip is chosen when the
// answer is its option, a multiselect's when its option is among the choices.
// Choices that are no option show no chip (and stay in the answer).
QList<WizardChip> wizardChips(const WizardField& field, const QString& answer);
// The answer after a tap on the chip of option: a radio answers the option
// (again when it is chosen: a choice is not taken back), a multiselect
// chooses or unchooses it.
QString wizardChipAnswer(const WizardField& field, const QString& answer, const QString& option);

// The drop-down entries of a select, {value, label}: first the hint with the
// empty value (choosing it clears the answer, and an answer that is no option
// shows it), then each option.
QVariantList wizardSelectEntries(const WizardField& field, const QString& hint);

// "email", "phone", "number" for those types, else "" (the design's keyboard
// types); textarea is three lines, every other text input one.
QString wizardKeyboardType(WizardFieldType type);
int wizardInputLines(WizardFieldType type);

// The chosen recipients of a picker: the answer's choices, empty pieces
// dropped.
QStringList pickerSelection(const QString& answer);
// One chip of the recipient picker: a business recipient, its label (of the
// relationship, else of the role) and its invitation status as
// recipientStatusOf reads it.
struct PickerRow {
    Q_GADGET
    QML_ANONYMOUS
    Q_PROPERTY(QString recipientId MEMBER id)
    Q_PROPERTY(QString name MEMBER name)
    Q_PROPERTY(bool chosen MEMBER chosen)
    Q_PROPERTY(QString label MEMBER label)
    Q_PROPERTY(QString status MEMBER status)
    Q_PROPERTY(bool registered READ registered)
public:
    QString id;
    QString name;
    bool chosen = false;
    QString label;
    QString status = QStringLiteral("pending");

    bool registered() const { return status == u"registered"; }
    bool operator==(const PickerRow&) const = default;
};
// One reminder of the picker's warning: a chosen recipient not registered
// yet, and the mode its invitation dialog opens in (inviteModeFor).
struct PickerReminder {
    Q_GADGET
    QML_ANONYMOUS
    Q_PROPERTY(QString recipientId MEMBER id)
    Q_PROPERTY(QString name MEMBER name)
    Q_PROPERTY(QString mode MEMBER mode)
    Q_PROPERTY(QString tooltip MEMBER tooltip)
public:
    QString id;
    QString name;
    QString mode;
    QString tooltip;

    bool operator==(const PickerReminder&) const = default;
};
// The business recipients of the store in store order (oldest first), none
// chosen, each with its label in the messages' language and its status at
// nowIso. Computed once per store change.
QList<PickerRow> pickerRecipients(const DemoList<DemoRecipient>& recipients,
                                  const DemoList<DemoRecipientInvitation>& invitations, const QString& nowIso,
                                  const AppLocalizations& messages);
// The rows with those whose id is in the answer chosen. Ids of recipients no
// longer there (or of personal ones) stay in the answer and show nothing.
QList<PickerRow> pickerChoose(QList<PickerRow> rows, const QString& answer);
// The business recipients of the store in store order, each chosen when its
// id is in the answer (statuses "pending", labels empty).
QList<PickerRow> pickerRows(const DemoList<DemoRecipient>& recipients, const QString& answer);
// How many chosen ids belong to a row, each counted once.
int pickerChosenCount(const QList<PickerRow>& rows, const QString& answer);
// The chosen ids, in the answer's order and each once, of rows not
// registered, with the mode inviteModeFor gives and the tooltip "Send
// invitation to <name>" in the messages' language.
QList<PickerReminder> pickerReminders(const QList<PickerRow>& rows, const QString& answer,
                                      const DemoList<DemoRecipientInvitation>& invitations, const QString& nowIso,
                                      const AppLocalizations& messages);
// The count line: "<n> selected", or the nobody line at 0.
QString pickerCountText(const AppLocalizations& messages, int count);

// "\"<label>\" is required." in the messages' language, one text with the
// label in its place (French puts the label between guillemets with inner
// spaces; Arabic starts with an Arabic word, so the line reads right to left
// whatever the label's script).
QString missingAnswerMessage(const AppLocalizations& messages, const QString& label);

// A field as QML sees it: key, label, type (its name), required, options,
// optionLabels, placeholder ("" when none).
QVariantMap wizardFieldToMap(const WizardField& field);
WizardField wizardFieldFromMap(const QVariantMap& map);

// QML's way to the rules above, for a field given as wizardFieldToMap.
class WizardInputs : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    explicit WizardInputs(QObject* parent = nullptr) : QObject(parent) {}
    static WizardInputs* create(QQmlEngine*, QJSEngine*) { return new WizardInputs(nullptr); }

    Q_INVOKABLE QVariantList chips(const QVariantMap& field, const QString& answer) const;
    Q_INVOKABLE QString chipAnswer(const QVariantMap& field, const QString& answer, const QString& option) const;
    Q_INVOKABLE QVariantList selectEntries(const QVariantMap& field, const QString& hint) const;
    Q_INVOKABLE QString keyboardType(const QString& typeName) const;
    Q_INVOKABLE int lines(const QString& typeName) const;
    Q_INVOKABLE bool isToggleOn(const QString& answer) const;
    Q_INVOKABLE QString toggleAnswer(bool on) const;
    Q_INVOKABLE QString pickerToggle(const QString& answer, const QString& id) const;
};

// The add-item sheet's state: one category of a wizard (found by slug, step
// and key), the answers being edited (a copy of the initial item, or empty),
// the error naming the first blank required field. The initial item is never
// changed.
class AddItemSheetModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString locale READ locale WRITE setLocale NOTIFY textsChanged)
    Q_PROPERTY(QString title READ title NOTIFY textsChanged)
    Q_PROPERTY(QString categoryTitle READ categoryTitle NOTIFY textsChanged)
    Q_PROPERTY(QString primaryText READ primaryText NOTIFY textsChanged)
    Q_PROPERTY(bool editMode READ editMode NOTIFY textsChanged)
    // The fields as wizardFieldToMap gives them: the description WizardFieldInput
    // takes and hands to WizardInputs.
    Q_PROPERTY(QVariantList fields READ fields NOTIFY textsChanged)
    Q_PROPERTY(QStringList visibleKeys READ visibleKeys NOTIFY valuesChanged)
    // The answers by field key, as the category's schema names its fields.
    Q_PROPERTY(QVariantMap values READ values NOTIFY valuesChanged)
    Q_PROPERTY(QString errorText READ errorText NOTIFY errorChanged)
public:
    explicit AddItemSheetModel(QObject* parent = nullptr);

    // Sets the category and the initial item (none: add mode).
    void open(const WizardCategory& category, std::optional<WizardItem> initial);
    // The same, for QML: false when the wizard has no such category.
    Q_INVOKABLE bool openCategory(const QString& wizardSlug, int step, const QString& categoryKey,
                                  const QVariant& initial);

    QString locale() const { return m_locale; }
    void setLocale(const QString& locale);
    QString title() const;
    QString categoryTitle() const { return m_category.title; }
    QString primaryText() const;
    bool editMode() const { return m_editMode; }
    // Every field of the category in schema order (wizardFieldToMap).
    QVariantList fields() const;
    // The keys of the fields that show with the answers as they are.
    QStringList visibleKeys() const;
    QVariantMap values() const;
    const WizardItem& item() const { return m_values; }
    QString errorText() const { return m_error; }

    // A field's new answer: kept, the error cleared.
    Q_INVOKABLE void setAnswer(const QString& key, const QString& answer);
    // The item to return (the answers untrimmed, hidden ones included, fields
    // never touched absent), or none with the error set.
    std::optional<WizardItem> submit();
    Q_INVOKABLE QVariant submitted();
    // The item submitted last; none until a submit passed.
    const std::optional<WizardItem>& result() const { return m_result; }

Q_SIGNALS:
    void textsChanged();
    void valuesChanged();
    void errorChanged();

private:
    const AppLocalizations& messages() const;
    void setError(const QString& error);

    QString m_locale = QStringLiteral("en");
    WizardCategory m_category;
    WizardItem m_values;
    bool m_editMode = false;
    QString m_error;
    std::optional<WizardItem> m_result;
};

QVariantMap wizardItemToMap(const WizardItem& item);
// None for an absent (undefined or null) map.
std::optional<WizardItem> wizardItemFromMap(const QVariant& map);

// The recipient picker's state for an answer: the business recipients of
// the customer-surface store as chips, the count line, the reminders of the
// chosen recipients not registered yet and the owner's name that signs their
// invitations. Statuses and labels are read once per store (or language)
// change; a new answer only chooses among them.
class BeneficiaryPickerModel : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    // Given by the page (or the sheet) it is made in: the store is read from them.
    Q_PROPERTY(tav::PageScopes* scopes MEMBER m_scopes REQUIRED FINAL)
    Q_PROPERTY(QString value READ value WRITE setValue NOTIFY rowsChanged)
    Q_PROPERTY(QString locale READ locale WRITE setLocale NOTIFY rowsChanged)
    // PickerRow rows.
    Q_PROPERTY(tav::GadgetListModel* rows READ rows CONSTANT)
    // PickerReminder rows.
    Q_PROPERTY(tav::GadgetListModel* reminders READ reminders CONSTANT)
    Q_PROPERTY(int chosenCount READ chosenCount NOTIFY rowsChanged)
    Q_PROPERTY(QString countText READ countText NOTIFY rowsChanged)
    Q_PROPERTY(QString warningText READ warningText NOTIFY rowsChanged)
    Q_PROPERTY(QString ownerName READ ownerName NOTIFY rowsChanged)
public:
    // What the model reads; the owner's name absent while no profile is there.
    struct Services {
        DemoSurfaceController* surface = nullptr;
        const Clock* clock = nullptr;
        std::function<std::optional<QString>()> ownerName;
    };

    explicit BeneficiaryPickerModel(QObject* parent = nullptr);
    void attach(DemoSurfaceController* surface);
    void attach(Services services);

    QString value() const { return m_value; }
    void setValue(const QString& value);
    QString locale() const { return m_locale; }
    void setLocale(const QString& locale);
    GadgetListModel* rows() const { return m_rows; }
    GadgetListModel* reminders() const { return m_reminders; }
    int chosenCount() const { return m_count; }
    QString countText() const;
    QString warningText() const;
    QString ownerName() const;
    // How many times the statuses were read (for tests of the reading rule).
    int statusReads() const { return m_statusReads; }

    void classBegin() override {}
    void componentComplete() override;

Q_SIGNALS:
    void rowsChanged();

private:
    const AppLocalizations& messages() const;
    QString nowIso() const;
    void readStore();
    void refreshRows();

    PageScopes* m_scopes = nullptr;
    GadgetListModel* m_rows;
    GadgetListModel* m_reminders;
    Services m_services;
    QPointer<DemoSurfaceController> m_surface;
    QList<PickerRow> m_recipients;
    QString m_value;
    QString m_locale = QStringLiteral("en");
    int m_count = 0;
    int m_statusReads = 0;
};

// Shows the add-item sheet of a category in the window of `context`, in the
// page's language, and answers, once it closes, the item or none (closed, cancelled, or not shown).
// The sheet works in `scopes`, those of the page that opens it.
QCoro::Task<std::optional<WizardItem>> showPelloryAddItemDialog(QQuickItem* context, PageScopes* scopes,
                                                                WizardCategory category,
                                                                std::optional<WizardItem> initial = std::nullopt);
// The category of a wizard's step, its texts translated by the overlay; none
// when there is no such one.
std::optional<WizardCategory> findWizardCategory(const QString& wizardSlug, int step, const QString& categoryKey,
                                                 const SchemaI18n& i18n = SchemaI18n());

} // namespace tav
