/*
 * Turns one step of a wizard's schema, plus the answers its controller holds, into properties and
 * row models for QML. attach, the setters and a change of translations lead to rebuild, which
 * finds the step, its row models and its controller and ends in refreshState. Changes in the
 * controller arrive through follow, which times the flash and then calls refreshState too. Edits
 * run the other way: they are handed to the controller, and the page shows them when it signals
 * back. Until attach has run, the setters only store their values.
 */
#include "features/pellory/wizard_step/business_wizard_step_page.h"

#include "core/background.h"
#include "core/clock.h"
#include "core/scope_registry.h"
#include "features/pellory/access/access_vocabulary.h"
#include "features/pellory/data/business_wizard_controller.h"
#include "features/pellory/pellory_scope.h"
#include "features/pellory/pellory_sections.h"
#include "features/pellory/wizard_catalogue.h"
#include "features/pellory/wizard_i18n.h"
#include "features/pellory/wizard_inputs.h"
#include "features/pellory/wizard_rules.h"
#include "l10n/app_localizations.h"
#include "l10n/schema_i18n.h"
#include "navigation/routes.h"


#include <chrono>

namespace tav {

namespace {

const QString area = QStringLiteral("pellory");
constexpr std::chrono::milliseconds kFlashHold{1800};

// White space alone counts as no answer. This is only a test: callers show the answer as it was
// stored, except for the trimmed percentages.
bool hasText(const QString& answer) { return !answer.trimmed().isEmpty(); }

} // namespace

QString wizardItemTitle(const WizardCategory& category, const WizardItem& item, int index, const QString& noun)
{
    if (!category.fields.isEmpty()) {
        const QString first = wizardAnswer(item, category.fields.first().key);
        if (hasText(first))
            return first;
    }
    // With a blank first field and "Oslo" as the next stored answer, the title is "Oslo". An item
    // without any text at index 2 and the noun "Owner" becomes "Owner 3".
    for (const auto& [field, answer] : item)
        if (hasText(answer))
            return answer;
    return noun + QLatin1Char(' ') + QString::number(index + 1);
}

QString wizardItemSubtitle(const WizardCategory& category, const WizardItem& item)
{
    QStringList parts;
    // Field 0 is left to the title. A blank answer uses up one of the three candidates but not one
    // of the two parts: blank, "Oslo" and "40" in a number field keyed "sharePercent" give "Oslo ·
    // 40%".
    for (qsizetype i = 1; i < category.fields.size() && i <= 3 && parts.size() < 2; ++i) {
        const WizardField& field = category.fields.at(i);
        const QString answer = wizardAnswer(item, field.key);
        if (!hasText(answer))
            continue;
        // A share is stored as the bare number its field asks for: the row says what it counts.
        const bool share = field.type == WizardFieldType::number && field.key.endsWith(QLatin1String("Percent"));
        parts << (share ? answer.trimmed() + u'%' : answer);
    }
    return parts.join(QStringLiteral(" · "));
}

QString wizardItemNoun(const AppLocalizations& messages, const WizardCategory& category)
{
    // Only an absent label falls back to the default; one that is set but empty is kept.
    return category.itemLabel.value_or(messages.text(QStringLiteral("pelloryItemNounDefault")));
}

QString optionalityBadgeText(const AppLocalizations& messages, WizardOptionality optionality)
{
    // There is no default label, so a compiler can warn when an enumerator is added. The optional
    // case breaks out to the shared return below.
    switch (optionality) {
    case WizardOptionality::required_:
        return messages.text(QStringLiteral("pelloryOptionalityRequired"));
    case WizardOptionality::recommended:
        return messages.text(QStringLiteral("pelloryOptionalityRecommended"));
    case WizardOptionality::optional:
        break;
    }
    return messages.text(QStringLiteral("pelloryOptionalityOptional"));
}

QString wizardStepCounter(const AppLocalizations& messages, int step, int steps)
{
    return messages.format(QStringLiteral("pelloryStepCounter"),
                           {{QStringLiteral("n"), QString::number(step)}, {QStringLiteral("m"), QString::number(steps)}});
}

QString requiresEntryMessage(const AppLocalizations& messages, const QString& label)
{
    return messages.format(QStringLiteral("pelloryStepRequiresEntry"), {{QStringLiteral("label"), label}});
}

// ---- rows

QVariant WizardItemRows::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const Row& row = m_rows.at(index.row());
    switch (role) {
    case TitleRole:
        return row.title;
    case SubtitleRole:
        return row.subtitle;
    default:
        return {};
    }
}

