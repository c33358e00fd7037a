/*
 * Takes an entry editing page from its inputs to a filled form, and from there to a stored,
 * deleted or abandoned entry. Completion in QML starts a single load, which finds the schema, then
 * reads the entry or waits for the profile, and ends in makeForm() or NotFound. Saving, deleting
 * and leaving run as coroutines, with flags that turn away a second start, and each ends in the
 * queued leave signal when it succeeds. After a wait, members are touched only if a QPointer to
 * the model still holds, since the page can go away meanwhile.
 */
#include "features/entry_editor/entry_editor.h"

#include "core/background.h"
#include "core/clock.h"
#include "core/scope_registry.h"
#include "design/confirm_dialog.h"
#include "features/entry_editor/entry_form_controller.h"
#include "features/entry_editor/entry_refs.h"
#include "features/entry_editor/form_uploads.h"
#include "features/entry_editor/profile_autofill.h"
#include "l10n/l10n.h"
#include "l10n/schema_i18n.h"
#include "platform/preference_store.h"
#include "session/owner_value_sealer.h"
#include "surface/demo_surface_controller.h"
#include "surface/surface_scope.h"
#include "vaultdata/entry_schema_i18n.h"
#include "vaultdata/entry_schemas.h"
#include "vaultdata/identity/my_identity_providers.h"
#include "vaultdata/vault_repository.h"
#include "vaultdata/vault_scope.h"

#include <QPointer>
#include <QQuickItem>
#include <QtDebug>

