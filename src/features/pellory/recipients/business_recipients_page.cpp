/*
 * Runs the business recipients page. Free functions turn store records into suggestions, form
 * errors, row views and change sets; the page object holds one form, for a new or an edited
 * recipient, and calls them. storeChanged and suggestionsChanged do double duty, as notifications
 * and as the triggers that refill the two list models. attach() has to supply a surface first:
 * until then the models stay empty, and saving, removing and copying a link do nothing. Import
 * runs as a coroutine that may outlive the page and checks for that when it resumes.
 */
#include "features/pellory/recipients/business_recipients_page.h"

#include "config/service_config.h"
#include "core/background.h"
#include "core/clock.h"
#include "core/scope_registry.h"
#include "design/snack_messenger.h"
#include "features/onboarding/onboarding_scope.h"
#include "features/pellory/access/access_vocabulary.h"
#include "features/pellory/recipients/business_recipient_vocabulary.h"
#include "features/pellory/recipients/import_from_personal.h"
#include "features/pellory/recipients/invite_recipient_model.h"
#include "features/pellory/recipients/recipient_status.h"
#include "l10n/app_localizations.h"
#include "platform/secret_display/clipboard.h"
#include "surface/demo_surface_controller.h"
#include "surface/personal_recipients_source.h"
#include "surface/surface_scope.h"

#include <QDateTime>
#include <QDebug>
#include <QLocale>
#include <QQmlEngine>
#include <QRegularExpression>

#include <algorithm>