QHash<int, QByteArray> WizardItemRows::roleNames() const
{
    return {{TitleRole, "title"}, {SubtitleRole, "subtitle"}};
}

// Compares by position, not by identity. Deleting A from A, B, C drops the last row, then rewrites
// row 0 to B and row 1 to C, so two delegates stay and only their texts change.
void WizardItemRows::setRows(const QList<Row>& rows)
{
    const int before = int(m_rows.size());
    const int after = int(rows.size());
    if (after < before) {
        // Both ends of the range are inclusive: going from 5 rows to 3 removes rows 3 to 4. The
        // list may change only between the begin and end calls, or attached views lose track of
        // the model.
        beginRemoveRows({}, after, before - 1);
        m_rows.resize(after);
        endRemoveRows();
    }
    // Only positions present in both lists are compared; an equal row sends no signal.
    for (int i = 0; i < std::min(before, after); ++i)
        if (!(m_rows.at(i) == rows.at(i))) {
            m_rows[i] = rows.at(i);
            Q_EMIT dataChanged(index(i), index(i));
        }
    if (after > before) {
        beginInsertRows({}, before, after - 1);
        m_rows.append(rows.mid(before));
        endInsertRows();
    }
    // Sent last, when the model already has its final size, and not at all for a change of texts
    // alone.
    if (after != before)
        Q_EMIT countChanged();
}

// ---- the page

BusinessWizardStepPage::BusinessWizardStepPage(QObject* parent)
    : QObject(parent), m_categories(GadgetListModel::of<WizardCategoryView>(this))
{
}

BusinessWizardStepPage::~BusinessWizardStepPage()
{
    // The timer's callback captures this page, so it must not stay pending once the page is gone.
    if (m_flashTimer)
        m_flashTimer->cancel();
}

void BusinessWizardStepPage::attach(std::function<BusinessWizardController&(const QString&)> controllers,
                                    Clock* clock, SchemaCatalog* translations)
{
    m_controllers = std::move(controllers);
    m_clock = clock;
    // Has to be set before the rebuild below, which returns at once on an unbound page.
    m_bound = true;
    // Without this, a second attach would leave the former catalogue still triggering rebuilds
    // here.
    if (m_translations)
        disconnect(m_translations, nullptr, this, nullptr);
    m_translations = translations;
    if (m_translations)
        connect(m_translations, &SchemaCatalog::changed, this, &BusinessWizardStepPage::rebuild);
    rebuild();
}

// QML has set the initial properties by now, so slug, step and locale are worked out together in
// one rebuild. Without a registry the page stays unbound.
void BusinessWizardStepPage::componentComplete()
{
    ScopeRegistry* registry = registryOf(m_scopes, "wizard-step");
    if (!registry)
        return;
    PelloryScope& pellory = registry->get<PelloryScope>();
    // The lambda keeps a reference to the scope, which therefore has to outlive this page's use of
    // it.
    attach([&pellory](const QString& slug) -> BusinessWizardController& { return pellory.businessWizardController(slug); },
           &registry->get<Clock>(), &registry->get<SchemaCatalog>());
}

const AppLocalizations& BusinessWizardStepPage::messages() const { return accessMessagesFor(m_locale); }

void BusinessWizardStepPage::setLocale(const QString& locale)
{
    // An equal value stops here and costs no rebuild and no signals; the slug and step setters do
    // the same.
    if (locale == m_locale)
        return;
    m_locale = locale;
    rebuild();
}

void BusinessWizardStepPage::setWizardSlug(const QString& slug)
{
    if (slug == m_slug)
        return;
    m_slug = slug;
    rebuild();
}

