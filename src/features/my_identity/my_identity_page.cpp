/*
 * Runs the identity page: it turns the entry held by the providers into one editable form, derives
 * the completeness rings and field groups from that form, and writes it back to the vault.
 * attach() stores the sources, translates the schema and then calls refresh(), which makes the
 * form once a value has arrived. From then on the form's change signal drives recompute(), which
 * updates what the page shows. save() validates and starts writeIdentity(), a coroutine that
 * copies what it needs before its first wait, because the page may be gone when it resumes.
 */
#include "features/my_identity/my_identity_page.h"

#include "core/background.h"
#include "core/clock.h"
#include "core/scope_registry.h"
#include "features/sections/section_screen_model.h"
#include "l10n/schema_i18n.h"
#include "platform/preference_store.h"
#include "session/owner_value_sealer.h"
#include "vaultdata/entry_schema_i18n.h"
#include "vaultdata/entry_schemas.h"
#include "vaultdata/identity/my_identity_providers.h"
#include "vaultdata/vault_scope.h"

#include <QQmlEngine>

namespace tav {

namespace {

EntrySchemaPtr identitySchema()
{
    // The schema found under the slug wins; the built-in one is made only when the lookup gives
    // none, so callers get a non-null pointer.
    EntrySchemaPtr schema = schemaBySlug(kMyIdentitySlug);
    return schema ? schema : std::make_shared<const EntrySchema>(myIdentitySchema());
}

} // namespace

MyIdentityPageModel::MyIdentityPageModel(QObject* parent)
    : QObject(parent), m_rings(GadgetListModel::of<MyIdentityRing>(this)), m_groups(new FieldGroupsModel(this))
{
    // Measured over empty data, so percent() and the rings have a result to show before a form
    // exists.
    m_completeness = computeMyIdentityCompleteness(EntryData{});
}

MyIdentityPageModel::~MyIdentityPageModel()
{
    // Runs before QObject's destructor deletes the form, which is a child of this page.
    if (m_form)
        m_form->dispose();
}

void MyIdentityPageModel::attach(MyIdentityProviders& providers, VaultScope& vault, PreferenceStore* preferences,
                                 Clock& clock, SchemaCatalog* translations)
{
    m_providers = &providers;
    m_vault = &vault;
    m_preferences = preferences;
    m_clock = &clock;
    m_translations = translations;
    connect(&providers, &MyIdentityProviders::changed, this, &MyIdentityPageModel::refresh);
    if (translations)
        connect(translations, &SchemaCatalog::changed, this, &MyIdentityPageModel::translate);
    // Comes before refresh(), which may make the form at once and hand it m_shown; in the other
    // order the form would get a null schema.
    translate();
    refresh();
}

void MyIdentityPageModel::componentComplete()
{
    // An earlier attach() wins; a second one would connect the signals again.
    if (m_providers)
        return;
    ScopeRegistry* given = registryOf(m_scopes, "my-identity");
    if (!given)
        return;
    try {
        // The sealer function below keeps this reference, so the registry must outlive the page's
        // use of it.
        ScopeRegistry& registry = *given;
        // Before attach(), which may make the form at once.
        m_draftSealer = [&registry] { return ownerValueSealer(registry); };
        attach(registry.get<MyIdentityScope>().providers(), registry.get<VaultScope>(), &registry.get<PreferenceStore>(),
               registry.get<Clock>(), &registry.get<SchemaCatalog>());
    } catch (const UnimplementedError&) {
    }
}

void MyIdentityPageModel::translate()
{
    m_shown = localizeEntrySchema(identitySchema(), m_translations ? m_translations->value() : SchemaI18n());
    if (m_form)
        m_form->setShownSchema(m_shown);
    recompute();
}

void MyIdentityPageModel::refresh()
{
    if (!m_providers || m_form)
        return; // the form, once made, stays with the page
    const AsyncValue<std::optional<VaultEntry>>& entry = m_providers->entry();
    // Loading and Failed are not final: a later changed() signal runs this again until a value has
    // made the form.
    if (entry.isLoading()) {
        m_status = Status::Loading;
    } else if (entry.hasError()) {
        m_status = Status::Failed;
    } else {
        // A value that holds no entry is Ready too, and gives the form of a new identity.
        m_status = Status::Ready;
        m_entry = entry.value();
        m_form = new EntryFormController(m_entry, m_preferences, m_draftSealer ? m_draftSealer() : nullptr,
                                         identitySchema(),
                                         *m_clock, {}, this);
        m_form->setShownSchema(m_shown);
        // Taken from the stored parts before the first recompute(), so opening the page does not
        // touch the display name. With parts "Ann" and "Lee" and the stored name "Annie Lee", this
        // holds "Ann Lee"; changing the last name to "Ray" then leaves "Annie Lee" alone, whereas
        // a stored "Ann Lee" would become "Ann Ray".
        m_composedName = composeLegalFullName(m_form->values());
        connect(m_form, &EntryFormController::changed, this, &MyIdentityPageModel::recompute);
        recompute();
    }
    Q_EMIT statusChanged();
}


namespace {

QList<MyIdentityRing> ringsOf(const MyIdentityCompleteness& completeness, const EntrySchemaPtr& shown)
{
    const QStringList shownGroups = shown ? shown->groups : QStringList{};
    QList<MyIdentityRing> out;
    for (qsizetype i = 0; i < completeness.groups.size(); ++i) {
        // Titles are matched by position, so the shown schema must keep its groups in the measured
        // order; past its end the measured name is used.
        const auto& [name, group] = completeness.groups.at(i);
        // Completeness tests the ratio, not the rounded percentage: a ratio of 0.996 shows as 100
        // percent but is not complete.
        out.append({.label = shownGroups.value(i, name),
                    .percent = percentOfRatio(group.ratio),
                    .filled = group.filled,
                    .total = group.total,
                    .complete = group.ratio >= 1});
    }
    return out;
}

} // namespace

QString composeLegalFullName(const EntryData& values)
{
    QStringList parts;
    for (const char* key : {"legalFirstName", "legalMiddleName", "legalLastName"})
        if (const QString part = values.value(QString::fromLatin1(key)).trimmed(); !part.isEmpty())
            parts.append(part);
    return parts.join(u' ');
}

void MyIdentityPageModel::recompute()
{
    // The display name follows the name parts while the owner has not
    // written a name of their own into it.
    if (m_form) {
        const QString composed = composeLegalFullName(m_form->values());
        if (composed != m_composedName) {
            const QString current = m_form->valueOf(QStringLiteral("legalFullName")).trimmed();
            const bool follows = current.isEmpty() || current == m_composedName;
            // Stored before setField(), whose change signal enters this method again: the nested
            // run finds the composed name unchanged and goes on to the completeness and the
            // models.
            m_composedName = composed;
            if (follows && current != composed) {
                m_form->setField(QStringLiteral("legalFullName"), composed);
                return; // the form's change runs this again
            }
        }
    }
    if (m_form)
        m_completeness = computeMyIdentityCompleteness(m_form->values());
    Q_EMIT formChanged();
    m_rings->setRows(ringsOf(m_completeness, m_shown));
    if (m_form && m_shown)
        m_groups->setGroups(visibleEditorGroups(*m_shown, *m_form));
}

void MyIdentityPageModel::save()
{
    if (!m_form || !m_vault || m_saving)
        return;
    if (!m_form->validateAll()) {
        // Stays set until a later save() passes validation; savingChanged() is also the notifier
        // of showErrors.
        m_showErrors = true;
        Q_EMIT savingChanged();
        Q_EMIT validationFailed(m_groups->firstFailingField(*m_form));
        return;
    }
    // Set before the task starts, so that a second save() during the write returns at the first
    // check.
    m_saving = true;
    m_showErrors = false;
    Q_EMIT savingChanged();
    runInBackground(writeIdentity(), this, {QStringLiteral("my-identity"), {}});
}

QCoro::Task<void> MyIdentityPageModel::writeIdentity()
{
    // The page and its form may be deleted during the write, so after the wait they are reached
    // only through these guarded pointers; the repository is kept alive by its own shared pointer.
    QPointer<MyIdentityPageModel> self = this;
    QPointer<EntryFormController> form = m_form;
    const std::shared_ptr<VaultRepository> repository = m_vault->repository();
    // Every argument is a named value: nothing the writes read is a temporary
    // of the suspended expression.
    QString title = m_form->derivedTitle();
    EntryData data = m_form->values();
    QList<AttachmentRef> attachments = m_form->attachments();
    QString id = m_entry ? m_entry->id : QString();
    // Takes copies, so title, data and attachments are still whole when the update branch moves
    // from them.
    NewVaultEntry made{kMyIdentitySlug, kMyIdentitySlug, title, data, attachments};
    const bool updating = m_entry.has_value();
    QString failure;
    try {
        if (updating) {
            QCoro::Task<VaultEntry> written = repository->update(std::move(id), std::move(attachments),
                                                                 std::move(data), std::move(title));
            co_await std::move(written);
        } else {
            QCoro::Task<VaultEntry> written = repository->create(std::move(made));
            co_await std::move(written);
        }
    } catch (const std::exception& e) {
        failure = failureTypeName(e);
    }
    if (!failure.isEmpty()) {
        // The flag is cleared before the throw, so the owner can try again after a failure.
        if (self) {
            self->m_saving = false;
            Q_EMIT self->savingChanged();
        }
        throw MyIdentitySaveException(failure);
    }
    if (form)
        form->markSaved();
    if (!self)
        co_return;
    self->m_saving = false;
    // Sent before saved(), so a handler of saved() already reads saving as false.
    Q_EMIT self->savingChanged();
    Q_EMIT self->saved();
}

} // namespace tav