namespace tav {

namespace {

const QString kArea = QStringLiteral("entry-editor");
const QString kDocumentType = QStringLiteral("documentType");

} // namespace

EntryEditorModel::EntryEditorModel(QObject* parent)
    : QObject(parent), m_records(new EntryRecordList(this)), m_groups(new FieldGroupsModel(this))
{
}

// The form is a child object, deleted only after this body has run, so it still exists here to be
// disposed.
EntryEditorModel::~EntryEditorModel() { close(); }

void EntryEditorModel::setServices(Services services) { m_services = std::move(services); }

void EntryEditorModel::setSchemaSlug(const QString& slug)
{
    if (slug == m_slug)
        return;
    m_slug = slug;
    Q_EMIT inputsChanged();
}

void EntryEditorModel::setEntryId(const QString& id)
{
    if (id == m_entryId)
        return;
    m_entryId = id;
    Q_EMIT inputsChanged();
}

void EntryEditorModel::setDocumentType(const QString& type)
{
    if (type == m_documentType)
        return;
    m_documentType = type;
    Q_EMIT inputsChanged();
}

// start() does nothing until m_complete is set, so load() sees the slug, entry id and document
// type that QML assigned.
void EntryEditorModel::componentComplete()
{
    m_complete = true;
    start();
}

// Services given beforehand win; otherwise they are built once from the registry. Several
// callbacks hold references to scope objects, which must therefore outlive their use.
bool EntryEditorModel::ensureServices()
{
    if (m_services)
        return true;
    ScopeRegistry* registry = registryOf(m_scopes, "entry-editor");
    if (!registry)
        return false;
    ScopeRegistry& scope = *registry;
    VaultScope& vault = scope.get<VaultScope>();
    SchemaCatalog& catalog = scope.get<SchemaCatalog>();
    MyIdentityProviders& identity = scope.get<MyIdentityScope>().providers();
    DemoSurfaceController& surface = scope.get<SurfaceScope>().demoSurface();
    std::shared_ptr<AssetsTransport> transport = vault.sharedAssetsTransport();
    L10n& l10n = scope.get<L10n>();
    m_services = Services{
        [&vault] { return vault.repository(); },
        [&catalog](EntrySchemaPtr schema) { return localizeEntrySchema(schema, catalog.value()); },
        [&catalog](QObject* context, std::function<void()> callback) {
            return QObject::connect(&catalog, &SchemaCatalog::changed, context, std::move(callback));
        },
        [&identity]() -> std::optional<EntryData> {
            // Nullopt means "not known yet" and makes load() wait, whereas an empty profile would
            // build the form at once.
            if (identity.entry().isLoading())
                return std::nullopt;
            return identity.profile();
        },
        [&identity](QObject* context, std::function<void()> callback) {
            return QObject::connect(&identity, &MyIdentityProviders::changed, context, std::move(callback));
        },
        &scope.get<PreferenceStore>(),
        &scope.get<Clock>(),
        [transport](EntryFormController& form) { form.uploads()->setTransport(transport); },
        [&surface](EntryRecordList& records) {
            auto fill = [&surface, list = QPointer<EntryRecordList>(&records)] {
                if (!list)
                    return;
                QList<EntryRefRecord> out;
                for (const auto& entry : surface.state().vaultEntries)
                    out.append(EntryRefRecord{entry->id, entry->sectionId, entry->title});
                list->setRecords(std::move(out));
            };
            // Filled once by hand, because the signal reports only later changes. The records
            // object is the connection's context, so the connection ends with it.
            fill();
            QObject::connect(&surface, &DemoSurfaceController::vaultEntriesChanged, &records, fill);
        },
        [&l10n](QQuickItem* context) {
            // Fetched at each call, not captured, so the dialog takes the messages current when it
            // opens.
            const AppLocalizations& tr = l10n.messages();
            return showTavConfirmDialog(context, tr.text(QStringLiteral("entryEditorDiscardTitle")),
                                        tr.text(QStringLiteral("entryEditorDiscardBody")),
                                        tr.text(QStringLiteral("entryEditorDiscard")), true,
                                        tr.text(QStringLiteral("entryEditorKeepEditing")));
        },
        [&scope] { return ownerValueSealer(scope); },
    };
    return true;
}

// Without services this returns before m_started is set, so a later call can still succeed. Once
// started, changed inputs do not load again.
void EntryEditorModel::start()
{
    if (m_started || !m_complete || !ensureServices())
        return;
    m_started = true;
    if (m_services->onTranslationsChanged)
        m_services->onTranslationsChanged(this, [this] { retranslate(); });
    if (m_services->followRecords)
        m_services->followRecords(*m_records);
    runInBackground(load(), this, {kArea, {}});
}

QCoro::Task<void> EntryEditorModel::load()
{
    // The model may be destroyed during the read; this pointer then turns null and the coroutine
    // stops before using any member.
    QPointer<EntryEditorModel> self(this);
    const EntrySchemaPtr found = schemaBySlug(m_slug);
    if (!found) {
        setStatus(NotFound);
        co_return;
    }
    m_schema = m_services->localize ? m_services->localize(found) : found;

    if (!m_entryId.isEmpty()) {
        // Asked afresh: an entry held over from an earlier read may be older
        // than what the repository holds now, and saving it would undo the
        // newer version.
        std::optional<VaultEntry> entry;
        try {
            QCoro::Task<std::optional<VaultEntry>> read = m_services->repository()->entryById(m_entryId);
            entry = co_await std::move(read);
        } catch (const std::exception& e) {
            // A failed read leaves `entry` empty, so it ends in NotFound just like an entry that
            // does not exist.
            qWarning().noquote() << QStringLiteral("[%1] entry load failed: %2").arg(kArea, exceptionTypeName(e));
        }
        if (!self)
            co_return;
        // An entry of another schema is refused too: with m_slug "a" and a stored slug of "b", the
        // page shows NotFound instead of laying b's values out in a's fields.
        if (!entry || entry->schemaSlug != m_slug) {
            setStatus(NotFound);
            co_return;
        }
        makeForm(std::move(entry), {});
        co_return;
    }

    // A new entry: its prefill once the identity has been read.
    auto build = [this] {
        // Without a profile service the prefill starts from empty data and nothing is waited for.
        const std::optional<EntryData> profile = m_services->profile ? m_services->profile() : EntryData{};
        if (!profile)
            return false;
        QStringList keys;
        for (const FieldDef& field : m_schema->fields)
            keys.append(field.key);
        EntryData prefill = buildProfilePrefill(m_schema->slug, keys, *profile);
        // The page's document type is added after the profile's values, and only if the schema has
        // such a field.
        if (!m_documentType.isEmpty() && m_schema->field(kDocumentType))
            prefill.insert(kDocumentType, m_documentType);
        makeForm(std::nullopt, prefill);
        return true;
    };
    if (build())
        co_return;
    // The profile is still loading: the status stays Loading, and each change tries again until a
    // form exists. The m_form test keeps a further signal from building a second form.
    if (m_services->onProfileChanged)
        m_profileWait = m_services->onProfileChanged(this, [this, build] {
            if (m_form || build())
                disconnect(m_profileWait);
        });
}

// m_entry takes its copy before `entry` is moved into the form. It later decides whether runSave()
// updates or creates, and whether deleting is possible. Ready is set last, so that whoever hears
// statusChanged finds the form and its groups in place.
void EntryEditorModel::makeForm(std::optional<VaultEntry> entry, const EntryData& prefill)
{
    m_entry = entry;
    m_form = new EntryFormController(std::move(entry), m_services->preferences,
                                     m_services->draftSealer ? m_services->draftSealer() : nullptr, m_schema,
                                     *m_services->clock, prefill, this);
    if (m_services->prepareForm)
        m_services->prepareForm(*m_form);
    connect(m_form, &EntryFormController::changed, this, &EntryEditorModel::refreshGroups);
    // The connection reports only later changes, so the first set of cards is made here.
    refreshGroups();
    setStatus(Ready);
}

void EntryEditorModel::retranslate()
{
    // Starts again from the schema found by slug, because m_schema already holds the previous
    // language's words. Before load() has set m_schema there is nothing to translate.
    const EntrySchemaPtr found = schemaBySlug(m_slug);
    if (!m_schema || !found || !m_services->localize)
        return;
    m_schema = m_services->localize(found);
    if (m_form)
        m_form->setShownSchema(m_schema);
    refreshGroups();
    Q_EMIT statusChanged(); // the title and subtitle
}

void EntryEditorModel::refreshGroups()
{
    if (m_form && m_schema)
        m_groups->setGroups(visibleEditorGroups(*m_schema, *m_form));
}

QString EntryEditorModel::firstFailingField() const
{
    return m_form ? m_groups->firstFailingField(*m_form) : QString();
}

void EntryEditorModel::setStatus(Status status)
{
    if (status == m_status)
        return;
    m_status = status;
    Q_EMIT statusChanged();
}

bool EntryEditorModel::isDirty() const { return m_form && m_form->isDirty(); }

// The flags are set before runSave() is called, because the coroutine runs at once up to its first
// wait and may even finish there; setting m_saving afterwards could leave it stuck at true.
void EntryEditorModel::save()
{
    if (!m_form || m_saving || m_deleting)
        return;
    if (!m_form->validateAll()) {
        m_fixMessage = true;
        Q_EMIT flagsChanged();
        Q_EMIT validationFailed(firstFailingField());
        return;
    }
    m_saving = true;
    m_fixMessage = false;
    m_saveFailed = false;
    Q_EMIT flagsChanged();
    runInBackground(runSave(), this, {kArea, {}});
}

// Everything the write needs is copied or shared before the wait, so it can finish even if the
// model and its form are gone.
QCoro::Task<void> EntryEditorModel::runSave()
{
    QPointer<EntryEditorModel> self(this);
    QPointer<EntryFormController> form = m_form;
    const std::shared_ptr<FormUploads> uploads = m_form->uploads();
    const QList<AttachmentRef> attachments = m_form->attachments();
    const EntryData values = m_form->values();
    const QString title = m_form->derivedTitle();
    std::shared_ptr<VaultRepository> repository = m_services->repository();
    uploads->saveStarted();
    bool stored = false;
    // Named before the awaits: the compiler mishandles temporaries built
    // inside a co_await expression.
    const std::optional<QString> existingId = m_entry ? std::optional(m_entry->id) : std::nullopt;
    NewVaultEntry fresh{m_schema->slug, m_schema->sectionId, title, values, attachments};
    try {
        // An entry read from the repository is updated under its id; without one, `fresh` is moved
        // into a new entry.
        if (existingId) {
            QCoro::Task<VaultEntry> write = repository->update(*existingId, attachments, values, title);
            co_await std::move(write);
        } else {
            QCoro::Task<VaultEntry> write = repository->create(std::move(fresh));
            co_await std::move(write);
        }
        stored = true;
    } catch (const std::exception& e) {
        // Every value stays in the form; the line names the failure's kind only.
        qWarning().noquote() << QStringLiteral("[%1] save failed: %2").arg(kArea, exceptionTypeName(e));
    }
    // Reported after failure as well as success, and before the check on the model, so that
    // saveStarted() gets its counterpart even when the page has closed. `attachments` is the list
    // that was sent to the repository, not the form's present one.
    uploads->saveEnded(stored, attachments);
    if (stored && form)
        form->markSaved();
    if (!self)
        co_return;
    m_saving = false;
    // After a failure the page stays and m_saving is clear, so the owner can try again.
    m_saveFailed = !stored;
    Q_EMIT flagsChanged();
    if (stored)
        leaveSoon();
}

// First of two steps: this only raises the question, and confirmDelete() does nothing unless it is
// raised. A new entry has nothing stored to delete.
void EntryEditorModel::askDelete()
{
    if (!m_entry || m_saving || m_deleting || m_confirmingDelete)
        return;
    m_confirmingDelete = true;
    Q_EMIT flagsChanged();
}

void EntryEditorModel::cancelDelete()
{
    // Once the removal is running it can no longer be called off here.
    if (!m_confirmingDelete || m_deleting)
        return;
    m_confirmingDelete = false;
    Q_EMIT flagsChanged();
}

void EntryEditorModel::confirmDelete()
{
    if (!m_entry || !m_confirmingDelete || m_deleting)
        return;
    m_deleting = true;
    m_deleteFailed = false;
    Q_EMIT flagsChanged();
    runInBackground(runDelete(), this, {kArea, {}});
}

// A failure leaves m_confirmingDelete set, so confirmDelete() can be called again without asking
// anew, or cancelDelete() can withdraw the question.
QCoro::Task<void> EntryEditorModel::runDelete()
{
    QPointer<EntryEditorModel> self(this);
    QPointer<EntryFormController> form = m_form;
    std::shared_ptr<VaultRepository> repository = m_services->repository();
    bool removed = false;
    const QString id = m_entry->id;
    try {
        QCoro::Task<void> removal = repository->remove(id);
        co_await std::move(removal);
        removed = true;
    } catch (const std::exception& e) {
        qWarning().noquote() << QStringLiteral("[%1] delete failed: %2").arg(kArea, exceptionTypeName(e));
    }
    // With the entry gone, edits left in the form have nothing to be saved to, so it is marked as
    // saved.
    if (removed && form)
        form->markSaved();
    if (!self)
        co_return;
    m_deleting = false;
    m_deleteFailed = !removed;
    Q_EMIT flagsChanged();
    if (removed)
        leaveSoon();
}

void EntryEditorModel::requestLeave(QQuickItem* context)
{
    // A request is dropped while a save or removal runs, and m_askingToLeave keeps a repeated back
    // request from opening a second dialog.
    if (m_askingToLeave || m_saving || m_deleting)
        return;
    if (!isDirty()) {
        leaveSoon();
        return;
    }
    m_askingToLeave = true;
    runInBackground(runLeave(context), this, {kArea, {}});
}

QCoro::Task<void> EntryEditorModel::runLeave(QQuickItem* context)
{
    QPointer<EntryEditorModel> self(this);
    // Without a confirmDiscard service the edits are dropped unasked. If the owner declines, only
    // the flag is cleared, and the next request asks again.
    bool discard = true;
    if (m_services->confirmDiscard) {
        QCoro::Task<bool> asking = m_services->confirmDiscard(context);
        discard = co_await std::move(asking);
    }
    if (!self)
        co_return;
    m_askingToLeave = false;
    if (discard)
        leaveSoon();
}

void EntryEditorModel::leaveSoon()
{
    // From the event loop: the page goes away with this model, and whatever
    // led here (a dialog's button, a reply) finishes first.
    QMetaObject::invokeMethod(this, &EntryEditorModel::leave, Qt::QueuedConnection);
}

void EntryEditorModel::close()
{
    // Stops a late profile from building a form after the page has closed.
    if (m_profileWait)
        disconnect(m_profileWait);
    // The destructor calls close() again after the page has done so, so dispose() must bear a
    // second call.
    if (m_form)
        m_form->dispose();
}

} // namespace tav