void BusinessWizardStepPage::setStep(int step)
{
    if (step == m_step)
        return;
    m_step = step;
    rebuild();
}

// The order matters: the step decides which row models exist and whether a controller is needed,
// and all of them must be in place before the signals make QML read them.
void BusinessWizardStepPage::rebuild()
{
    if (!m_bound)
        return;
    const WizardConfigPtr source = pelloryWizard(m_slug);
    m_wizard = source ? localizeWizard(source, m_translations ? m_translations->value() : SchemaI18n()) : nullptr;
    // m_stepDef points into the config held by m_wizard, so it is dropped as soon as m_wizard is
    // replaced. The step is then found by its number, not its position; without a match it stays
    // null and known() is false.
    m_stepDef = nullptr;
    if (m_wizard)
        for (const WizardStepDef& s : m_wizard->steps)
            if (s.number == m_step)
                m_stepDef = &s;

    // The rows of the list categories: kept for a key that stays, so the
    // views over them stay too.
    QHash<QString, WizardItemRows*> rows;
    // take moves a surviving model over and gives nullptr for a key that had none. What is left in
    // m_rows afterwards belongs to categories that are no longer shown.
    if (m_stepDef)
        for (const WizardCategory& c : m_stepDef->categories)
            if (isListCategory(c))
                rows.insert(c.key, m_rows.take(c.key));
    // Deletion waits for the event loop, because views may still be bound to these models until
    // the signals below reach them.
    for (WizardItemRows* gone : std::as_const(m_rows))
        if (gone)
            gone->deleteLater();
    m_rows = std::move(rows);
    // Fills the gaps left by take. The page is the parent, so a model that rows() hands to QML
    // stays owned here and is not garbage collected.
    for (auto it = m_rows.begin(); it != m_rows.end(); ++it)
        if (!it.value())
            it.value() = new WizardItemRows(this);

    // A slug or step that is not in the catalogue never asks for a controller.
    BusinessWizardController* controller = nullptr;
    if (m_stepDef && m_controllers)
        controller = &m_controllers(m_slug);
    // Moving between steps of one wizard normally keeps the controller, and with it a running
    // flash or a shown failure. Only a different controller resets them.
    if (controller != m_controller) {
        if (m_controller)
            disconnect(m_controller, nullptr, this, nullptr);
        m_controller = controller;
        if (m_flashTimer)
            m_flashTimer->cancel();
        m_flashPending = false;
        m_failed = false;
        if (m_controller) {
            // The first build shows no pill; a failure not yet mended shows.
            m_lastTick = m_controller->state().savedTick;
            m_failed = m_controller->mirrorWrite() == MirrorWrite::failed;
            connect(m_controller, &BusinessWizardController::changed, this, &BusinessWizardStepPage::follow);
            connect(m_controller, &BusinessWizardController::mirrorWriteChanged, this,
                    &BusinessWizardStepPage::mirrorWriteChanged);
        }
        Q_EMIT flashChanged();
    }
    // Comes after m_rows is complete, so a block created for a category finds its model through
    // rows(). The models are filled by refreshState below.
    m_categories->setRows(categoryViews());
    Q_EMIT textsChanged();
    refreshState();
}

void BusinessWizardStepPage::follow()
{
    // Only a tick that differs from the last one seen starts the flash; any other change goes
    // straight to refreshState.
    if (m_controller && m_controller->state().savedTick != m_lastTick) {
        m_lastTick = m_controller->state().savedTick;
        // Restarts the hold, so it counts from the latest change: with changes at 0 and 1,000 ms
        // the flash ends at 2,800 ms, not at 1,800.
        if (m_flashTimer)
            m_flashTimer->cancel();
        m_flashPending = true;
        if (m_clock)
            m_flashTimer = m_clock->startSingleShot(kFlashHold, [this] {
                m_flashPending = false;
                Q_EMIT flashChanged();
            }, this);
        Q_EMIT flashChanged();
    }
    refreshState();
}

