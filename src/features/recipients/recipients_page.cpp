/*
 * Holds the state behind the recipients page: a form for adding or editing, the rows built from
 * the shared RecipientsList, and the actions on a recipient. attach() must supply the sources
 * first; until then the list reads as loading and the actions find no repository. An action starts
 * a repository task, settle() waits for it, and a finish method turns the outcome into a form
 * error, a snack or a new listing. Ids revoked here are laid over the list until relist() clears
 * them. A listChanged signal rebuilds the rows, while formChanged covers the form's fields and
 * errors.
 */
#include "features/recipients/recipients_page.h"

#include "core/background.h"
#include "core/clock.h"
#include "core/scope_registry.h"
#include "features/beneficiaries/inheritance_service.h"
#include "features/recipients/import_from_business.h"
#include "features/recipients/recipients_list.h"
#include "features/recipients/recipients_repository.h"
#include "features/recipients/recipients_scope.h"
#include "l10n/app_localizations.h"
#include "l10n/locales.h"
#include "surface/demo_surface_controller.h"
#include "surface/surface_scope.h"

#include <QDateTime>
#include <QDebug>
#include <QQmlEngine>
#include <QRegularExpression>

namespace tav {

namespace {

// The keys run parallel to recipientRoleValues(), position by position, and "Other" must stay last
// in both because labelIn() falls back to the last entry. A new role needs its value and key at
// the same index.
const char* const kRoleKeys[] = {"recipientsRoleBeneficiary", "recipientsRoleExecutor", "recipientsRoleTrustee",
                                 "recipientsRoleGuardian", "recipientsRolePowerOfAttorney",
                                 "recipientsRoleLegalRepresentative", "recipientsRoleFamilyMember",
                                 "recipientsRoleOther"};
// Paired by index with recipientLanguageValues(), under the same rule as the role keys.
const char* const kLanguageKeys[] = {"recipientsLanguageEnglish",  "recipientsLanguageFrench",
                                     "recipientsLanguageSpanish",  "recipientsLanguageArabic",
                                     "recipientsLanguagePortuguese", "recipientsLanguageGerman",
                                     "recipientsLanguageMandarin", "recipientsLanguageOther"};

QString labelIn(const AppLocalizations& m, const QStringList& values, const char* const* keys, const QString& value)
{
    // An unlisted value gives -1 and takes the last key: with eight values the index becomes 7,
    // the key for "Other".
    const qsizetype at = values.indexOf(value);
    return m.text(QString::fromLatin1(keys[at < 0 ? values.size() - 1 : at]));
}

// Runs `work`, then hands its failure (or none) to `done` while `self` lives.
template <typename Page>
QCoro::Task<void> settle(QPointer<Page> self, QCoro::Task<void> work, std::function<void(Page&, std::exception_ptr)> done)
{
    // The failure is stored and handed over after the try block, so an exception thrown by `done`
    // itself is not caught here as a failure of the work.
    std::exception_ptr failure;
    try {
        co_await std::move(work);
    } catch (...) {
        failure = std::current_exception();
    }
    // Tested only after the await, because the page may be destroyed while the work is suspended.
    if (self)
        done(*self, failure);
}

// Turns an add or replace task into the void task that settle() takes. The result is dropped, but
// an exception still passes through.
QCoro::Task<void> ignoreResult(QCoro::Task<AddRecipientResult> task) { co_await std::move(task); }

} // namespace

const QStringList& recipientRoleValues()
{
    static const QStringList values{QStringLiteral("Beneficiary"),          QStringLiteral("Executor"),
                                    QStringLiteral("Trustee"),              QStringLiteral("Guardian"),
                                    QStringLiteral("Power of attorney holder"), QStringLiteral("Legal representative"),
                                    QStringLiteral("Family member"),        QStringLiteral("Other")};
    return values;
}

const QStringList& recipientLanguageValues()
{
    static const QStringList values{QStringLiteral("English"),    QStringLiteral("French"),
                                    QStringLiteral("Spanish"),    QStringLiteral("Arabic"),
                                    QStringLiteral("Portuguese"), QStringLiteral("German"),
                                    QStringLiteral("Mandarin"),   QStringLiteral("Other")};
    return values;
}

QString recipientRoleLabel(const AppLocalizations& messages, const QString& role)
{
    return labelIn(messages, recipientRoleValues(), kRoleKeys, role);
}

QString recipientLanguageLabel(const AppLocalizations& messages, const QString& language)
{
    return labelIn(messages, recipientLanguageValues(), kLanguageKeys, language);
}

bool recipientEmailAcceptable(const QString& email)
{
    static const QRegularExpression re(QStringLiteral("^[^\\s@]+@[^\\s@]+\\.[^\\s@]+$"),
                                       QRegularExpression::UseUnicodePropertiesOption);
    const QString trimmed = email.trimmed();
    // An empty address is accepted because a recipient may be saved without being invited.
    return trimmed.isEmpty() || re.match(trimmed).hasMatch();
}

QString recipientsFailureText(const AppLocalizations& messages, std::exception_ptr failure)
{
    // The generic key stands unless a catch below replaces it, so a null failure gives the generic
    // text as well.
    QString key = QStringLiteral("recipientsErrorGeneric");
    try {
        if (failure)
            std::rethrow_exception(failure);
    } catch (const RecipientsRateLimitedException&) {
        key = QStringLiteral("recipientsErrorRateLimited");
    } catch (const DuplicateRecipientException&) {
        key = QStringLiteral("recipientsErrorDuplicate");
    } catch (const EmailHashUnavailableException&) {
        key = QStringLiteral("recipientsErrorHashUnavailable");
    } catch (const RecipientReplacePartialException&) {
        key = QStringLiteral("recipientsErrorPartialReplace");
    } catch (...) {
    }
    return messages.text(key);
}

QString recipientsListFailureText(const AppLocalizations& messages, const QString& typeName)
{
    // RecipientsList keeps the name of the exception type, not the exception, so the choice is
    // made by string. It must match what typeName() returns for the rate limit.
    return messages.text(typeName == QLatin1String("RecipientsRateLimitedException")
                             ? QStringLiteral("recipientsErrorRateLimited")
                             : QStringLiteral("recipientsErrorGeneric"));
}

RecipientsPage::RecipientsPage(QObject* parent) : QObject(parent), m_rows(GadgetListModel::of<RecipientRowView>(this))
{
    // Connected in the constructor, ahead of handlers attached later, so the row model is already
    // rebuilt when those handlers see listChanged.
    connect(this, &RecipientsPage::listChanged, this, &RecipientsPage::refreshRows);
}

RecipientsPage::~RecipientsPage() = default;

void RecipientsPage::componentComplete()
{
    // QML calls this once the properties are set, so m_scopes can be read here. Without a registry
    // the page stays unattached.
    ScopeRegistry* registry = registryOf(m_scopes, "recipients");
    if (!registry)
        return;
    ScopeRegistry& scope = *registry;
    RecipientsScope& recipients = scope.get<RecipientsScope>();
    QPointer<RecipientsScope> source(&recipients);
    // The repository is looked up at each call instead of being stored, so the page follows a
    // change in the scope. Once the scope is destroyed the function returns null.
    attach({[source]() { return source ? source->recipientsRepository() : nullptr; }, &recipients.recipientsList(),
            &scope.get<SurfaceScope>().demoSurface(), &scope.get<Clock>()});
}

void RecipientsPage::attach(Sources sources)
{
    m_sources = std::move(sources);
    // The connection comes before read(), so the change signal of a first load reaches the page.
    if (m_sources.list) {
        connect(m_sources.list, &RecipientsList::changed, this, &RecipientsPage::listChanged);
        m_sources.list->read();
    }
    // Needed when the list had been read before: read() then emits nothing, and the rows would
    // stay empty.
    Q_EMIT listChanged();
}

const AppLocalizations& recipientsMessagesFor(const QString& locale)
{
    return lookupAppLocalizations(isSupportedLocale(locale) ? QStringView(locale) : QStringView(u"en"));
}

const AppLocalizations& RecipientsPage::messages() const { return recipientsMessagesFor(m_locale); }

void RecipientsPage::setLocale(const QString& locale)
{
    if (locale == m_locale)
        return;
    m_locale = locale;
    // Three signals are needed because translated text hangs on each: the role options on
    // localeChanged, the language options on formChanged, the row labels and list error on
    // listChanged.
    Q_EMIT localeChanged();
    Q_EMIT formChanged();
    Q_EMIT listChanged();
}

void RecipientsPage::setText(QString& field, const QString& value)
{
    // An unchanged value emits nothing, which also stops a two-way binding from echoing the same
    // text back and forth.
    if (field == value)
        return;
    field = value;
    Q_EMIT formChanged();
}

void RecipientsPage::setConsentReceived(bool on)
{
    if (on == m_consent)
        return;
    m_consent = on;
    // A date already entered is kept. The clock's milliseconds are read in local time, so the date
    // is the owner's calendar day and not the UTC one.
    if (on && m_consentDate.isEmpty() && m_sources.clock)
        m_consentDate = recipientDateIso(QDateTime::fromMSecsSinceEpoch(m_sources.clock->nowMs(), Qt::LocalTime).date());
    Q_EMIT formChanged();
}

void RecipientsPage::setLocalCounselRequired(bool on)
{
    if (on == m_localCounsel)
        return;
    m_localCounsel = on;
    Q_EMIT formChanged();
}

TavSelectOptions RecipientsPage::languageOptions() const
{
    const AppLocalizations& m = messages();
    TavSelectOptions out;
    for (const QString& value : recipientLanguageValues())
        out.append({value, recipientLanguageLabel(m, value)});
    // A stored language of another form stays chosen, shown as it is.
    if (!m_language.isEmpty() && !recipientLanguageValues().contains(m_language))
        out.append({m_language, m_language});
    return out;
}

TavSelectOptions RecipientsPage::roleOptions() const
{
    const AppLocalizations& m = messages();
    // The empty value comes first and matches an empty m_role, the state after resetForm().
    TavSelectOptions out{{QString(), m.text(QStringLiteral("recipientsRoleNotSpecified"))}};
    for (const QString& value : recipientRoleValues())
        out.append({value, recipientRoleLabel(m, value)});
    return out;
}

QString RecipientsPage::listState() const
{
    if (!m_sources.list)
        return QStringLiteral("loading");
    const auto& value = m_sources.list->value();
    // The error is tested first, so a failed reload reads as "error" even though count() and the
    // rows still serve the earlier list.
    if (value.hasError())
        return QStringLiteral("error");
    // Loading counts only while there is nothing to show; a reload over an existing list stays
    // "data".
    if (value.isLoading() && !value.hasValue())
        return QStringLiteral("loading");
    return QStringLiteral("data");
}

QString RecipientsPage::listError() const
{
    if (!m_sources.list || !m_sources.list->value().hasError())
        return {};
    return recipientsListFailureText(messages(), m_sources.list->failureType());
}

int RecipientsPage::count() const
{
    if (!m_sources.list || !m_sources.list->value().hasValue())
        return 0;
    // Counts the list as loaded, so recipients marked revoked are included.
    return int(m_sources.list->value().value().size());
}

QString RecipientsPage::displayName(const Recipient& r) const
{
    // An entry that could not be decrypted, or has an empty name, shows the placeholder text
    // instead.
    return r.decrypted && !r.name.isEmpty() ? r.name : messages().text(QStringLiteral("recipientsEncrypted"));
}

void RecipientsPage::refreshRows() { m_rows->setRows(rowViews()); }

QList<RecipientRowView> RecipientsPage::rowViews() const
{
    QList<RecipientRowView> out;
    if (!m_sources.list || !m_sources.list->value().hasValue())
        return out;
    const AppLocalizations& m = messages();
    for (const Recipient& r : m_sources.list->value().value()) {
        // The local mark counts as much as the loaded status, so a row turns revoked before the
        // list is fetched again.
        const bool revoked = m_revoked.contains(r.id) || r.status == RecipientStatus::revoked;
        // Nobody can receive an invitation without an address: such a recipient is kept, not invited.
        const bool unreachable = r.decrypted && r.email.trimmed().isEmpty();
        // The order of the tests matters: an accepted recipient without an address is Registered,
        // not NotInvited. A pending one that is decrypted with a blank address is NotInvited; one
        // that is not decrypted falls through to Sent, since its blank address proves nothing.
        const BeneficiaryStatus status = revoked                                   ? BeneficiaryStatus::Revoked
                                         : r.status == RecipientStatus::accepted ? BeneficiaryStatus::Registered
                                         : unreachable                           ? BeneficiaryStatus::NotInvited
                                                                                 : BeneficiaryStatus::Sent;
        const QString name = displayName(r);
        QStringList contact;
        // Empty parts are skipped so no stray separator appears: "Sister", no e-mail and "555"
        // give "Sister · 555".
        for (const QString& part : {r.relationship, r.email, r.phone})
            if (!part.isEmpty())
                contact.append(part);
        RecipientRowView row;
        row.recipientId = qint64(r.id);
        row.displayName = name;
        row.initial = name.isEmpty() ? QStringLiteral("?") : name.left(1).toUpper();
        row.status = int(status);
        row.contact = contact.join(QStringLiteral(" · "));
        // Membership is checked first because recipientRoleLabel() would label an unknown role as
        // "Other"; here it gets no chip.
        row.roleLabel = recipientRoleValues().contains(r.role) ? recipientRoleLabel(m, r.role).toUpper() : QString();
        row.revoked = revoked;
        // This and needsEmail split the pending, unrevoked rows between them by `unreachable`, so
        // a row never has both.
        row.canResend = !revoked && r.status == RecipientStatus::pending && !unreachable;
        row.needsEmail = !revoked && r.status == RecipientStatus::pending && unreachable;
        out.append(row);
    }
    return out;
}

// The pointer leads into the list's own value, so use it at once and don't keep it across a
// reload. Null means no list or no such id.
const Recipient* RecipientsPage::find(std::int64_t id) const
{
    if (!m_sources.list || !m_sources.list->value().hasValue())
        return nullptr;
    for (const Recipient& r : m_sources.list->value().value())
        if (r.id == id)
            return &r;
    return nullptr;
}

bool RecipientsPage::validate()
{
    const AppLocalizations& m = messages();
    // Both fields are checked before returning, so the owner sees both errors in one go.
    m_nameError = m_name.trimmed().isEmpty() ? m.text(QStringLiteral("recipientsNameError")) : QString();
    m_emailError = recipientEmailAcceptable(m_email) ? QString() : m.text(QStringLiteral("recipientsEmailError"));
    Q_EMIT formChanged();
    return m_nameError.isEmpty() && m_emailError.isEmpty();
}

void RecipientsPage::save()
{
    // The saving flag is tested first, so a second press during a save neither validates nor sends
    // again. finishSave() clears the flag on each of its paths.
    if (m_saving || !validate())
        return;
    const std::shared_ptr<RecipientsRepository> repository =
        m_sources.repository ? m_sources.repository() : nullptr;
    // This return comes before m_saving is set, since no finishSave() would follow to clear it.
    if (!repository) {
        m_formError = messages().text(QStringLiteral("recipientsErrorGeneric"));
        Q_EMIT formChanged();
        return;
    }
    m_saving = true;
    m_formError.clear();
    Q_EMIT formChanged();

    // Free text is trimmed, so the address sent is the one recipientEmailAcceptable() judged;
    // language and role go as chosen.
    RecipientProfile profile;
    profile.name = m_name.trimmed();
    profile.email = m_email.trimmed();
    profile.relationship = m_relationship.trimmed();
    profile.phone = m_phone.trimmed();
    profile.preferredLanguage = m_language;
    profile.role = m_role;
    profile.notes = m_notes.trimmed();
    profile.consentReceived = m_consent;
    profile.consentDate = m_consentDate.trimmed();
    profile.jurisdictionNotes = m_jurisdictionNotes.trimmed();
    profile.localCounselConfirmationRequired = m_localCounsel;

    // Both facts are fixed now: the profile is moved away below, and m_editingId may have changed
    // by the time finishSave() runs.
    const bool edited = m_editingId.has_value();
    const bool invites = !profile.email.isEmpty();
    QCoro::Task<AddRecipientResult> change =
        edited ? repository->replace(*m_editingId, std::move(profile)) : repository->add(std::move(profile));
    QCoro::Task<void> task = settle<RecipientsPage>(
        this, ignoreResult(std::move(change)),
        [edited, invites](RecipientsPage& page, std::exception_ptr failure) { page.finishSave(edited, invites, failure); });
    runInBackground(std::move(task), this, {QStringLiteral("recipients"), {}});
}

void RecipientsPage::finishSave(bool edited, bool invited, std::exception_ptr failure)
{
    // A partial replacement is set apart from other failures because the new entry was stored, so
    // sending the same form again would be wrong.
    bool partial = false;
    if (failure) {
        try {
            std::rethrow_exception(failure);
        } catch (const RecipientReplacePartialException&) {
            partial = true;
        } catch (...) {
        }
    }
    if (!failure || partial) {
        // Saved, or saved beside the old entry: back to adding, list again.
        resetForm();
        // Must follow resetForm(), which clears m_formError.
        if (partial)
            m_formError = recipientsFailureText(messages(), failure);
        m_saving = false;
        Q_EMIT formChanged();
        relist();
        // An edit reports the update whether or not there is an address; only an added recipient
        // is told apart as invited or merely saved. A partial replacement shows its form error
        // instead of a snack.
        if (!partial)
            Q_EMIT snack(messages().text(edited    ? QStringLiteral("recipientsUpdate")
                                         : invited ? QStringLiteral("recipientsSnackInvited")
                                                   : QStringLiteral("recipientsSnackSavedNotInvited")));
        return;
    }
    // The fields and m_editingId are left alone, so the owner can correct the form and save again
    // as the same add or edit.
    m_formError = recipientsFailureText(messages(), failure);
    m_saving = false;
    Q_EMIT formChanged();
}

void RecipientsPage::resetForm()
{
    // Puts back the values of a new form, English included. m_saving is not touched; finishSave()
    // handles it.
    m_name.clear();
    m_relationship.clear();
    m_email.clear();
    m_phone.clear();
    m_notes.clear();
    m_consentDate.clear();
    m_jurisdictionNotes.clear();
    m_language = QStringLiteral("English");
    m_role.clear();
    m_consent = false;
    m_localCounsel = false;
    m_editingId.reset();
    m_nameError.clear();
    m_emailError.clear();
    m_formError.clear();
    Q_EMIT formChanged();
}

void RecipientsPage::startEdit(qint64 id)
{
    const Recipient* r = find(id);
    if (!r)
        return;
    // The name of an undecrypted entry is left blank rather than filled with the placeholder, so
    // validate() demands a real name before the entry can be replaced.
    m_name = r->decrypted ? r->name : QString();
    m_relationship = r->relationship;
    m_email = r->email;
    m_phone = r->phone;
    m_notes = r->notes;
    m_consentDate = r->consentDate;
    m_jurisdictionNotes = r->jurisdictionNotes;
    m_language = r->preferredLanguage.isEmpty() ? QStringLiteral("English") : r->preferredLanguage;
    // A role outside the list has no option to select, so the form falls back to "not specified",
    // and saving then stores the empty role.
    m_role = recipientRoleValues().contains(r->role) ? r->role : QString();
    m_consent = r->consentReceived;
    m_localCounsel = r->localCounselConfirmationRequired;
    // From here save() replaces this recipient instead of adding one, until resetForm() clears the
    // id.
    m_editingId = r->id;
    m_nameError.clear();
    m_emailError.clear();
    m_formError.clear();
    Q_EMIT formChanged();
}

void RecipientsPage::resend(qint64 id)
{
    const std::shared_ptr<RecipientsRepository> repository =
        m_sources.repository ? m_sources.repository() : nullptr;
    if (!repository)
        return;
    // No address, no invitation: the row's action stays off until one is added.
    if (const Recipient* r = find(id); r && r->decrypted && r->email.trimmed().isEmpty())
        return;
    QCoro::Task<void> task = settle<RecipientsPage>(this, repository->resendInvite(id),
                                                    [](RecipientsPage& page, std::exception_ptr failure) {
                                                        page.finishResend(failure);
                                                    });
    runInBackground(std::move(task), this, {QStringLiteral("recipients"), {}});
}

void RecipientsPage::finishResend(std::exception_ptr failure)
{
    // Success and failure both end in a snack; the list is not fetched again, as nothing shown is
    // changed here.
    Q_EMIT snack(failure ? recipientsFailureText(messages(), failure)
                         : messages().text(QStringLiteral("recipientsSnackResent")));
}

// The function itself may be unset on an unattached page, so it is tested before being called.
bool RecipientsPage::canRevoke() const { return m_sources.repository && m_sources.repository() != nullptr; }

QString RecipientsPage::revokeQuestion(qint64 id) const
{
    const Recipient* r = find(id);
    // If the id has left the list, the question is still built, with an empty name.
    return messages().format(QStringLiteral("recipientsRevokeMessage"),
                             {{QStringLiteral("name"), r ? displayName(*r) : QString()}});
}

void RecipientsPage::revoke(qint64 id)
{
    const std::shared_ptr<RecipientsRepository> repository =
        m_sources.repository ? m_sources.repository() : nullptr;
    if (!repository)
        return;
    // The id travels in the callback because the task reports only success or failure.
    QCoro::Task<void> task = settle<RecipientsPage>(this, repository->revoke(id),
                                                    [id](RecipientsPage& page, std::exception_ptr failure) {
                                                        page.finishRevoke(id, failure);
                                                    });
    runInBackground(std::move(task), this, {QStringLiteral("recipients"), {}});
}

void RecipientsPage::finishRevoke(std::int64_t id, std::exception_ptr failure)
{
    // "Gone" covers a successful revoke and a recipient the service no longer finds; in both cases
    // the row is marked revoked.
    bool gone = !failure;
    if (failure) {
        try {
            std::rethrow_exception(failure);
        } catch (const RecipientNotFoundException&) {
            gone = true; // deleted elsewhere: marked without a word
        } catch (...) {
        }
    }
    if (!gone) {
        // The recipient was not revoked, so the row stays as it was and only the reason is shown.
        Q_EMIT snack(recipientsFailureText(messages(), failure));
        return;
    }
    m_revoked.insert(id);
    // The form is emptied if it was editing this recipient, or a later save would try to replace a
    // revoked entry.
    if (m_editingId == id)
        resetForm();
    Q_EMIT listChanged();
    if (!failure)
        Q_EMIT snack(messages().text(QStringLiteral("recipientsSnackRevoked")));
}

void RecipientsPage::relist()
{
    // The marks only bridge the time until the next listing, whose own statuses take over.
    m_revoked.clear();
    if (m_sources.list)
        m_sources.list->invalidate();
    // Rebuilds the rows without the cleared marks, also when there is no list to send a change.
    Q_EMIT listChanged();
}

void RecipientsPage::refresh() { relist(); }

void RecipientsPage::markNotificationsRead()
{
    if (m_notificationsRead)
        return;
    // Set before the call and even without a surface, so later calls return early.
    m_notificationsRead = true;
    if (m_sources.surface)
        m_sources.surface->markOwnerNotificationsRead();
    Q_EMIT notificationsReadChanged();
}

void RecipientsPage::openImport(QQuickItem* context)
{
    const std::shared_ptr<RecipientsRepository> repository =
        m_sources.repository ? m_sources.repository() : nullptr;
    if (!repository)
        return;
    QSet<QString> existing;
    if (m_sources.list && m_sources.list->value().hasValue() && !m_sources.list->value().hasError()
        && !m_sources.list->value().isLoading())
        for (const Recipient& r : m_sources.list->value().value())
            if (!r.email.isEmpty())
                existing.insert(r.email.toLower());
    QList<DemoRecipient> candidates;
    if (m_sources.surface)
        for (const auto& record : m_sources.surface->getRecipients())
            candidates.append(*record);
    QCoro::Task<std::optional<int>> dialog =
        showImportFromBusinessDialog(context, std::move(candidates), std::move(existing), repository, m_locale);
    QCoro::Task<void> task = importing(this, std::move(dialog));
    runInBackground(std::move(task), this, {QStringLiteral("recipients"), {}});
}

// Static with a guarded pointer, because the page may be destroyed while the dialog is open and
// nothing after the await may rely on `this`.
QCoro::Task<void> RecipientsPage::importing(QPointer<RecipientsPage> self, QCoro::Task<std::optional<int>> dialog)
{
    const std::optional<int> answer = co_await std::move(dialog);
    if (self)
        self->finishImport(answer);
}

void RecipientsPage::finishImport(std::optional<int> imported)
{
    // An answer of 3 lists again; 0 or no answer leaves the list and the revoked marks untouched.
    if (imported && *imported > 0)
        relist();
}

} // namespace tav
