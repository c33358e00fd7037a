/*
 * Drives the page where a vault owner grants recipients access to sections, sees the grants and
 * reads their event log. Candidates come from the surface's recipients and from a background read
 * of personal recipients, merged by id. Two signals keep the row models current: storeChanged
 * rebuilds tabs, grants and events, formChanged rebuilds the suggestions, so code that changes
 * what they show has to emit the matching one. Granting and changing a status each write to the
 * surface first and then log an event for that grant. Until attach supplies a surface, grants and
 * events are empty and nothing is written.
 */
#include "features/pellory/access/access_roles_page.h"

#include "core/background.h"
#include "core/scope_registry.h"
#include "features/onboarding/onboarding_scope.h"
#include "features/pellory/access/access_vocabulary.h"
#include "features/pellory/recipients/business_recipients_page.h"
#include "features/pellory/recipients/recipient_status.h"
#include "l10n/app_localizations.h"
#include "session/session_scope.h"
#include "session/vault_session.h"
#include "surface/demo_surface_controller.h"
#include "surface/personal_recipients_source.h"
#include "surface/surface_scope.h"

#include <QDateTime>
#include <QDebug>
#include <QLocale>
#include <QQmlEngine>

#include <algorithm>

namespace tav {

namespace {

constexpr int maxOffered = 8;
const QString pending = QStringLiteral("pending_confirmation");
// Shown for a grant that carries no permission level; it goes through accessPermissionLabel like a
// stored level.
const QString readOnly = QStringLiteral("Read-Only");
const QString separator = QStringLiteral(" · ");

QString domainPiece(const QString& email)
{
    const qsizetype at = email.indexOf(u'@');
    if (at < 0)
        return {};
    // Only the part between the first and second '@' counts: "a@B@c" has them at 1 and 3, so one
    // character from index 2 is taken and "b" returned. With a single '@' the length -1 takes the
    // rest.
    const qsizetype next = email.indexOf(u'@', at + 1);
    return email.mid(at + 1, next < 0 ? -1 : next - at - 1).toLower();
}

TavSelectOptions options(const QStringList& values, const std::function<QString(const QString&)>& label)
{
    TavSelectOptions out;
    for (const QString& value : values)
        out.append({value, label(value)});
    return out;
}

// The local short date and time of an ISO 8601 time; empty when it does not parse.
QString localTime(const QString& locale, const QString& iso)
{
    QDateTime at = QDateTime::fromString(iso, Qt::ISODateWithMs);
    if (!at.isValid())
        at = QDateTime::fromString(iso, Qt::ISODate);
    if (!at.isValid())
        return {};
    // The time is moved to the device's zone before it is split, since the shift can change the
    // date as well. The locale given decides only the format.
    const QDateTime local = at.toLocalTime();
    const QLocale loc(locale);
    return loc.toString(local.date(), QLocale::ShortFormat) + u' ' + loc.toString(local.time(), QLocale::ShortFormat);
}

// JSON strings are held as UTF-8, which is what toStdString produces.
OrderedJson text(const QString& value) { return value.toStdString(); }

} // namespace

QString emailDomain(const QString& email) { return domainPiece(email); }

// A recipient in the owner's own domain gets an active grant at once, others wait for
// confirmation. The test for an empty owner domain matters: two addresses without '@' both yield
// an empty domain and would otherwise count as equal.
QString grantStatusFor(const QString& ownerEmail, const QString& recipientEmail)
{
    const QString owner = emailDomain(ownerEmail);
    return !owner.isEmpty() && owner == emailDomain(recipientEmail) ? QStringLiteral("active") : pending;
}

// Works on its own copy and returns it. A key switched off and on again moves to the end: [a, b]
// toggled with a gives [b], and once more gives [b, a].
QStringList toggledSection(QStringList sections, const QString& key)
{
    if (sections.contains(key))
        sections.removeAll(key);
    else
        sections.append(key);
    return sections;
}

// Takes only recipients whose scope is "personal". Capitals sort before small letters, so "Z"
// comes before "a", and the stable sort leaves equal names in store order.
QList<DemoRecipient> accessCandidates(const DemoList<DemoRecipient>& recipients)
{
    QList<DemoRecipient> out;
    for (const DemoRecord<DemoRecipient>& r : recipients)
        if (r->scope == u"personal")
            out.append(*r);
    // QString's operator< compares UTF-16 code units.
    std::stable_sort(out.begin(), out.end(), [](const DemoRecipient& a, const DemoRecipient& b) { return a.name < b.name; });
    return out;
}

// Matches the trimmed, lower-cased query anywhere in the name or e-mail. An empty query matches
// everyone, so opening the list untouched offers the first maxOffered candidates in the order
// given.
QList<DemoRecipient> offeredCandidates(const QList<DemoRecipient>& candidates, const QString& query)
{
    const QString q = query.trimmed().toLower();
    QList<DemoRecipient> out;
    for (const DemoRecipient& r : candidates) {
        if (out.size() == maxOffered)
            break;
        if (q.isEmpty() || r.name.toLower().contains(q) || r.email.value_or(QString()).toLower().contains(q))
            out.append(r);
    }
    return out;
}

// A status not named here, such as pending_confirmation, can only be revoked, and a revoked grant
// offers nothing further. Each action returned needs an entry in statusChangeFor, because
// grantRows uses that result without testing it.
QStringList accessActions(const QString& status)
{
    if (status == u"active")
        return {QStringLiteral("pause"), QStringLiteral("revoke")};
    if (status == u"paused")
        return {QStringLiteral("reactivate"), QStringLiteral("revoke")};
    if (status == u"revoked")
        return {};
    return {QStringLiteral("revoke")};
}

// Checks each field independently so that one attempt shows all the problems together. The form
// passes when every error stays empty.
GrantErrors validateGrant(const AppLocalizations& messages, const GrantForm& form)
{
    GrantErrors errors;
    if (form.recipientId.isEmpty()) {
        // A name typed without a pick gets a message quoting it, while blanks alone count as
        // nothing typed.
        const QString typed = form.typedName.trimmed();
        errors.recipientId = typed.isEmpty() ? messages.text(QStringLiteral("accessRolesErrorName"))
                                             : messages.format(QStringLiteral("accessRolesErrorNoMatch"),
                                                               {{QStringLiteral("name"), typed}});
    }
    if (form.roleType.isEmpty())
        errors.roleType = messages.text(QStringLiteral("accessRolesErrorRole"));
    if (form.sections.isEmpty())
        errors.sections = messages.text(QStringLiteral("accessRolesErrorSections"));
    if (form.permissionLevel.isEmpty())
        errors.permissionLevel = messages.text(QStringLiteral("accessRolesErrorLevel"));
    else if (form.permissionLevel == ownerOnlyPermission)
        // The same English words in every language.
        errors.permissionLevel = QStringLiteral("\"Full Access\" is reserved for the vault owner and cannot be "
                                                "assigned to business recipients.");
    return errors;
}

// The new status and the logged event type are separate values because they can differ:
// reactivating sets the status "active" but logs "reactivated". The final flag marks revoking as
// the destructive one. An unknown action gives nothing, which callers use to refuse it.
std::optional<StatusChange> statusChangeFor(const QString& action)
{
    if (action == u"pause")
        return StatusChange{QStringLiteral("paused"), QStringLiteral("paused"), QStringLiteral("accessRolesPauseAccessTitle"),
                            QStringLiteral("accessRolesPauseAccessMessage"), QStringLiteral("accessRolesPause"), false};
    if (action == u"revoke")
        return StatusChange{QStringLiteral("revoked"), QStringLiteral("revoked"),
                            QStringLiteral("accessRolesRevokeAccessTitle"), QStringLiteral("accessRolesRevokeAccessMessage"),
                            QStringLiteral("accessRolesRevoke"), true};
    if (action == u"reactivate")
        return StatusChange{QStringLiteral("active"), QStringLiteral("reactivated"),
                            QStringLiteral("accessRolesReactivateAccessTitle"),
                            QStringLiteral("accessRolesReactivateAccessMessage"), QStringLiteral("accessRolesReactivate"),
                            false};
    return std::nullopt;
}

AccessRolesPage::AccessRolesPage(QObject* parent) : QObject(parent)
{
    // What the rows are made of changes only with these two.
    connect(this, &AccessRolesPage::storeChanged, this, &AccessRolesPage::refreshStoreRows);
    connect(this, &AccessRolesPage::formChanged, this, &AccessRolesPage::refreshSuggestions);
    // No signal has been emitted yet, so the rows are filled by hand; the tabs have content even
    // before a surface is attached.
    refreshStoreRows();
}

void AccessRolesPage::refreshStoreRows()
{
    m_tabs->setRows(tabRows());
    m_grants->setRows(grantRows());
    m_events->setRows(eventRows());
}

void AccessRolesPage::refreshSuggestions() { m_suggestions->setRows(suggestionRows()); }

void AccessRolesPage::attach(DemoSurfaceController& surface, std::function<QString()> ownerEmail,
                             PersonalRecipientsSource* personal, VaultSessionController* session)
{
    // attach may run again, so the connections to the former surface and session go first.
    // Otherwise a replaced source would still trigger rebuilds, and attaching the same one twice
    // would run each slot twice.
    if (m_surface)
        disconnect(m_surface, nullptr, this, nullptr);
    if (m_session)
        disconnect(m_session, nullptr, this, nullptr);
    m_surface = &surface;
    m_ownerEmail = std::move(ownerEmail);
    m_personalSource = personal;
    m_session = session;
    // Locking or unlocking starts a new read, which also drops the personal names held from
    // before.
    if (session)
        connect(session, &VaultSessionController::changed, this, &AccessRolesPage::readPersonal);
    // Has to come after the source and session are set, since it reads both.
    readPersonal();
    // All three lead to one rebuild because the lists depend on each other: an event finds its
    // person through a grant, and a grant through the recipients.
    for (auto signal : {&DemoSurfaceController::recipientsChanged, &DemoSurfaceController::accessRolesChanged,
                        &DemoSurfaceController::accessRoleEventsChanged})
        connect(&surface, signal, this, &AccessRolesPage::storeChanged);
    // A recipient that went away leaves the offered list.
    connect(&surface, &DemoSurfaceController::recipientsChanged, this, &AccessRolesPage::formChanged);
    Q_EMIT storeChanged();
    Q_EMIT formChanged();
}

void AccessRolesPage::componentComplete()
{
    ScopeRegistry* registry = registryOf(m_scopes, "access-roles");
    if (!registry)
        return;
    ScopeRegistry& scope = *registry;
    attach(
        scope.get<SurfaceScope>().demoSurface(), ownerProfileReaders(scope.get<OnboardingScope>()).email,
        &scope.get<PersonalRecipientsSource>(), &scope.get<SessionScope>().session());
}

// Having no session counts as unlocked, so a source attached without one is still read.
bool AccessRolesPage::personalLocked() const { return m_session && m_session->isLocked(); }

void AccessRolesPage::readPersonal()
{
    // Each read replaces the last; one that ends after a newer one started is dropped.
    const quint64 read = ++m_personalReads;
    // The old names go at once rather than when the new read ends, so none stay on show while it
    // runs or after a lock.
    if (!m_personal.isEmpty()) {
        m_personal.clear();
        Q_EMIT storeChanged();
        Q_EMIT formChanged();
    }
    // Leaving here still keeps the raised counter. If read 1 is suspended when the session locks,
    // the counter is 2 by the time it resumes, so its result is dropped and cannot bring the names
    // back.
    if (!m_personalSource || personalLocked()) {
        Q_EMIT storeChanged(); // the hint follows the lock
        return;
    }
    QPointer<AccessRolesPage> self(this);
    // The lambda captures nothing and takes what it needs as parameters: these are copied into the
    // coroutine's frame, whereas the lambda object is gone at the end of this statement, before a
    // suspended read resumes.
    runInBackground(
        [](QPointer<AccessRolesPage> self, PersonalRecipientsSource* source, quint64 read) -> QCoro::Task<void> {
            QCoro::Task<QList<DemoRecipient>> reading = source->personalRecipients();
            QList<DemoRecipient> got = co_await std::move(reading);
            // The page may have been destroyed during the read, so self is tested before its
            // counter is looked at.
            if (!self || read != self->m_personalReads)
                co_return;
            self->m_personal = std::move(got);
            Q_EMIT self->storeChanged();
            Q_EMIT self->formChanged();
        }(self, m_personalSource, read),
        this, {QStringLiteral("access-roles"), {}});
}

const AppLocalizations& AccessRolesPage::messages() const { return accessMessagesFor(m_locale); }

QStringList AccessRolesPage::accessSectionKeysList() { return accessSectionKeys(); }

void AccessRolesPage::setLocale(const QString& locale)
{
    if (locale == m_locale)
        return;
    m_locale = locale;
    Q_EMIT localeChanged();
    // The rows hold finished, translated text, so both sets have to be rebuilt for a new language.
    Q_EMIT storeChanged();
    Q_EMIT formChanged();
}

void AccessRolesPage::setTab(const QString& tab)
{
    if (tab == m_tab)
        return;
    m_tab = tab;
    Q_EMIT tabChanged();
}

QList<AccessTab> AccessRolesPage::tabRows() const
{
    const AppLocalizations& m = messages();
    QString overview = m.text(QStringLiteral("accessRolesTabOverview"));
    // Counts the grants whatever their status. With 3 grants " (3)" follows the label; with none,
    // or no surface, the label stands alone.
    const qsizetype count = m_surface ? m_surface->state().accessRoles.size() : 0;
    if (count > 0)
        overview += QStringLiteral(" (%1)").arg(count);
    return {{QStringLiteral("form"), m.text(QStringLiteral("accessRolesTabForm"))},
            {QStringLiteral("overview"), overview},
            {QStringLiteral("log"), m.text(QStringLiteral("accessRolesTabLog"))}};
}

// Merges the store's personal-scope recipients with those read in the background. On a shared id
// the store's record wins and the other is left out.
QList<DemoRecipient> AccessRolesPage::candidates() const
{
    QList<DemoRecipient> out = m_surface ? accessCandidates(m_surface->state().recipients) : QList<DemoRecipient>();
    if (m_personal.isEmpty())
        return out;
    for (const DemoRecipient& r : m_personal)
        if (std::none_of(out.cbegin(), out.cend(), [&](const DemoRecipient& kept) { return kept.id == r.id; }))
            out.append(r);
    // Appending broke the order accessCandidates had made. Being stable, this sort puts a store
    // recipient ahead of a background one of the same name.
    std::stable_sort(out.begin(), out.end(), [](const DemoRecipient& a, const DemoRecipient& b) { return a.name < b.name; });
    return out;
}

// Searches the store's recipients of every scope, not just the candidates, so a grant to someone
// the form would not offer still shows a name. An unknown id gives an empty text, and callers put
// their own wording in its place.
QString AccessRolesPage::recipientName(const QString& recipientId) const
{
    if (m_surface)
        for (const DemoRecord<DemoRecipient>& r : m_surface->state().recipients)
            if (r->id == recipientId)
                return r->name;
    for (const DemoRecipient& r : m_personal)
        if (r.id == recipientId)
            return r.name;
    return {};
}

QString AccessRolesPage::nameHint() const
{
    if (!candidates().isEmpty())
        return messages().text(QStringLiteral("accessRolesNameHint"));
    // With no candidates, the hint separates a locked session, where unlocking may bring names,
    // from a list that is simply empty.
    return messages().text(personalLocked() ? QStringLiteral("accessRolesNameHintLocked")
                                            : QStringLiteral("accessRolesNameHintEmpty"));
}

QString AccessRolesPage::selectedPill() const
{
    if (m_recipientId.isEmpty())
        return {};
    // Looked up afresh by id, so the pill follows a changed name or e-mail and is empty once the
    // recipient is no longer a candidate.
    for (const DemoRecipient& r : candidates())
        if (r.id == m_recipientId)
            return r.email && !r.email->isEmpty() ? r.name + separator + *r.email : r.name;
    return {};
}

QList<AccessSuggestion> AccessRolesPage::suggestionRows() const
{
    QList<AccessSuggestion> out;
    // A picked recipient hides the suggestions even while the list is open; typing clears the pick
    // and brings them back.
    if (!m_suggestionsOpen || !m_recipientId.isEmpty())
        return out;
    for (const DemoRecipient& r : offeredCandidates(candidates(), m_nameText))
        out.append({r.id, r.name, r.email.value_or(QString())});
    return out;
}

// The field is a reference to one of the page's own members. Stopping on an equal value keeps a
// control that writes back what it was just given from setting off another round of formChanged.
void AccessRolesPage::setFormText(QString& field, const QString& value)
{
    if (value == field)
        return;
    field = value;
    Q_EMIT formChanged();
}

void AccessRolesPage::setRoleType(const QString& value) { setFormText(m_roleType, value); }

void AccessRolesPage::setPermissionLevel(const QString& value) { setFormText(m_permissionLevel, value); }

void AccessRolesPage::setNotes(const QString& value) { setFormText(m_notes, value); }

TavSelectOptions AccessRolesPage::roleOptions() const
{
    const AppLocalizations& m = messages();
    // The leading entry has an empty value, which validateGrant reports as a role not chosen.
    TavSelectOptions out{{QString(), m.text(QStringLiteral("accessRolesSelectRole"))}};
    out.append(options(accessRoleTypes(), [&](const QString& v) { return accessRoleLabel(m, v); }));
    return out;
}

TavSelectOptions AccessRolesPage::levelOptions() const
{
    const AppLocalizations& m = messages();
    TavSelectOptions out{{QString(), m.text(QStringLiteral("accessRolesSelectLevel"))}};
    out.append(options(grantablePermissionLevels(), [&](const QString& v) { return accessPermissionLabel(m, v); }));
    return out;
}

TavSelectOptions AccessRolesPage::templateOptions() const
{
    const AppLocalizations& m = messages();
    // The empty value of this entry is what applyTemplate takes as a request to drop the template.
    TavSelectOptions out{{QString(), m.text(QStringLiteral("accessRolesNoTemplate"))}};
    for (const PermissionTemplate& t : permissionTemplates())
        out.append({t.name, accessTemplateName(m, t.name) + QStringLiteral(" - ") +
                                accessTemplateDescription(m, t.name, t.defaultDescription)});
    return out;
}

QList<AccessGrantRow> AccessRolesPage::grantRows() const
{
    QList<AccessGrantRow> out;
    if (!m_surface)
        return out;
    const AppLocalizations& m = messages();
    for (const DemoRecord<DemoAccessRole>& g : m_surface->getAccessRoles()) {
        const QString person = recipientName(g->recipientId);
        // Joins the section count, the level and, if there is one, the template's name. An absent
        // level and an empty one are treated alike.
        QString line = m.accessRolesSectionCount(g->sectionScope.size()) + separator +
                       accessPermissionLabel(m, g->permissionLevel && !g->permissionLevel->isEmpty() ? *g->permissionLevel : readOnly);
        if (g->permissionTemplate && !g->permissionTemplate->isEmpty())
            line += separator + accessTemplateName(m, *g->permissionTemplate);
        QList<AccessGrantAction> actions;
        for (const QString& action : accessActions(g->status)) {
            static const QHash<QString, QString> icons{{QStringLiteral("pause"), QStringLiteral("pause")},
                                                      {QStringLiteral("reactivate"), QStringLiteral("play_arrow")},
                                                      {QStringLiteral("revoke"), QStringLiteral("cancel")}};
            // The dereference relies on statusChangeFor knowing each action from accessActions;
            // add a new action in both, and in the icons, where a missing entry gives an empty
            // name.
            actions.append({action, m.text(statusChangeFor(action)->confirmKey), icons.value(action)});
        }
        out.append({
            .grantId = g->id,
            .person = person.isEmpty() ? QStringLiteral("-") : person,
            .status = g->status,
            .statusLabel = accessStatusLabel(m, g->status),
            .statusColor = accessStatusColor(g->status),
            .roleLabel = accessRoleLabel(m, g->roleType),
            .imported = isImportedFromPersonal(g->metadata),
            .line = line,
            .notes = g->notes.value_or(QString()),
            .actions = actions,
        });
    }
    return out;
}

QList<AccessEventRow> AccessRolesPage::eventRows() const
{
    QList<AccessEventRow> out;
    if (!m_surface)
        return out;
    const AppLocalizations& m = messages();
    const auto& roles = m_surface->state().accessRoles;
    for (const DemoRecord<DemoAccessEvent>& e : m_surface->getAccessRoleEvents()) {
        QString person;
        // An event holds only a grant's id, so the person is found in two steps, event to grant
        // and grant to recipient. The id is optional and is tested before it is read; if either
        // step fails the person stays empty.
        const auto grant = std::find_if(roles.cbegin(), roles.cend(), [&](const DemoRecord<DemoAccessRole>& r) {
            return e->accessRoleId && r->id == *e->accessRoleId;
        });
        if (grant != roles.cend())
            person = recipientName((*grant)->recipientId);
        const AccessEventLook look = accessEventLook(e->eventType);
        out.append({
            // The same English word in every language.
            .person = person.isEmpty() ? QStringLiteral("(removed)") : person,
            .description = describeAccessEvent(m, e->eventType),
            .icon = look.icon,
            .color = look.color,
            .time = localTime(m_locale, e->createdAt),
        });
    }
    return out;
}

void AccessRolesPage::typeName(const QString& text)
{
    m_nameText = text;
    // Typing withdraws an earlier pick. Without this the form could show one name and grant to
    // another.
    m_recipientId.clear();
    m_suggestionsOpen = true;
    Q_EMIT formChanged();
}

void AccessRolesPage::openSuggestions()
{
    if (m_suggestionsOpen)
        return;
    m_suggestionsOpen = true;
    Q_EMIT formChanged();
}

void AccessRolesPage::pick(const QString& recipientId)
{
    // An id that is not among the current candidates changes nothing and emits nothing.
    for (const DemoRecipient& r : candidates()) {
        if (r.id != recipientId)
            continue;
        m_recipientId = r.id;
        m_nameText = r.name;
        m_suggestionsOpen = false;
        Q_EMIT formChanged();
        return;
    }
}

void AccessRolesPage::applyTemplate(const QString& name)
{
    if (name.isEmpty()) {
        // Dropping the template leaves the sections and level it filled in, so they can serve as a
        // starting point.
        m_template.clear();
    } else if (const PermissionTemplate* t = findPermissionTemplate(name)) {
        m_template = t->name;
        // The template's sections replace the ones selected so far; they are not merged.
        m_sections = t->sections;
        // A template at the owner-only level is lowered to "Edit", since validateGrant would
        // refuse the form with the level as it stands.
        m_permissionLevel = t->permissionLevel == ownerOnlyPermission ? QStringLiteral("Edit") : t->permissionLevel;
    } else {
        return;
    }
    Q_EMIT formChanged();
}

void AccessRolesPage::toggleSection(const QString& key)
{
    m_sections = toggledSection(m_sections, key);
    Q_EMIT formChanged();
}

bool AccessRolesPage::grant()
{
    // A full name typed without picking counts as a pick if exactly one candidate has it, ignoring
    // case and outer blanks. With two candidates of that name neither is chosen, and validation
    // reports the missing recipient.
    if (m_recipientId.isEmpty()) {
        const QString typed = m_nameText.trimmed();
        QStringList matching;
        for (const DemoRecipient& r : candidates())
            if (!typed.isEmpty() && r.name.trimmed().compare(typed, Qt::CaseInsensitive) == 0)
                matching.append(r.id);
        if (matching.size() == 1)
            pick(matching.constFirst());
    }
    m_errors = validateGrant(messages(), {m_recipientId, m_roleType, m_sections, m_permissionLevel, m_nameText});
    // Emitted whether or not there are errors, so messages from an earlier attempt disappear too.
    Q_EMIT formChanged();
    if (!m_errors.isEmpty() || !m_surface)
        return false;

    QString recipientEmail;
    for (const DemoRecipient& r : candidates())
        if (r.id == m_recipientId)
            recipientEmail = r.email.value_or(QString());
    // With no way to read the owner's e-mail it is empty, and grantStatusFor then makes the grant
    // pending.
    const QString ownerEmail = m_ownerEmail ? m_ownerEmail() : QString();
    const QString notes = m_notes.trimmed();

    DemoSurfaceController::AccessRoleGrant request;
    if (!notes.isEmpty())
        request.notes = notes;
    request.permissionLevel = m_permissionLevel;
    // Notes and template are set only when filled in, so the request tells "none" from an empty
    // text.
    if (!m_template.isEmpty())
        request.permissionTemplate = m_template;
    request.recipientId = m_recipientId;
    request.roleType = m_roleType;
    request.sectionScope = m_sections;
    request.status = grantStatusFor(ownerEmail, recipientEmail);
    // The event below is built from the returned grant, not from the form: its id is known only
    // now, and the log then describes what the surface returned.
    const DemoAccessRole granted = m_surface->addAccessRole(request);

    OrderedJson sections = OrderedJson::array();
    for (const QString& key : granted.sectionScope)
        sections.push_back(text(key));
    OrderedJson details = OrderedJson::object();
    details["role_type"] = text(granted.roleType);
    details["sections"] = sections;
    details["permission_level"] = text(granted.permissionLevel.value_or(QString()));
    // Written as null when no template was used, so the key is present in each "granted" event.
    details["permission_template"] =
        granted.permissionTemplate ? text(*granted.permissionTemplate) : OrderedJson(nullptr);
    m_surface->logAccessEvent(granted.id, QStringLiteral("granted"), FreeJson(details));

    // Comes last because the request was built from the fields it clears. The switch of tab then
    // shows the new grant in the list.
    resetForm();
    setTab(QStringLiteral("overview"));
    return true;
}

void AccessRolesPage::resetForm()
{
    m_recipientId.clear();
    m_roleType.clear();
    m_permissionLevel.clear();
    m_template.clear();
    m_sections.clear();
    m_nameText.clear();
    m_notes.clear();
    m_errors = {};
    m_suggestionsOpen = false;
    Q_EMIT formChanged();
}

// Only words the question; changeStatus carries the action out. An unknown action or a missing
// surface gives an empty question, while an unknown grant still gets one with general wording for
// the person.
StatusChangeQuestion AccessRolesPage::confirmation(const QString& grantId, const QString& action) const
{
    const std::optional<StatusChange> change = statusChangeFor(action);
    if (!change || !m_surface)
        return {};
    QString person;
    for (const DemoRecord<DemoAccessRole>& g : m_surface->state().accessRoles)
        if (g->id == grantId)
            person = recipientName(g->recipientId);
    // The same English words in every language.
    if (person.isEmpty())
        person = QStringLiteral("this person");
    const AppLocalizations& m = messages();
    return {m.text(change->titleKey), m.format(change->messageKey, {{QStringLiteral("person"), person}}),
            m.text(change->confirmKey), change->destructive};
}

void AccessRolesPage::changeStatus(const QString& grantId, const QString& action)
{
    const std::optional<StatusChange> change = statusChangeFor(action);
    if (!change || !m_surface)
        return;
    QString previous;
    // Kept apart from the previous status so that a grant whose status is empty still counts as
    // found.
    bool found = false;
    for (const DemoRecord<DemoAccessRole>& g : m_surface->state().accessRoles)
        if (g->id == grantId) {
            previous = g->status;
            found = true;
        }
    // An unknown grant is neither updated nor logged.
    if (!found)
        return;
    // The old status was copied above because it has to be read before this call. Pausing an
    // active grant then logs "paused" with previous_status "active" and new_status "paused".
    m_surface->updateAccessRoleStatus(grantId, change->newStatus);
    OrderedJson details = OrderedJson::object();
    details["previous_status"] = text(previous);
    details["new_status"] = text(change->newStatus);
    m_surface->logAccessEvent(grantId, change->eventType, FreeJson(details));
}

} // namespace tav