namespace tav {

namespace {

constexpr int maxSuggestions = 5;
const QString separator = QStringLiteral(" · ");
const QString business = QStringLiteral("business");
const QString english = QStringLiteral("English");

// Text of nothing but spaces counts as none, so an optional field is stored as absent and not as
// an empty string.
std::optional<QString> trimmedOrNone(const QString& text)
{
    const QString t = text.trimmed();
    return t.isEmpty() ? std::nullopt : std::optional<QString>(t);
}

QString present(const std::optional<QString>& value) { return value.value_or(QString()); }

// Leaves out missing and empty values before joining, so no separator is left dangling: a company
// and a phone with an empty email between them give two parts and one separator.
QString joinPresent(std::initializer_list<std::optional<QString>> values)
{
    QStringList parts;
    for (const auto& v : values)
        if (v && !v->isEmpty())
            parts.append(*v);
    return parts.join(separator);
}

// The row's invitation chip by status: none for a registered recipient.
void setInviteChip(BusinessRecipientRowView& row, const AppLocalizations& m, const QString& status)
{
    // Fills the three chip fields together, so that a label never appears with another status's
    // icon.
    auto make = [&](const char* key, const char* icon, bool highlighted) {
        row.inviteLabel = m.text(QString::fromLatin1(key));
        row.inviteIcon = QString::fromLatin1(icon);
        row.inviteHighlighted = highlighted;
    };
    if (status == u"registered")
        return;
    // A sent invitation can be repeated and a revoked or expired one replaced, both without
    // emphasis. Whatever status remains, even an unknown one, gets the highlighted first
    // invitation.
    if (status == u"sent")
        make("businessRecipientsResend", "refresh", false);
    else if (status == u"revoked" || status == u"expired")
        make("businessRecipientsReinvite", "mail", false);
    else
        make("businessRecipientsSendInvitation", "mail", true);
}

QString statusLabel(const AppLocalizations& m, const QString& status)
{
    static const QHash<QString, QString> keys{{QStringLiteral("registered"), QStringLiteral("businessRecipientsStatusRegistered")},
                                              {QStringLiteral("sent"), QStringLiteral("businessRecipientsStatusSent")},
                                              {QStringLiteral("revoked"), QStringLiteral("businessRecipientsStatusRevoked")},
                                              {QStringLiteral("expired"), QStringLiteral("businessRecipientsStatusExpired")}};
    // A status without a row is labelled as pending, which agrees with setInviteChip, where the
    // same statuses offer a first invitation.
    return m.text(keys.value(status, QStringLiteral("businessRecipientsStatusPending")));
}

} // namespace

// Accepts two spellings of the mark: importedFromPersonal as the boolean true, or
// imported_from_personal as a non-empty text. The type is tested before each value is read, so a
// value of another type simply does not count.
bool isImportedFromPersonal(const std::optional<FreeJson>& metadata)
{
    if (!metadata)
        return false;
    const OrderedJson& json = metadata->json();
    if (!json.is_object())
        return false;
    // A false or non-boolean flag does not settle the matter; the check goes on to the text form
    // below.
    const auto flag = json.find("importedFromPersonal");
    if (flag != json.end() && flag->is_boolean() && flag->get<bool>())
        return true;
    const auto text = json.find("imported_from_personal");
    return text != json.end() && text->is_string() && !text->get<std::string>().empty();
}

// Copies the matching records out of the store, so the result stays usable when the store changes
// later; openImport relies on this.
QList<DemoRecipient> recipientsNewestFirst(const DemoList<DemoRecipient>& recipients, const QString& scope)
{
    QList<DemoRecipient> out;
    for (const DemoRecord<DemoRecipient>& r : recipients)
        if (r->scope == scope)
            out.append(*r);
    // A stable sort keeps records with the same createdAt in store order, so they do not swap
    // places between refreshes.
    std::stable_sort(out.begin(), out.end(),
                     [](const DemoRecipient& a, const DemoRecipient& b) { return a.createdAt > b.createdAt; });
    return out;
}

// Offers personal recipients whose name contains the typed text, in the order they are passed in.
// Two characters are needed after trimming, so "a " gives nothing while "an" finds "Joanna".
QList<DemoRecipient> personalSuggestions(const QList<DemoRecipient>& personal, const QList<DemoRecipient>& businessList,
                                         const QString& typedName)
{
    const QString query = typedName.trimmed().toLower();
    QList<DemoRecipient> out;
    if (query.size() < 2)
        return out;
    // Empty emails are kept out of the set, otherwise one business recipient without an email
    // would hide the personal ones whose email is empty.
    QSet<QString> taken;
    for (const DemoRecipient& r : businessList)
        if (r.email && !r.email->isEmpty())
            taken.insert(r.email->toLower());
    for (const DemoRecipient& r : personal) {
        // The limit counts accepted matches, not records looked at, so people skipped below do not
        // use up a place.
        if (out.size() == maxSuggestions)
            break;
        if (!r.name.toLower().contains(query))
            continue;
        if (r.email && taken.contains(r.email->toLower()))
            continue;
        out.append(r);
    }
    return out;
}

// Joins the roles with full access to their recipients by id. The emails are put in lower case, so
// a caller must lower its own text before looking it up. A role whose recipient is gone or has no
// email adds nothing.
QSet<QString> administratorEmails(const DemoSurfaceState& state)
{
    QSet<QString> out;
    for (const DemoRecord<DemoAccessRole>& role : state.accessRoles) {
        if (role->permissionLevel != QStringLiteral("full_access"))
            continue;
        const auto holder = std::find_if(state.recipients.cbegin(), state.recipients.cend(),
                                         [&](const DemoRecord<DemoRecipient>& r) { return r->id == role->recipientId; });
        if (holder != state.recipients.cend() && (*holder)->email)
            out.insert((*holder)->email->toLower());
    }
    return out;
}

// A role presets sections only while none are selected. Choosing Lawyer first gives Legal;
// changing to Accountant afterwards keeps Legal, because the selection is no longer empty and may
// be the user's own.
QStringList sectionsAfterRoleChoice(const QString& role, const QStringList& selected)
{
    return selected.isEmpty() ? businessRoleSections(role) : selected;
}

bool isPlausibleEmail(const QString& email)
{
    // Asks for one @ with text before it, and after it a dot with text on both sides; whitespace
    // is refused throughout. The Unicode option makes \s cover spaces beyond ASCII too.
    static const QRegularExpression re(QStringLiteral("^[^\\s@]+@[^\\s@]+\\.[^\\s@]+$"),
                                       QRegularExpression::UseUnicodePropertiesOption);
    return re.match(email.trimmed()).hasMatch();
}

// The fields are checked independently, so one attempt to save shows the problems of the whole
// form at once.
BusinessRecipientErrors validateBusinessRecipient(const AppLocalizations& messages, const BusinessRecipientForm& form,
                                                  const QSet<QString>& administrators)
{
    BusinessRecipientErrors errors;
    if (form.name.trimmed().isEmpty())
        errors.fullName = messages.text(QStringLiteral("businessRecipientsErrorName"));
    if (form.role.isEmpty())
        errors.role = messages.text(QStringLiteral("businessRecipientsErrorRole"));
    // The email gets a single message, for the first check that fails: missing, malformed, then
    // already an administrator's. The last applies to new recipients only, so that someone who
    // became an administrator later can still be edited.
    const QString email = form.email.trimmed();
    if (email.isEmpty())
        errors.email = messages.text(QStringLiteral("businessRecipientsErrorEmail"));
    else if (!isPlausibleEmail(email))
        errors.email = messages.text(QStringLiteral("businessRecipientsErrorEmailInvalid"));
    else if (!form.editingId && administrators.contains(email.toLower()))
        errors.email = messages.text(QStringLiteral("businessRecipientsErrorAdministrator"));
    if (form.sections.isEmpty())
        errors.deliverySections = messages.text(QStringLiteral("businessRecipientsErrorSections"));
    return errors;
}

// Expects a form that has passed validateBusinessRecipient, as the name, email, role and sections
// are taken without a further check. No id is set here; save() reads it from the record that the
// store returns.
DemoRecipient newBusinessRecipient(const BusinessRecipientForm& form)
{
    DemoRecipient r;
    r.scope = business;
    r.name = form.name.trimmed();
    r.email = form.email.trimmed();
    r.phone = trimmedOrNone(form.phone);
    r.company = trimmedOrNone(form.company);
    r.notes = trimmedOrNone(form.notes);
    r.role = form.role;
    r.deliverySections = form.sections;
    r.preferredLanguage = form.language.isEmpty() ? english : form.language;
    r.metadata = FreeJson(OrderedJson::object());
    return r;
}

// The name is not part of the changes; save() hands it to updateRecipient as a separate argument.
DemoRecipient::Changes businessRecipientChanges(const BusinessRecipientForm& form)
{
    DemoRecipient::Changes c;
    c.email = form.email.trimmed();
    c.phone = trimmedOrNone(form.phone);
    // An emptied phone is flagged explicitly: a field of spaces trims to none and sets clearPhone,
    // while a number leaves it false.
    c.clearPhone = !c.phone;
    c.role = form.role;
    c.company = trimmedOrNone(form.company);
    c.preferredLanguage = form.language.isEmpty() ? english : form.language;
    c.notes = trimmedOrNone(form.notes);
    c.deliverySections = form.sections;
    return c;
}

// Fits a stored recipient to what the form can offer. A missing or unlisted role becomes "Other"
// and unlisted sections are dropped, and saving the form writes these fitted values back.
BusinessRecipientForm editFormFor(const DemoRecipient& recipient)
{
    BusinessRecipientForm f;
    f.name = recipient.name;
    const QString role = present(recipient.role);
    f.role = businessRecipientRoles().contains(role) ? role : QStringLiteral("Other");
    f.company = present(recipient.company);
    f.email = present(recipient.email);
    f.phone = present(recipient.phone);
    f.notes = present(recipient.notes);
    f.language = normalizeRecipientLanguage(recipient.preferredLanguage);
    for (const QString& key : recipient.deliverySections)
        if (businessDeliverySections().contains(key))
            f.sections.append(key);
    // Having an id here is what makes save() update instead of add, lifts the administrator check
    // and turns off the suggestions.
    f.editingId = recipient.id;
    return f;
}

// Reads the time with and then without milliseconds; a text that fits neither is returned as it
// came, so the user still sees something.
QString shortDateOr(const QString& locale, const QString& iso)
{
    QDateTime at = QDateTime::fromString(iso, Qt::ISODateWithMs);
    if (!at.isValid())
        at = QDateTime::fromString(iso, Qt::ISODate);
    if (!at.isValid())
        return iso;
    // Local time is taken before the date, since the day can differ: 23:30 UTC is already the next
    // day two hours further east.
    return QLocale(locale).toString(at.toLocalTime().date(), QLocale::ShortFormat);
}

BusinessRecipientRowView recipientRowView(const AppLocalizations& m, const QString& locale, const DemoRecipient& r,
                                          const DemoList<DemoRecipientInvitation>& invitations, const QString& nowIso)
{
    const RecipientStatus status = recipientStatusOf(invitations, r.id, nowIso);
    const QString summary = joinPresent({r.company, r.email, r.phone});
    QString contact = joinPresent({r.email, r.phone});
    // With neither email nor phone, the summary can hold only the company, which is shown instead;
    // a recipient without that either gets a dash.
    if (contact.isEmpty())
        contact = summary.isEmpty() ? QStringLiteral("-") : summary;

    const QHash<QString, QString> name{{QStringLiteral("name"), r.name}};
    BusinessRecipientRowView row;
    row.recipientId = r.id;
    row.name = r.name;
    row.contact = contact;
    row.notes = present(r.notes);
    row.status = status.status;
    row.statusLabel = statusLabel(m, status.status);
    // The tooltip dates the latest invitation, so without one it keeps its default.
    if (status.latest)
        row.statusTooltip = m.format(QStringLiteral("businessRecipientsLastAction"),
                                     {{QStringLiteral("date"), shortDateOr(locale, (*status.latest)->lastActionAt)}});
    setInviteChip(row, m, status.status);
    // The same condition as in copyLink(); the two must change together, or the row would offer a
    // copy that is then refused.
    row.canCopy = status.latest && (status.status == u"sent" || status.status == u"registered");
    row.editTip = m.format(QStringLiteral("businessRecipientsEditTip"), name);
    row.removeTip = m.format(QStringLiteral("businessRecipientsRemoveTip"), name);
    if (r.role && !r.role->isEmpty())
        row.roleChip = businessRoleLabel(m, *r.role);
    if (isImportedFromPersonal(r.metadata))
        row.importedChip = m.text(QStringLiteral("businessRecipientsImported"));
    row.sectionChips = r.deliverySections;
    return row;
}

BusinessRecipientsPage::BusinessRecipientsPage(QObject* parent)
    : QObject(parent)
    , m_suggestions(GadgetListModel::of<BusinessRecipientSuggestion>(this))
    , m_rows(GadgetListModel::of<BusinessRecipientRowView>(this))
{
    // Connected before anything outside can connect, so the refresh runs first and later receivers
    // of the same signal find the models already refilled.
    connect(this, &BusinessRecipientsPage::suggestionsChanged, this, &BusinessRecipientsPage::refreshSuggestions);
    connect(this, &BusinessRecipientsPage::storeChanged, this, &BusinessRecipientsPage::refreshRows);
}

void BusinessRecipientsPage::attach(Services services)
{
    // Without this, a second call would leave the previous surface still triggering refreshes of
    // this page.
    if (m_surface)
        disconnect(m_surface, nullptr, this, nullptr);
    m_services = std::move(services);
    m_surface = m_services.surface;
    if (m_surface) {
        for (auto signal : {&DemoSurfaceController::recipientsChanged, &DemoSurfaceController::accessRolesChanged,
                            &DemoSurfaceController::recipientInvitationsChanged})
            connect(m_surface, signal, this, &BusinessRecipientsPage::storeChanged);
        // Suggestions depend on the recipients alone, both the personal ones offered and the
        // business ones left out, so the other two signals need not refresh them.
        connect(m_surface, &DemoSurfaceController::recipientsChanged, this, &BusinessRecipientsPage::suggestionsChanged);
    }
    // Fills the models at once from the new surface, or empties them if there is none.
    Q_EMIT storeChanged();
    Q_EMIT suggestionsChanged();
}

void BusinessRecipientsPage::componentComplete()
{
    ScopeRegistry* registry = registryOf(m_scopes, "business-recipients");
    // Without a registry the page stays unattached, and the methods that need a surface return
    // empty results.
    if (!registry)
        return;
    ScopeRegistry& scope = *registry;
    attach({.surface = &scope.get<SurfaceScope>().demoSurface(),
            .clock = &scope.get<Clock>(),
            .clipboard = &scope.get<Clipboard>(),
            .snacks = &scope.get<SnackMessenger>(),
            .linkBaseAddress = scope.get<const ServiceConfig>().linkBaseUrl,
            .ownerName = ownerProfileReaders(scope.get<OnboardingScope>()).displayName,
            .personal = &scope.get<PersonalRecipientsSource>()});
}

const AppLocalizations& BusinessRecipientsPage::messages() const { return accessMessagesFor(m_locale); }

QString BusinessRecipientsPage::nowIso() const { return m_services.clock ? demoNowIso(*m_services.clock) : QString(); }

void BusinessRecipientsPage::setLocale(const QString& locale)
{
    if (locale == m_locale)
        return;
    m_locale = locale;
    Q_EMIT localeChanged();
    // The rows hold translated labels and formatted dates, so they are rebuilt for the new
    // language.
    Q_EMIT storeChanged();
    // Only a form that already shows errors is checked again; otherwise a change of language would
    // mark a form that nobody has tried to save. The check uses the present input, so a field
    // corrected in the meantime loses its message.
    if (!m_errors.isEmpty()) {
        // The shown messages follow the language.
        m_errors = validateBusinessRecipient(messages(), m_form, m_surface ? administratorEmails(m_surface->state())
                                                                           : QSet<QString>());
        Q_EMIT formChanged();
    }
}

// The field is a reference into the page's form. Errors already shown are left alone while typing,
// until the next save, reset or change of language.
void BusinessRecipientsPage::setFormText(QString& field, const QString& value)
{
    if (value == field)
        return;
    field = value;
    Q_EMIT formChanged();
}

// Separate from setFormText because the name is also the query for the suggestions.
void BusinessRecipientsPage::setNameText(const QString& value)
{
    if (value == m_form.name)
        return;
    m_form.name = value;
    Q_EMIT formChanged();
    Q_EMIT suggestionsChanged();
}

// Replaces the whole form, so errors that belonged to the former content are dropped with it. The
// suggestions follow because both the name and the edit state may have changed.
void BusinessRecipientsPage::setForm(BusinessRecipientForm form)
{
    m_form = std::move(form);
    m_errors = {};
    Q_EMIT formChanged();
    Q_EMIT suggestionsChanged();
}

// Searches both scopes, which lets applySuggestion() find personal recipients by id. The result is
// a copy and does not follow later changes in the store.
std::optional<DemoRecipient> BusinessRecipientsPage::recipient(const QString& id) const
{
    if (m_surface)
        for (const DemoRecord<DemoRecipient>& r : m_surface->state().recipients)
            if (r->id == id)
                return *r;
    return std::nullopt;
}

QList<DemoRecipient> BusinessRecipientsPage::offered() const
{
    // While a recipient is being edited the name is not a search, so nothing is offered.
    if (!m_surface || editing())
        return {};
    const auto& all = m_surface->state().recipients;
    return personalSuggestions(recipientsNewestFirst(all, QStringLiteral("personal")),
                               recipientsNewestFirst(all, business), m_form.name);
}

void BusinessRecipientsPage::refreshSuggestions()
{
    QList<BusinessRecipientSuggestion> out;
    for (const DemoRecipient& r : offered()) {
        QString line = r.name;
        if (r.relationship && !r.relationship->isEmpty())
            line += separator + *r.relationship;
        // The id travels with the line so that applySuggestion() can fetch the full record.
        out.append({r.id, r.name, line});
    }
    m_suggestions->setRows(out);
}

TavSelectOptions BusinessRecipientsPage::roleOptions() const
{
    const AppLocalizations& m = messages();
    // The first option has an empty value and stands for no choice, which validation refuses.
    TavSelectOptions out{{QString(), m.text(QStringLiteral("businessRecipientsSelectRole"))}};
    for (const QString& role : businessRecipientRoles())
        out.append({role, businessRoleLabel(m, role)});
    return out;
}

TavSelectOptions BusinessRecipientsPage::languageOptions() const
{
    TavSelectOptions out;
    for (const QString& word : recipientLanguages())
        out.append({word, word});
    return out;
}

QStringList BusinessRecipientsPage::sectionKeys() const { return businessDeliverySections(); }

void BusinessRecipientsPage::refreshRows()
{
    QList<BusinessRecipientRowView> out;
    if (m_surface) {
        const AppLocalizations& m = messages();
        // Read once for the whole list, so that the rows' invitation statuses are judged at the
        // same moment.
        const QString now = nowIso();
        for (const DemoRecipient& r : recipientsNewestFirst(m_surface->state().recipients, business))
            out.append(recipientRowView(m, m_locale, r, m_surface->state().recipientInvitations, now));
    }
    m_rows->setRows(out);
}

QString BusinessRecipientsPage::countText() const
{
    const qsizetype n = m_surface ? recipientsNewestFirst(m_surface->state().recipients, business).size() : 0;
    return messages().businessRecipientsListCount(n);
}

void BusinessRecipientsPage::selectRole(const QString& role)
{
    m_form.role = role;
    m_form.sections = sectionsAfterRoleChoice(role, m_form.sections);
    Q_EMIT formChanged();
}

void BusinessRecipientsPage::toggleSection(const QString& key)
{
    // A key switched on goes to the end, so the list keeps the order of choosing: switching Legal
    // off and on again moves it last.
    if (m_form.sections.contains(key))
        m_form.sections.removeAll(key);
    else
        m_form.sections.append(key);
    Q_EMIT formChanged();
}

// Copies a personal recipient into the form and stores nothing until save(). An email or phone
// that the record lacks leaves what was typed, and a role already chosen is not overridden by the
// hint.
void BusinessRecipientsPage::applySuggestion(const QString& recipientId)
{
    const std::optional<DemoRecipient> r = recipient(recipientId);
    if (!r)
        return;
    m_form.name = r->name;
    if (r->email)
        m_form.email = *r->email;
    if (r->phone)
        m_form.phone = *r->phone;
    if (m_form.role.isEmpty())
        m_form.role = hintRoleFromRelationship(r->relationship);
    Q_EMIT formChanged();
    Q_EMIT suggestionsChanged();
}

// Returns the id of a newly added recipient that has an email. The empty result covers an edit as
// well as a failed check, a read-only store and a missing surface, so it does not by itself mean
// failure.
QString BusinessRecipientsPage::save()
{
    if (!m_surface)
        return {};
    m_errors = validateBusinessRecipient(messages(), m_form, administratorEmails(m_surface->state()));
    // Sent even when the check passes, so that messages from an earlier attempt disappear.
    Q_EMIT formChanged();
    if (!m_errors.isEmpty())
        return {};
    // A store that refuses changes says so itself; the form keeps what was
    // typed so that nothing is lost.
    if (m_surface->isReadOnly()) {
        if (m_form.editingId)
            m_surface->updateRecipient(*m_form.editingId, m_form.name.trimmed(), businessRecipientChanges(m_form));
        else
            m_surface->addRecipient(newBusinessRecipient(m_form));
        return {};
    }
    QString added;
    if (!m_form.editingId) {
        const DemoRecipient stored = m_surface->addRecipient(newBusinessRecipient(m_form));
        if (stored.email && !stored.email->isEmpty())
            added = stored.id;
    } else if (recipient(*m_form.editingId)) {
        // A recipient removed while it was being edited is not brought back.
        m_surface->updateRecipient(*m_form.editingId, m_form.name.trimmed(), businessRecipientChanges(m_form));
    }
    // Comes last because the calls above still read the form and its editingId.
    resetForm();
    return added;
}

void BusinessRecipientsPage::resetForm() { setForm({}); }

// An unknown id leaves the present form untouched.
void BusinessRecipientsPage::startEdit(const QString& recipientId)
{
    if (const std::optional<DemoRecipient> r = recipient(recipientId))
        setForm(editFormFor(*r));
}

// Supplies only the texts for the confirmation; remove() does the removal. The map is empty if the
// recipient no longer exists.
QVariantMap BusinessRecipientsPage::removal(const QString& recipientId) const
{
    const std::optional<DemoRecipient> r = recipient(recipientId);
    if (!r)
        return {};
    const AppLocalizations& m = messages();
    return {{QStringLiteral("title"), m.text(QStringLiteral("businessRecipientsRemoveTitle"))},
            {QStringLiteral("message"),
             m.format(QStringLiteral("businessRecipientsRemoveMessage"), {{QStringLiteral("name"), r->name}})},
            {QStringLiteral("confirm"), m.text(QStringLiteral("businessRecipientsRemove"))}};
}

// A form open on this recipient stays filled; saving it then finds no record, stores nothing and
// resets the form.
void BusinessRecipientsPage::remove(const QString& recipientId)
{
    if (m_surface)
        m_surface->removeRecipient(recipientId);
}

QString BusinessRecipientsPage::inviteMode(const QString& recipientId) const
{
    return m_surface ? inviteModeFor(m_surface->state().recipientInvitations, recipientId, nowIso())
                     : QStringLiteral("send");
}

QString BusinessRecipientsPage::ownerName() const
{
    // The name is read anew on each call, so a changed profile shows without attaching again.
    return ownerDisplayNameOr(m_services.ownerName ? m_services.ownerName() : std::nullopt);
}

bool BusinessRecipientsPage::copyLink(const QString& recipientId)
{
    if (!m_surface)
        return false;
    // The status is worked out afresh and not taken from the row, which may have been drawn before
    // the invitation changed.
    const RecipientStatus status = recipientStatusOf(m_surface->state().recipientInvitations, recipientId, nowIso());
    if (!status.latest || (status.status != u"sent" && status.status != u"registered"))
        return false;
    return copyInvitationLink(m_services.clipboard, m_services.snacks, messages(),
                              invitationLink(m_services.linkBaseAddress, (*status.latest)->token));
}

void BusinessRecipientsPage::openImport(QQuickItem* context)
{
    // One gathering at a time: a second request while the first is running is ignored.
    if (!m_surface || m_gatheringImport)
        return;
    const DemoSurfaceState& state = m_surface->state();
    // Set before the coroutine is called, because a QCoro task starts running at once and may
    // clear the flag before the call returns; setting it afterwards could leave it on for good.
    m_gatheringImport = true;
    Q_EMIT gatheringImportChanged();
    QCoro::Task<void> task = importing(this, context, recipientsNewestFirst(state.recipients, QStringLiteral("personal")),
                                       recipientsNewestFirst(state.recipients, business),
                                       administratorEmails(state));
    runInBackground(std::move(task), this, {QStringLiteral("business-import"), {}});
}

// Takes its lists by value and the page and item as QPointer, since the store may change and both
// objects may be destroyed while it is suspended.
QCoro::Task<void> BusinessRecipientsPage::importing(QPointer<BusinessRecipientsPage> self, QPointer<QQuickItem> context,
                                                    QList<DemoRecipient> personal, QList<DemoRecipient> business,
                                                    QSet<QString> administrators)
{
    QCoro::Task<QList<DemoRecipient>> gathering = gatherPersonalPool(std::move(personal), self->m_services.personal);
    QList<DemoRecipient> pool = co_await std::move(gathering);
    // The page may have gone during the wait, so this must come before any use of its members.
    if (!self)
        co_return;
    // Cleared before the exits below, so that a page hidden in the meantime can start an import
    // later.
    self->m_gatheringImport = false;
    Q_EMIT self->gatheringImportChanged();
    // No dialog opens over an item that was destroyed, hidden or taken out of its window while the
    // pool was gathered.
    if (!context || !context->window() || !context->isVisible() || !self->m_surface)
        co_return;
    // The business list and administrators are those from the moment of the request, while the
    // surface and language are read now.
    QCoro::Task<void> showing = showImportFromPersonalDialog(context, std::move(pool), std::move(business),
                                                             std::move(administrators), self->m_surface,
                                                             self->m_locale);
    co_await std::move(showing);
}

} // namespace tav
