/*
 * Supplies the logic behind the wizard's input controls, the add-item sheet and the recipient
 * picker. Free functions compute chips, select entries, picker rows and reminders from a field or
 * the store plus the stored answer text; WizardInputs offers the field ones in terms of variant
 * maps. AddItemSheetModel holds one category and its answers between open and submit, and keeps
 * the accepted item for the dialog function to collect after closing. BeneficiaryPickerModel works
 * in two stages: readStore rebuilds its recipients from the surface, and refreshRows applies the
 * current answer to them.
 */
#include "features/pellory/wizard_inputs.h"

#include "core/clock.h"
#include "core/scope_registry.h"
#include "design/confirm_dialog.h"
#include "features/pellory/access/access_vocabulary.h"
#include "features/onboarding/onboarding_scope.h"
#include "features/pellory/recipients/business_recipients_page.h"
#include "features/pellory/recipients/recipient_status.h"
#include "features/pellory/wizard_catalogue.h"
#include "features/pellory/wizard_i18n.h"
#include "l10n/app_localizations.h"
#include "surface/demo_surface_controller.h"
#include "surface/recipient_texts.h"
#include "surface/surface_scope.h"

#include <QHash>
#include <QSet>

#include <memory>
#include <optional>

namespace tav {

QString wizardOptionLabel(const WizardField& field, int index)
{
    if (index < 0 || index >= field.options.size())
        return QString();
    // A field that was never localized has no labels and shows its stored values. With two options
    // and one label, index 1 falls back to the second option's own text.
    return index < field.optionLabels.size() ? field.optionLabels.at(index) : field.options.at(index);
}

QList<WizardChip> wizardChips(const WizardField& field, const QString& answer)
{
    const bool multiple = field.type == WizardFieldType::multiselect;
    // A single-choice answer becomes a one-element list, so the same containment test serves both
    // kinds. It compares whole values, not parts of them.
    const QStringList chosen = multiple ? splitChoices(answer) : QStringList{answer};
    QList<WizardChip> chips;
    for (int i = 0; i < field.options.size(); ++i)
        chips.append({field.options.at(i), wizardOptionLabel(field, i), chosen.contains(field.options.at(i))});
    return chips;
}

QString wizardChipAnswer(const WizardField& field, const QString& answer, const QString& option)
{
    // Only multiselect toggles. For the other types, choosing the option already chosen leaves the
    // answer as it is and does not clear it.
    return field.type == WizardFieldType::multiselect ? toggleChoice(answer, option) : option;
}

QVariantList wizardSelectEntries(const WizardField& field, const QString& hint)
{
    // The leading entry has an empty value, so the user can go back to no answer. It shifts the
    // rest: option i is entry i + 1.
    QVariantList entries{QVariantMap{{QStringLiteral("value"), QString()}, {QStringLiteral("label"), hint}}};
    for (int i = 0; i < field.options.size(); ++i)
        entries.append(QVariantMap{{QStringLiteral("value"), field.options.at(i)},
                                   {QStringLiteral("label"), wizardOptionLabel(field, i)}});
    return entries;
}

QString wizardKeyboardType(WizardFieldType type)
{
    switch (type) {
    case WizardFieldType::email:
        return QStringLiteral("email");
    case WizardFieldType::phone:
        return QStringLiteral("phone");
    case WizardFieldType::number:
        return QStringLiteral("number");
    default:
        return QString();
    }
}

int wizardInputLines(WizardFieldType type) { return type == WizardFieldType::textarea ? 3 : 1; }

QStringList pickerSelection(const QString& answer)
{
    // Empty ids are dropped so that they never count as a chosen recipient. Order and duplicates
    // stay, and the functions that count or list must deal with repeats themselves.
    QStringList ids = splitChoices(answer);
    ids.removeAll(QString());
    return ids;
}

// Rows are built without regard to the answer, all unchosen, so a caller can keep them and run
// only pickerChoose when the answer changes.
QList<PickerRow> pickerRecipients(const DemoList<DemoRecipient>& recipients,
                                  const DemoList<DemoRecipientInvitation>& invitations, const QString& nowIso,
                                  const AppLocalizations& messages)
{
    const QHash<QString, RecipientStatus> statuses = recipientStatusesOf(invitations, nowIso);
    QList<PickerRow> rows;
    for (const auto& r : recipients) {
        if (r->scope != u"business")
            continue;
        PickerRow row{r->id, r->name, false};
        // The relationship is preferred as label; the role stands in only when there is none.
        row.label = localizedRecipientLabel(messages, r->relationship ? r->relationship : r->role);
        row.status = recipientStatusIn(statuses, r->id).status;
        rows.append(row);
    }
    return rows;
}

// Takes the rows by value, so a caller's kept list is not marked. Every row is set either way,
// which also clears an earlier choice.
QList<PickerRow> pickerChoose(QList<PickerRow> rows, const QString& answer)
{
    const QStringList ids = pickerSelection(answer);
    const QSet<QString> chosen(ids.begin(), ids.end());
    for (PickerRow& row : rows)
        row.chosen = chosen.contains(row.id);
    return rows;
}

QList<PickerRow> pickerRows(const DemoList<DemoRecipient>& recipients, const QString& answer)
{
    QList<PickerRow> rows;
    for (const auto& r : recipients) {
        if (r->scope == u"business")
            rows.append({r->id, r->name, false});
    }
    return pickerChoose(std::move(rows), answer);
}

// Counts rows, not ids. With rows a and b, an answer naming a twice and an unknown x gives 1.
int pickerChosenCount(const QList<PickerRow>& rows, const QString& answer)
{
    const QStringList ids = pickerSelection(answer);
    const QSet<QString> chosen(ids.begin(), ids.end());
    return int(std::count_if(rows.begin(), rows.end(), [&](const PickerRow& row) { return chosen.contains(row.id); }));
}

QList<PickerReminder> pickerReminders(const QList<PickerRow>& rows, const QString& answer,
                                      const DemoList<DemoRecipientInvitation>& invitations, const QString& nowIso,
                                      const AppLocalizations& messages)
{
    // The pointers lead into the caller's rows, which must not change during this call.
    QHash<QString, const PickerRow*> byId;
    byId.reserve(rows.size());
    for (const PickerRow& row : rows)
        byId.insert(row.id, &row);
    QList<PickerReminder> reminders;
    QSet<QString> seen;
    // Filled only when the first unregistered recipient turns up, and then reused; if everyone
    // chosen is registered, the pass over the invitations is saved.
    std::optional<QHash<QString, RecipientStatus>> statuses;
    // Reminders follow the order of the answer, one per recipient even if an id is repeated.
    for (const QString& id : pickerSelection(answer)) {
        if (seen.contains(id))
            continue;
        seen.insert(id);
        const PickerRow* row = byId.value(id);
        // An id with no matching row, such as a recipient no longer in the list, gets no reminder.
        if (!row || row->registered())
            continue;
        if (!statuses)
            statuses = recipientStatusesOf(invitations, nowIso);
        reminders.append({row->id, row->name, inviteModeOf(recipientStatusIn(*statuses, row->id)),
                          messages.format(QStringLiteral("pelloryPickerReminderTip"),
                                          {{QStringLiteral("name"), row->name}})});
    }
    return reminders;
}

QString pickerCountText(const AppLocalizations& messages, int count)
{
    if (count <= 0)
        return messages.text(QStringLiteral("pelloryPickerNobody"));
    return messages.format(QStringLiteral("pelloryPickerSelected"), {{QStringLiteral("count"), QString::number(count)}});
}

QString missingAnswerMessage(const AppLocalizations& messages, const QString& label)
{
    return messages.format(QStringLiteral("pelloryAddItemMissing"), {{QStringLiteral("label"), label}});
}

// The showIf condition is not carried in the map. Visibility is decided on the full category, in
// AddItemSheetModel::visibleKeys.
QVariantMap wizardFieldToMap(const WizardField& field)
{
    return {{QStringLiteral("key"), field.key},
            {QStringLiteral("label"), field.label},
            {QStringLiteral("type"), wizardFieldTypeName(field.type)},
            {QStringLiteral("required"), field.required},
            {QStringLiteral("options"), field.options},
            {QStringLiteral("optionLabels"), field.optionLabels},
            {QStringLiteral("placeholder"), field.placeholder.value_or(QString())}};
}

WizardField wizardFieldFromMap(const QVariantMap& map)
{
    WizardField field;
    field.key = map.value(QStringLiteral("key")).toString();
    field.label = map.value(QStringLiteral("label")).toString();
    // An unknown or missing type is treated as plain text instead of failing, unlike the strict
    // catalogue reader.
    field.type = wizardFieldTypeFromName(map.value(QStringLiteral("type")).toString()).value_or(WizardFieldType::text);
    field.required = map.value(QStringLiteral("required")).toBool();
    field.options = map.value(QStringLiteral("options")).toStringList();
    field.optionLabels = map.value(QStringLiteral("optionLabels")).toStringList();
    const QString placeholder = map.value(QStringLiteral("placeholder")).toString();
    // Undoes the flattening in wizardFieldToMap, where an absent placeholder is written as an
    // empty text.
    if (!placeholder.isEmpty())
        field.placeholder = placeholder;
    return field;
}

QVariantList WizardInputs::chips(const QVariantMap& field, const QString& answer) const
{
    QVariantList out;
    for (const WizardChip& chip : wizardChips(wizardFieldFromMap(field), answer))
        out.append(QVariantMap{{QStringLiteral("value"), chip.value},
                               {QStringLiteral("label"), chip.label},
                               {QStringLiteral("chosen"), chip.chosen}});
    return out;
}

QString WizardInputs::chipAnswer(const QVariantMap& field, const QString& answer, const QString& option) const
{
    return wizardChipAnswer(wizardFieldFromMap(field), answer, option);
}

QVariantList WizardInputs::selectEntries(const QVariantMap& field, const QString& hint) const
{
    return wizardSelectEntries(wizardFieldFromMap(field), hint);
}

QString WizardInputs::keyboardType(const QString& typeName) const
{
    return wizardKeyboardType(wizardFieldTypeFromName(typeName).value_or(WizardFieldType::text));
}

int WizardInputs::lines(const QString& typeName) const
{
    return wizardInputLines(wizardFieldTypeFromName(typeName).value_or(WizardFieldType::text));
}

// The tav:: prefix is needed: the member hides the free function of the same name, so an
// unqualified call would call itself.
bool WizardInputs::isToggleOn(const QString& answer) const { return tav::isToggleOn(answer); }

QString WizardInputs::toggleAnswer(bool on) const { return tav::toggleAnswer(on); }

QString WizardInputs::pickerToggle(const QString& answer, const QString& id) const
{
    // Empty ids are removed both before and after the toggle, so the answer that goes back to be
    // stored holds real ids only.
    return joinChoices(pickerSelection(toggleChoice(joinChoices(pickerSelection(answer)), id)));
}

QVariantMap wizardItemToMap(const WizardItem& item)
{
    // The map sorts by key, so the order of the item's answers is not kept.
    QVariantMap map;
    for (const auto& [key, value] : item)
        map.insert(key, value);
    return map;
}

std::optional<WizardItem> wizardItemFromMap(const QVariant& map)
{
    // Nothing here means that a new item is added. A map that is present but empty still yields an
    // item, which puts the sheet into edit mode.
    if (!map.isValid() || map.isNull())
        return std::nullopt;
    WizardItem item;
    const QVariantMap members = map.toMap();
    for (auto it = members.begin(); it != members.end(); ++it)
        item.set(it.key(), it.value().toString());
    return item;
}

AddItemSheetModel::AddItemSheetModel(QObject* parent) : QObject(parent) {}

void AddItemSheetModel::open(const WizardCategory& category, std::optional<WizardItem> initial)
{
    m_category = category;
    m_editMode = initial.has_value();
    m_values = initial.value_or(WizardItem());
    // Clears the result of an earlier use, so a sheet closed without submitting reports nothing.
    // The signals come last, once category, mode and values all belong to the new item.
    m_result.reset();
    setError(QString());
    Q_EMIT textsChanged();
    Q_EMIT valuesChanged();
}

std::optional<WizardCategory> findWizardCategory(const QString& wizardSlug, int step, const QString& categoryKey,
                                                 const SchemaI18n& i18n)
{
    const WizardConfigPtr found = pelloryWizard(wizardSlug);
    if (!found)
        return std::nullopt;
    // The whole wizard is localized first. The search still works because step numbers and
    // category keys are left untranslated, and the category is returned by value, so it does not
    // depend on the wizard.
    const WizardConfigPtr wizard = localizeWizard(found, i18n);
    for (const WizardStepDef& s : wizard->steps)
        if (s.number == step)
            for (const WizardCategory& category : s.categories)
                if (category.key == categoryKey)
                    return category;
    return std::nullopt;
}

bool AddItemSheetModel::openCategory(const QString& wizardSlug, int step, const QString& categoryKey,
                                     const QVariant& initial)
{
    // When nothing matches, the model keeps its previous state and the caller learns of it only
    // through the false result.
    const std::optional<WizardCategory> category = findWizardCategory(wizardSlug, step, categoryKey);
    if (category)
        open(*category, wizardItemFromMap(initial));
    return category.has_value();
}

const AppLocalizations& AddItemSheetModel::messages() const { return accessMessagesFor(m_locale); }

void AddItemSheetModel::setLocale(const QString& locale)
{
    if (locale == m_locale)
        return;
    m_locale = locale;
    Q_EMIT textsChanged();
}

// Uses the category's item label as the noun, with a general one for a category that has none. The
// category's own texts keep the language it was opened in; the surrounding message follows the
// model's locale.
QString AddItemSheetModel::title() const
{
    const QString noun = m_category.itemLabel.value_or(messages().text(QStringLiteral("pelloryItemNounDefault")));
    return messages().format(m_editMode ? QStringLiteral("pelloryAddItemEditTitle") : QStringLiteral("pelloryAddItemAddTitle"),
                             {{QStringLiteral("noun"), noun}});
}

QString AddItemSheetModel::primaryText() const
{
    // In add mode the button carries the same text as the title.
    return m_editMode ? messages().text(QStringLiteral("pelloryAddItemSaveChanges")) : title();
}

QVariantList AddItemSheetModel::fields() const
{
    QVariantList out;
    for (const WizardField& field : m_category.fields)
        out.append(wizardFieldToMap(field));
    return out;
}

QStringList AddItemSheetModel::visibleKeys() const
{
    QStringList keys;
    // Depends on the current answers, so it has to be read again after each valuesChanged.
    // fields() lists all fields, hidden ones included.
    for (const WizardField& field : m_category.fields)
        if (isWizardFieldVisible(field, m_values))
            keys.append(field.key);
    return keys;
}

QVariantMap AddItemSheetModel::values() const { return wizardItemToMap(m_values); }

void AddItemSheetModel::setError(const QString& error)
{
    if (error == m_error)
        return;
    m_error = error;
    Q_EMIT errorChanged();
}

void AddItemSheetModel::setAnswer(const QString& key, const QString& answer)
{
    m_values.set(key, answer);
    // Any edit removes the error, even one to another field; the next submit checks again.
    setError(QString());
    Q_EMIT valuesChanged();
}

std::optional<WizardItem> AddItemSheetModel::submit()
{
    // Only the first missing field is reported, and the answers stay so that the user can complete
    // them.
    if (const WizardField* missing = firstMissingRequiredField(m_category, m_values)) {
        setError(missingAnswerMessage(messages(), missing->label));
        return std::nullopt;
    }
    m_result = m_values;
    return m_result;
}

QVariant AddItemSheetModel::submitted()
{
    const std::optional<WizardItem> item = submit();
    // An invalid variant tells the caller that the item was refused and the sheet should stay open
    // with its error.
    return item ? QVariant(wizardItemToMap(*item)) : QVariant();
}

void BeneficiaryPickerModel::attach(DemoSurfaceController* surface) { attach(Services{.surface = surface}); }

void BeneficiaryPickerModel::attach(Services services)
{
    // Drops the links to the previous surface before replacing it. Otherwise attaching the same
    // one twice would run readStore twice per change, and an old one would keep triggering reads.
    if (m_surface)
        disconnect(m_surface, nullptr, this, nullptr);
    m_services = std::move(services);
    m_surface = m_services.surface;
    if (m_surface) {
        connect(m_surface, &DemoSurfaceController::recipientsChanged, this, &BeneficiaryPickerModel::readStore);
        connect(m_surface, &DemoSurfaceController::recipientInvitationsChanged, this,
                &BeneficiaryPickerModel::readStore);
    }
    readStore();
}

void BeneficiaryPickerModel::setValue(const QString& value)
{
    if (value == m_value)
        return;
    m_value = value;
    // The answer affects only the choice, count and reminders, so the kept recipients need not be
    // rebuilt.
    refreshRows();
}

void BeneficiaryPickerModel::setLocale(const QString& locale)
{
    if (locale == m_locale)
        return;
    m_locale = locale;
    // A full read is needed here, because the recipients' labels were translated when they were
    // built.
    readStore();
}

BeneficiaryPickerModel::BeneficiaryPickerModel(QObject* parent)
    : QObject(parent), m_rows(GadgetListModel::of<PickerRow>(this)),
      m_reminders(GadgetListModel::of<PickerReminder>(this))
{
}

const AppLocalizations& BeneficiaryPickerModel::messages() const { return accessMessagesFor(m_locale); }

QString BeneficiaryPickerModel::nowIso() const
{
    // Without a clock the time is an empty text. No expiry sorts before it, so no invitation is
    // then turned into "expired".
    return m_services.clock ? demoNowIso(*m_services.clock) : QString();
}

void BeneficiaryPickerModel::readStore()
{
    if (m_surface) {
        ++m_statusReads;
        const DemoSurfaceState& state = m_surface->state();
        m_recipients = pickerRecipients(state.recipients, state.recipientInvitations, nowIso(), messages());
    } else {
        // Without a surface the picker is emptied, so no rows of a former one remain.
        m_recipients.clear();
    }
    refreshRows();
}

void BeneficiaryPickerModel::refreshRows()
{
    // Marks a copy; m_recipients itself stays unmarked and can be reused for the next answer.
    m_rows->setRows(pickerChoose(m_recipients, m_value));
    m_count = pickerChosenCount(m_recipients, m_value);
    m_reminders->setRows(m_surface ? pickerReminders(m_recipients, m_value, m_surface->state().recipientInvitations,
                                                     nowIso(), messages())
                                   : QList<PickerReminder>());
    // Sent only after rows, count and reminders are all updated, so countText and warningText read
    // at this signal agree with the rows.
    Q_EMIT rowsChanged();
}

QString BeneficiaryPickerModel::countText() const { return pickerCountText(messages(), m_count); }

QString BeneficiaryPickerModel::warningText() const
{
    // Each chosen recipient who is not registered has one reminder row, so the number of rows is
    // the count to warn about.
    return messages().format(QStringLiteral("pelloryPickerUnregistered"),
                             {{QStringLiteral("count"), QString::number(m_reminders->rowCount())}});
}

QString BeneficiaryPickerModel::ownerName() const
{
    // The reader may be unset, as when only a surface was attached; the fallback name is used
    // then.
    return ownerDisplayNameOr(m_services.ownerName ? m_services.ownerName() : std::nullopt);
}

void BeneficiaryPickerModel::componentComplete()
{
    // Without a registry the model is left as it was, so services attached by hand stay in place.
    ScopeRegistry* registry = registryOf(m_scopes, "beneficiary-picker");
    if (!registry)
        return;
    ScopeRegistry& scope = *registry;
    // Surface and clock are held by address, so the scope that owns them must last as long as the
    // picker uses them.
    attach({.surface = &scope.get<SurfaceScope>().demoSurface(),
            .clock = &scope.get<Clock>(),
            .ownerName = ownerProfileReaders(scope.get<OnboardingScope>()).displayName});
}

QCoro::Task<std::optional<WizardItem>> showPelloryAddItemDialog(QQuickItem* context, PageScopes* scopes,
                                                                WizardCategory category,
                                                                std::optional<WizardItem> initial)
{
    // The coroutine frame owns the model while the dialog gets only a plain pointer to it. The
    // model therefore has to live until the dialog is gone.
    auto model = std::make_unique<AddItemSheetModel>();
    model->open(category, std::move(initial));
    QObject* dialog = openWindowDialog(context, "import Testavia.Features.Pellory\nAddItemSheet {}\n",
                                       QStringLiteral("qrc:/testavia-add-item-sheet.qml"),
                                       {{QStringLiteral("model"), QVariant::fromValue<QObject*>(model.get())},
                                        {QStringLiteral("scopes"), QVariant::fromValue(scopes)}},
                                       QStringLiteral("add-item"), true);
    // Waits for the dialog's destruction, not just for a submit, so the sheet can no longer touch
    // the model when the frame releases it.
    QCoro::Task<void> closing = dialogDestroyed(dialog);
    co_await std::move(closing);
    // Nothing here means that the sheet was closed without an accepted submit.
    std::optional<WizardItem> result = model->result();
    co_return result;
}

} // namespace tav
