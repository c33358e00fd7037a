/*
 * Copies personal recipients into the business scope in three steps: select, configure, success.
 * The free functions merge the personal records into one pool, filter it for display and build the
 * business record. The model keeps the selection and a role with sections per person; its changes
 * emit changed(), which rebuilds both row lists. Control runs from toggle() through goConfigure()
 * to runImport(), the only place that writes to the store, and back() leads from configuring to
 * selecting. The dialog coroutine at the end owns the model while its window is open.
 */
#include "features/pellory/recipients/import_from_personal.h"

#include "design/confirm_dialog.h"
#include "features/pellory/access/access_vocabulary.h"
#include "features/pellory/recipients/business_recipient_vocabulary.h"
#include "l10n/app_localizations.h"
#include "surface/demo_surface_controller.h"
#include "surface/personal_recipients_source.h"
#include "surface/recipient_texts.h"

#include <QPointer>

namespace tav {

namespace {

// A missing e-mail becomes the empty text, which callers must treat as "no e-mail" and not as a
// value two records share.
QString lowerEmail(const DemoRecipient& r) { return r.email.value_or(QString()).trimmed().toLower(); }

} // namespace

// Store records come first and are all kept, even when they repeat each other. A record from the
// other source is dropped when its id or non-empty e-mail is already in the pool, including one
// taken earlier from that same source. With store ids 1 and 2 and others 2, 3 and 3, the pool is
// 1, 2, 3.
QList<DemoRecipient> personalPool(const QList<DemoRecipient>& storeRecords, const QList<DemoRecipient>& others)
{
    QList<DemoRecipient> pool;
    QSet<QString> emails;
    QSet<QString> ids;
    const auto take = [&](const DemoRecipient& r) {
        pool.append(r);
        if (const QString email = lowerEmail(r); !email.isEmpty())
            emails.insert(email);
        ids.insert(r.id);
    };
    for (const DemoRecipient& r : storeRecords)
        take(r);
    for (const DemoRecipient& r : others) {
        const QString email = lowerEmail(r);
        if ((!email.isEmpty() && emails.contains(email)) || ids.contains(r.id))
            continue;
        take(r);
    }
    return pool;
}

// The records are taken by value because the coroutine may suspend while the source is read, and a
// reference could outlive the caller's list. Without a source the pool is just the store's
// records.
QCoro::Task<QList<DemoRecipient>> gatherPersonalPool(QList<DemoRecipient> storeRecords,
                                                     PersonalRecipientsSource* source)
{
    QList<DemoRecipient> others;
    if (source) {
        QCoro::Task<QList<DemoRecipient>> reading = source->personalRecipients();
        others = co_await std::move(reading);
    }
    co_return personalPool(storeRecords, others);
}

QList<DemoRecipient> personalCandidatesShown(const QList<DemoRecipient>& candidates,
                                             const QList<DemoRecipient>& business, const QString& search)
{
    // Only non-empty e-mails count as taken, so people without an e-mail stay on offer however
    // many business recipients lack one too.
    QSet<QString> taken;
    for (const DemoRecipient& b : business)
        if (const QString email = b.email.value_or(QString()).toLower(); !email.isEmpty())
            taken.insert(email);
    // A search of spaces alone trims to the empty query and matches everyone.
    const QString query = search.trimmed().toLower();
    QList<DemoRecipient> out;
    for (const DemoRecipient& c : candidates) {
        const QString email = c.email.value_or(QString()).toLower();
        if (!email.isEmpty() && taken.contains(email))
            continue;
        const bool matches = query.isEmpty() || c.name.toLower().contains(query) || email.contains(query)
                             || c.relationship.value_or(QString()).toLower().contains(query);
        if (matches)
            out.append(c);
    }
    return out;
}

// The id is left for the caller or store, and the person's notes and relationship are not carried
// over. The language starts as English whatever the personal record says.
DemoRecipient importedBusinessRecipient(const DemoRecipient& person, const QString& role,
                                        const QStringList& sections)
{
    DemoRecipient r;
    r.scope = QStringLiteral("business");
    r.name = person.name;
    r.email = person.email;
    r.phone = person.phone;
    r.preferredLanguage = QStringLiteral("English");
    r.role = role;
    r.deliverySections = sections;
    OrderedJson metadata = OrderedJson::object();
    // The source person's id under this key is what isImportedFromPersonal() recognises, so a
    // renamed key would lose the imported mark.
    metadata["imported_from_personal"] = person.id.toStdString();
    r.metadata = FreeJson(metadata);
    return r;
}

ImportFromPersonalModel::ImportFromPersonalModel(QList<DemoRecipient> candidates, QList<DemoRecipient> business,
                                                 QSet<QString> administrators, DemoSurfaceController* surface,
                                                 QObject* parent)
    : QObject(parent), m_rows(GadgetListModel::of<TavTickRowData>(this)),
      m_people(GadgetListModel::of<ImportPersonRow>(this)), m_candidates(std::move(candidates)),
      m_business(std::move(business)), m_administrators(std::move(administrators)), m_surface(surface)
{
    // Connected first, so the rows are already rebuilt when listeners connected later hear
    // changed(). The direct call below fills them initially, as nothing has been emitted yet.
    connect(this, &ImportFromPersonalModel::changed, this, &ImportFromPersonalModel::refreshRows);
    refreshRows();
}

const AppLocalizations& ImportFromPersonalModel::messages() const { return accessMessagesFor(m_locale); }

void ImportFromPersonalModel::setLocale(const QString& locale)
{
    if (locale == m_locale)
        return;
    m_locale = locale;
    Q_EMIT changed();
}

int ImportFromPersonalModel::stepNumber() const
{
    return m_step == u"select" ? 1 : m_step == u"configure" ? 2 : 3;
}

void ImportFromPersonalModel::setSearch(const QString& search)
{
    if (search == m_search)
        return;
    m_search = search;
    Q_EMIT changed();
}

// The pointer leads into m_candidates and holds only while that list is unmodified; an unknown id
// gives null.
const DemoRecipient* ImportFromPersonalModel::candidate(const QString& id) const
{
    for (const DemoRecipient& c : m_candidates)
        if (c.id == id)
            return &c;
    return nullptr;
}

void ImportFromPersonalModel::refreshRows()
{
    QList<TavTickRowData> rows;
    for (const DemoRecipient& c : personalCandidatesShown(m_candidates, m_business, m_search))
        rows.append({c.id, c.name, recipientDetailsLine({c.relationship, c.email}), m_selected.contains(c.id)});
    m_rows->setRows(rows);

    // People follow the order of selection and ignore the search, so someone the search hides
    // stays selected and is still imported.
    QList<ImportPersonRow> people;
    for (const QString& id : m_selected) {
        const DemoRecipient* c = candidate(id);
        const auto choice = m_choices.constFind(id);
        if (!c || choice == m_choices.cend())
            continue;
        people.append({id, c->name, c->email.value_or(QString()), choice->role, choice->sections});
    }
    m_people->setRows(people);
}

TavSelectOptions ImportFromPersonalModel::roleOptions() const
{
    TavSelectOptions out;
    for (const QString& role : businessRecipientRoles())
        out.append({role, businessRoleLabel(messages(), role)});
    return out;
}

QStringList ImportFromPersonalModel::sectionKeys() const { return businessDeliverySections(); }

void ImportFromPersonalModel::toggle(const QString& id)
{
    if (m_step != u"select")
        return;
    // removeOne() answers false when the id was not selected, and only then is it added.
    if (!m_selected.removeOne(id))
        m_selected.append(id);
    Q_EMIT changed();
}

void ImportFromPersonalModel::goConfigure()
{
    if (m_step != u"select" || m_selected.isEmpty())
        return;
    // Choices are rebuilt on each entry, so roles and sections edited before going back() return
    // to the defaults derived from the relationship.
    m_choices.clear();
    for (const QString& id : m_selected)
        if (const DemoRecipient* c = candidate(id)) {
            const QString role = hintRoleFromRelationship(c->relationship);
            m_choices.insert(id, {role, businessRoleSections(role)});
        }
    m_step = QStringLiteral("configure");
    Q_EMIT changed();
}

void ImportFromPersonalModel::back()
{
    if (m_step != u"configure")
        return;
    m_error.clear();
    m_step = QStringLiteral("select");
    Q_EMIT changed();
}

// Choosing a role also replaces the sections with that role's defaults, discarding any toggled by
// hand.
void ImportFromPersonalModel::setRole(const QString& id, const QString& role)
{
    const auto choice = m_choices.find(id);
    if (choice == m_choices.end() || !businessRecipientRoles().contains(role))
        return;
    *choice = {role, businessRoleSections(role)};
    Q_EMIT changed();
}

void ImportFromPersonalModel::toggleSection(const QString& id, const QString& section)
{
    const auto choice = m_choices.find(id);
    if (choice == m_choices.end() || !businessDeliverySections().contains(section))
        return;
    if (!choice->sections.removeOne(section))
        choice->sections.append(section);
    Q_EMIT changed();
}

void ImportFromPersonalModel::runImport()
{
    if (m_step != u"configure" || !m_surface)
        return;
    m_error.clear();
    // Records are gathered before anything is written, so a selection that yields none leaves the
    // store untouched and the step at configure, with an error.
    QList<DemoRecipient> records;
    for (const QString& id : m_selected) {
        const DemoRecipient* c = candidate(id);
        const auto choice = m_choices.constFind(id);
        if (!c || choice == m_choices.cend())
            continue;
        // Administrators are skipped silently when others remain: of three people with one
        // administrator, two are imported and m_imported is 2. The set must hold lower-cased
        // e-mails, as administratorEmails() gives.
        if (const QString email = c->email.value_or(QString()).toLower();
            !email.isEmpty() && m_administrators.contains(email))
            continue;
        records.append(importedBusinessRecipient(*c, choice->role, choice->sections));
    }
    if (records.isEmpty()) {
        m_error = messages().text(QStringLiteral("pelloryImportAllAdmins"));
        Q_EMIT changed();
        return;
    }
    for (const DemoRecipient& record : records)
        m_surface->addRecipient(record);
    m_imported = int(records.size());
    // Leaving configure also stops a second runImport() from adding the same people again.
    m_step = QStringLiteral("success");
    Q_EMIT changed();
}

QCoro::Task<void> showImportFromPersonalDialog(QQuickItem* context, QList<DemoRecipient> candidates,
                                               QList<DemoRecipient> business, QSet<QString> administrators,
                                               DemoSurfaceController* surface, QString locale)
{
    // The model lives in the coroutine's frame while the dialog holds a bare pointer to it.
    // Awaiting the dialog's destruction below keeps the model alive for as long as the dialog may
    // use it.
    ImportFromPersonalModel model(std::move(candidates), std::move(business), std::move(administrators), surface);
    model.setLocale(locale);
    QObject* dialog = openWindowDialog(context, "import Testavia.Features.Pellory\nImportFromPersonalDialog {}\n",
                                       QStringLiteral("qrc:/testavia-import-from-personal.qml"),
                                       {{QStringLiteral("model"), QVariant::fromValue(&model)}},
                                       QStringLiteral("business-import"), true);
    if (!dialog)
        co_return;
    QCoro::Task<void> closing = dialogDestroyed(dialog);
    co_await std::move(closing);
}

} // namespace tav