void BusinessWizardStepPage::mirrorWriteChanged()
{
    if (!m_controller)
        return;
    // An outcome that is neither failed nor landed leaves m_failed alone, so the failure line does
    // not flicker away while a retry has yet to finish. The signal is sent in each case because
    // flashVisible reads the outcome itself.
    const MirrorWrite outcome = m_controller->mirrorWrite();
    if (outcome == MirrorWrite::failed)
        m_failed = true;
    else if (outcome == MirrorWrite::landed)
        m_failed = false;
    Q_EMIT flashChanged();
}

void BusinessWizardStepPage::refreshState()
{
    if (m_stepDef && m_controller) {
        const BusinessWizardState& state = m_controller->state();
        for (const WizardCategory& c : m_stepDef->categories) {
            // Inline categories have no model in m_rows and are skipped; QML reads their answers
            // through values().
            WizardItemRows* rows = m_rows.value(c.key);
            if (!rows)
                continue;
            const QString itemNoun = wizardItemNoun(messages(), c);
            QList<WizardItemRows::Row> out;
            const QList<WizardItem>& items = state.itemsFor(m_step, c.key);
            for (int i = 0; i < items.size(); ++i)
                out.append({wizardItemTitle(c, items.at(i), i, itemNoun), wizardItemSubtitle(c, items.at(i))});
            rows->setRows(out);
        }
    } else {
        // Matters when the controller is gone while the step is still known: its list categories
        // are emptied. For an unknown step m_rows is already empty.
        for (WizardItemRows* rows : std::as_const(m_rows))
            rows->setRows({});
    }
    // values and visibleKeys are computed on each read, so there is no former result to compare
    // with and both signals are always sent.
    Q_EMIT valuesChanged();
    Q_EMIT stateChanged();
}

// The pointer leads into m_wizard and is good only until the next rebuild; do not keep it across a
// co_await.
const WizardCategory* BusinessWizardStepPage::category(const QString& key) const
{
    if (m_stepDef)
        for (const WizardCategory& c : m_stepDef->categories)
            if (c.key == key)
                return &c;
    return nullptr;
}

QString BusinessWizardStepPage::stepTitle() const { return m_stepDef ? m_stepDef->title : QString(); }

QString BusinessWizardStepPage::counterText() const
{
    // m_wizard needs no check of its own: m_stepDef is set only while it is there.
    return m_stepDef ? wizardStepCounter(messages(), m_step, int(m_wizard->steps.size())) : QString();
}

qreal BusinessWizardStepPage::progress() const
{
    // The casts avoid integer division: step 2 of 4 gives 0.5, not 0.
    return m_stepDef ? qreal(m_step) / qreal(m_wizard->steps.size()) : 0.0;
}

QString BusinessWizardStepPage::sectionTitle() const
{
    if (!m_stepDef)
        return QString();
    // A step written without a heading of its own is headed by its title.
    return m_stepDef->sectionTitle.isEmpty() ? m_stepDef->title : m_stepDef->sectionTitle;
}

QString BusinessWizardStepPage::sectionDescription() const
{
    return m_stepDef ? m_stepDef->sectionDescription : QString();
}

QString BusinessWizardStepPage::couldNotSaveText() const
{
    return messages().text(QStringLiteral("pelloryStepCouldNotSave"));
}

QList<WizardCategoryView> BusinessWizardStepPage::categoryViews() const
{
    QList<WizardCategoryView> out;
    if (!m_stepDef)
        return out;
    for (const WizardCategory& c : m_stepDef->categories) {
        QVariantList fields;
        for (const WizardField& f : c.fields)
            fields.append(wizardFieldToMap(f));
        const bool list = isListCategory(c);
        WizardCategoryView view;
        view.key = c.key;
        view.title = c.title;
        view.icon = resolveWizardIcon(c.icon);
        view.optionality = wizardOptionalityName(c.optionality);
        view.badge = optionalityBadgeText(messages(), c.optionality);
        view.description = c.description.value_or(QString());
        view.isList = list;
        // An inline category keeps an empty addLabel, as it has no add button.
        if (list)
            view.addLabel = c.addButtonLabel.value_or(messages().format(
                QStringLiteral("pelloryAddItemAddTitle"), {{QStringLiteral("noun"), wizardItemNoun(messages(), c)}}));
        view.fields = std::move(fields);
        out.append(view);
    }
    return out;
}

QVariantMap BusinessWizardStepPage::values() const
{
    QVariantMap out;
    if (!m_stepDef || !m_controller)
        return out;
    for (const WizardCategory& c : m_stepDef->categories) {
        if (isListCategory(c))
            continue;
        const QList<WizardItem>& items = m_controller->state().itemsFor(m_step, c.key);
        // A category without a stored item still gets an entry, made from an empty item, so QML
        // can look up each inline key.
        out.insert(c.key, wizardItemToMap(items.isEmpty() ? WizardItem() : items.first()));
    }
    return out;
}

QVariantMap BusinessWizardStepPage::visibleKeys() const
{
    QVariantMap out;
    if (!m_stepDef)
        return out;
    for (const WizardCategory& c : m_stepDef->categories) {
        if (isListCategory(c))
            continue;
        // Visibility is judged against the answers stored so far, or against none when there is no
        // item or controller. A field left out here keeps its stored answer.
        WizardItem values;
        if (m_controller) {
            const QList<WizardItem>& items = m_controller->state().itemsFor(m_step, c.key);
            if (!items.isEmpty())
                values = items.first();
        }
        QStringList keys;
        for (const WizardField& f : c.fields)
            if (isWizardFieldVisible(f, values))
                keys << f.key;
        out.insert(c.key, keys);
    }
    return out;
}

bool BusinessWizardStepPage::busy() const { return m_controller && m_controller->state().busy; }

// Compares a step number with the number of steps, so it relies on steps being numbered from 1
// without gaps.
bool BusinessWizardStepPage::isLastStep() const { return m_stepDef && m_step == int(m_wizard->steps.size()); }

QString BusinessWizardStepPage::nextLabel() const
{
    // Saving takes precedence over the finish and next labels.
    if (busy())
        return messages().text(QStringLiteral("pelloryStepSaving"));
    return messages().text(isLastStep() ? QStringLiteral("pelloryStepFinish") : QStringLiteral("pelloryStepNext"));
}

QString BusinessWizardStepPage::errorCategoryKey() const
{
    if (!m_controller || !m_controller->state().errorCategoryTitle || !m_stepDef)
        return QString();
    // The controller names the category by its untranslated title, and keeps
    // the name until the next change: another step of the wizard does not
    // show it.
    const QString& title = *m_controller->state().errorCategoryTitle;
    // Titles are compared in the controller's own config, since m_stepDef holds translated ones.
    // The key is the same in both, so it is what gets returned, provided the shown step has that
    // category.
    for (const WizardStepDef& s : m_controller->config().steps)
        if (s.number == m_step)
            for (const WizardCategory& c : s.categories)
                if (c.title == title && category(c.key))
                    return c.key;
    return QString();
}

QString BusinessWizardStepPage::errorText() const
{
    // The line names the category as its heading on this page does.
    const WizardCategory* shown = category(errorCategoryKey());
    return shown ? requiresEntryMessage(messages(), shown->title) : QString();
}

QStringList BusinessWizardStepPage::focusPath(const QString& key) const
{
    if (key.isEmpty() || !m_stepDef)
        return {};
    const QString block = QStringLiteral("wizardCategory-");
    for (const WizardCategory& c : m_stepDef->categories) {
        // The first match in schema order wins, and a category's own key is tried before its
        // fields. For a list category "owners" with a field "ownerName", the key "ownerName" gives
        // "wizardCategory-owners" and "wizardAddItem".
        if (c.key == key)
            return {block + c.key, QString()};
        for (const WizardField& f : c.fields)
            if (f.key == key)
                return {block + c.key,
                        isListCategory(c) ? QStringLiteral("wizardAddItem") : QStringLiteral("wizardField-") + f.key};
    }
    return {};
}

bool BusinessWizardStepPage::flashVisible() const
{
    // A write that lands only after the hold has ended shows no pill, because m_flashPending is
    // false by then.
    return m_flashPending && !m_failed && m_controller && m_controller->mirrorWrite() == MirrorWrite::landed;
}

WizardItemRows* BusinessWizardStepPage::rows(const QString& categoryKey) const { return m_rows.value(categoryKey); }

void BusinessWizardStepPage::setAnswer(const QString& categoryKey, const QString& fieldKey, const QString& answer)
{
    const WizardCategory* c = category(categoryKey);
    if (!c || !m_controller || isListCategory(*c))
        return;
    const QList<WizardItem>& items = m_controller->state().itemsFor(m_step, categoryKey);
    // Works on a copy, so the item's other answers survive when the whole list is replaced by this
    // one item. A category without an item starts from an empty one.
    WizardItem item = items.isEmpty() ? WizardItem() : items.first();
    item.set(fieldKey, answer);
    m_controller->setCategoryItems(m_step, categoryKey, {item});
}

void BusinessWizardStepPage::addItem(QQuickItem* context, const QString& categoryKey)
{
    runInBackground(openSheet(context, categoryKey, std::nullopt), this, {area, {}});
}

void BusinessWizardStepPage::editItem(QQuickItem* context, const QString& categoryKey, int index)
{
    runInBackground(openSheet(context, categoryKey, index), this, {area, {}});
}

// The parameters are taken by value: they must live in the coroutine's frame, as references could
// dangle once it suspends.
QCoro::Task<void> BusinessWizardStepPage::openSheet(QPointer<QQuickItem> context, QString categoryKey,
                                                    std::optional<int> index)
{
    const WizardCategory* c = category(categoryKey);
    if (!c || !isListCategory(*c) || !m_controller || !context)
        co_return;
    std::optional<WizardItem> initial;
    if (index) {
        const QList<WizardItem>& items = m_controller->state().itemsFor(m_step, categoryKey);
        // An index outside the list ends here, before a sheet opens.
        if (*index < 0 || *index >= items.size())
            co_return;
        initial = items.at(*index);
    }
    // Step and controller are fixed before the wait. The page may show another step, or be
    // destroyed, by the time the sheet closes, so nothing after the co_await touches this.
    const int step = m_step;
    QPointer<BusinessWizardController> controller = m_controller;
    QCoro::Task<std::optional<WizardItem>> shown = showPelloryAddItemDialog(context, m_scopes, *c, std::move(initial));
    const std::optional<WizardItem> item = co_await std::move(shown);
    // Stored even when the page went meanwhile: the answers are the owner's.
    if (item && controller)
        controller->upsertItem(step, categoryKey, *item, index);
}

void BusinessWizardStepPage::deleteItem(const QString& categoryKey, int index)
{
    const WizardCategory* c = category(categoryKey);
    if (m_controller && c && isListCategory(*c))
        m_controller->deleteItem(m_step, categoryKey, index);
}

QString BusinessWizardStepPage::backRoute() const
{
    return m_step > 1 ? Routes::businessWizardStep(m_slug, m_step - 1) : Routes::pelloryHub();
}

void BusinessWizardStepPage::next()
{
    // advance uses m_controller without a check and relies on this one. The busy test keeps a
    // second press from starting another save.
    if (!m_controller || busy())
        return;
    runInBackground(advance(), this, {area, {}});
}

QCoro::Task<void> BusinessWizardStepPage::advance()
{
    // Everything needed after the wait is copied now, and the page itself is reached only through
    // self. The route thus follows the step that was saved, even if the page's step has changed
    // meanwhile.
    QPointer<BusinessWizardStepPage> self(this);
    const QString slug = m_slug;
    const int step = m_step;
    const bool last = isLastStep();
    QCoro::Task<bool> saving = m_controller->persistStep(step);
    const bool saved = co_await std::move(saving);
    // A page that went meanwhile leads nowhere.
    if (!self)
        co_return;
    if (!saved) {
        // A failed save without a missing entry on the shown step emits nothing here; the page
        // simply stays.
        if (const QString missing = self->errorCategoryKey(); !missing.isEmpty())
            Q_EMIT self->entryMissing(missing);
        co_return;
    }
    const QString route = last ? Routes::businessWizardSummary(slug) : Routes::businessWizardStep(slug, step + 1);
    Q_EMIT self->leave(route);
}

} // namespace tav
