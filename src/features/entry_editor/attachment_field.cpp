/*
 * Drives an attachment field of the entry form: picking and uploading files, downloading them to
 * disk, and the rows and message shown meanwhile. The entry points check their preconditions and
 * then start coroutines in the background, which work through the services set up by
 * ensureServices(). Finished uploads are handed to the form, whose change signal rebuilds the
 * rows. The model or its form may disappear while a coroutine is suspended, so guarded pointers
 * are tested again after the awaits, before members are touched.
 */
#include "features/entry_editor/attachment_field.h"

#include "core/background.h"
#include "core/scope_registry.h"
#include "design/snack_messenger.h"
#include "features/entry_editor/entry_form_controller.h"
#include "features/entry_editor/form_uploads.h"
#include "l10n/l10n.h"
#include "platform/file_dialogs.h"
#include "vaultdata/attachments/attachment_pipeline.h"
#include "vaultdata/attachments/byte_source.h"
#include "vaultdata/export/export_file_saver.h"
#include "vaultdata/vault_scope.h"

#include <QDir>
#include <QHash>
#include <QtDebug>

#include <cmath>

namespace tav {

namespace {

const QString kArea = QStringLiteral("attachments");

namespace Messages {
const QString unlock = QStringLiteral("attachmentUnlockToUpload");
const QString tooLarge = QStringLiteral("attachmentTooLarge");
const QString quota = QStringLiteral("attachmentQuotaFull");
const QString uploadFailed = QStringLiteral("attachmentUploadFailed");
const QString fetchFailed = QStringLiteral("attachmentFetchFailed");
const QString openFailed = QStringLiteral("attachmentOpenFailed");
const QString writeFailed = QStringLiteral("attachmentWriteFailed");
const QString dialogFailed = QStringLiteral("attachmentSaveDialogFailed");
} // namespace Messages

} // namespace

std::optional<QString> attachmentMimeType(const QString& fileName)
{
    static const QHash<QString, QString> types{
        {QStringLiteral("pdf"), QStringLiteral("application/pdf")},
        {QStringLiteral("png"), QStringLiteral("image/png")},
        {QStringLiteral("jpg"), QStringLiteral("image/jpeg")},
        {QStringLiteral("jpeg"), QStringLiteral("image/jpeg")},
        {QStringLiteral("gif"), QStringLiteral("image/gif")},
        {QStringLiteral("webp"), QStringLiteral("image/webp")},
        {QStringLiteral("heic"), QStringLiteral("image/heic")},
        {QStringLiteral("txt"), QStringLiteral("text/plain")},
        {QStringLiteral("doc"), QStringLiteral("application/msword")},
        {QStringLiteral("docx"), QStringLiteral("application/vnd.openxmlformats-officedocument.wordprocessingml.document")},
    };
    // Only the text after the last dot counts, in any case: "scan.v2.PDF" gives "pdf". A name
    // ending in a dot yields an empty extension, which the table lacks, so it has no type either.
    const qsizetype dot = fileName.lastIndexOf(u'.');
    if (dot < 0)
        return std::nullopt;
    const auto it = types.constFind(fileName.mid(dot + 1).toLower());
    if (it == types.constEnd())
        return std::nullopt;
    return *it;
}

QString attachmentSaveName(const QString& fileName) { return safeFileName(fileName, QStringLiteral("attachment")); }

// Rounds to the nearest whole number, halves upwards for sizes: 1536 bytes are 1.5 and give 2,
// while 511 bytes give 0.
std::int64_t attachmentSizeKb(std::int64_t sizeBytes) { return std::llround(static_cast<double>(sizeBytes) / 1024.0); }

AttachmentFieldModel::AttachmentFieldModel(QObject* parent)
    : QObject(parent), m_rows(GadgetListModel::of<AttachmentRow>(this)),
      m_jobRows(GadgetListModel::of<AttachmentJobRow>(this))
{
}

AttachmentFieldModel::~AttachmentFieldModel() = default;

void AttachmentFieldModel::setServices(Services services) { m_services = std::move(services); }

// QML has assigned the initial properties by now, so m_scopes can be used. A failure here is not
// final, since picking and downloading try again.
void AttachmentFieldModel::componentComplete() { ensureServices(); }

// Fills m_services once and keeps it; services given through setServices() beforehand are left as
// they are. False means that no registry was found, and callers must then not touch m_services.
bool AttachmentFieldModel::ensureServices()
{
    if (m_services)
        return true;
    ScopeRegistry* registry = registryOf(m_scopes, "attachments");
    if (!registry)
        return false;
    ScopeRegistry& scope = *registry;
    VaultScope& vault = scope.get<VaultScope>();
    SnackMessenger& snacks = scope.get<SnackMessenger>();
    L10n& l10n = scope.get<L10n>();
    // The pipeline is stored as a function and asked for at the start of an operation, because it
    // can be null at one time and present at another. The lambdas hold references into the scope,
    // so the vault, the messenger and the translations must outlive their use.
    m_services = Services{
        [&vault] { return vault.attachmentPipeline(); },
        &scope.get<FileDialogs>(),
        &vault.exportFileSaver(),
        vault.sharedAssetsTransport(),
        [&snacks, &l10n](const QString& path) {
            snacks.show(l10n.messages().format(QStringLiteral("attachmentSaved"),
                                               {{QStringLiteral("file"), QDir::toNativeSeparators(path)}}));
        },
    };
    return true;
}

void AttachmentFieldModel::setForm(EntryFormController* form)
{
    if (form == m_form)
        return;
    // Without this the previous form would go on triggering refreshes here after being replaced.
    if (m_formChanged)
        disconnect(m_formChanged);
    m_form = form;
    if (form)
        m_formChanged = connect(form, &EntryFormController::changed, this, &AttachmentFieldModel::refreshRows);
    Q_EMIT fieldChanged();
    refreshRows();
}

void AttachmentFieldModel::setFieldKey(const QString& key)
{
    if (key == m_key)
        return;
    // The rows come from the form's whole attachment list and not from the key, so they need no
    // rebuilding here.
    m_key = key;
    Q_EMIT fieldChanged();
}

int AttachmentFieldModel::maxSizeMb() const
{
    const FieldDef* field = m_form ? m_form->schema().field(m_key) : nullptr;
    // With no form, or a key the schema does not know, the limit is the one a default FieldDef
    // carries.
    return field ? field->maxSizeMb : FieldDef{}.maxSizeMb;
}

bool AttachmentFieldModel::multiple() const
{
    const FieldDef* field = m_form ? m_form->schema().field(m_key) : nullptr;
    return field ? field->multiple : true;
}

// Rebuilds the list from the form's attachments and m_downloading. Code that changes that set has
// to call this itself, as the form's signal does not cover it.
void AttachmentFieldModel::refreshRows()
{
    QList<AttachmentRow> rows;
    if (m_form)
        for (const AttachmentRef& ref : m_form->attachments())
            rows.append(AttachmentRow{ref.id, ref.fileName, int(attachmentSizeKb(ref.sizeBytes)),
                                      m_downloading.contains(ref.id)});
    m_rows->setRows(rows);
}

void AttachmentFieldModel::refreshJobs()
{
    QList<AttachmentJobRow> rows;
    for (const Job& job : m_jobs)
        rows.append(AttachmentJobRow{job.fileName, job.progress});
    m_jobRows->setRows(rows);
    Q_EMIT jobsChanged();
}

void AttachmentFieldModel::setMessage(const QString& key, const QString& file, const QString& reason)
{
    if (key == m_message && file == m_messageFile && reason == m_messageReason)
        return;
    m_message = key;
    m_messageFile = file;
    m_messageReason = reason;
    Q_EMIT messageChanged();
}

void AttachmentFieldModel::pickAndUpload()
{
    if (busy() || !ensureServices())
        return;
    runInBackground(runPick(), this, {kArea, {}});
}

void AttachmentFieldModel::remove(const QString& attachmentId)
{
    if (m_form)
        m_form->removeAttachment(attachmentId);
}

void AttachmentFieldModel::download(const QString& attachmentId)
{
    // A second request for an attachment already on its way is ignored; different attachments may
    // download at the same time.
    if (!m_form || !ensureServices() || m_downloading.contains(attachmentId))
        return;
    std::shared_ptr<AttachmentPipeline> pipeline = m_services->pipeline();
    if (!pipeline) {
        setMessage(Messages::unlock);
        return;
    }
    // An id the form does not hold starts nothing and leaves the current message in place.
    for (const AttachmentRef& ref : m_form->attachments()) {
        if (ref.id == attachmentId) {
            setMessage({});
            // Marked before the coroutine starts, so the row shows the download at once and a
            // repeated request is refused. runDownload() takes the mark off again.
            m_downloading.insert(ref.id);
            refreshRows();
            runInBackground(runDownload(ref, std::move(pipeline)), this, {kArea, {}});
            return;
        }
    }
}

// Asks for files and uploads them one after another, each upload finishing before the next begins.
QCoro::Task<void> AttachmentFieldModel::runPick()
{
    QPointer<AttachmentFieldModel> self(this);
    std::shared_ptr<AttachmentPipeline> pipeline = m_services->pipeline();
    if (!pipeline) {
        setMessage(Messages::unlock);
        co_return;
    }
    // Both settings are read before the dialog opens, so a change of form or key meanwhile does
    // not affect this pick. A maximum of 10 gives 10 × 1,048,576 = 10,485,760 bytes.
    const bool many = multiple();
    const std::int64_t limit = std::int64_t(maxSizeMb()) * 1'048'576;
    QCoro::Task<std::optional<QList<PickedFile>>> asking = m_services->dialogs->openFiles(many);
    std::optional<QList<PickedFile>> picked = co_await std::move(asking);
    // A dismissed dialog or an empty choice ends here, with any earlier message still showing.
    if (!self || !picked || picked->isEmpty())
        co_return;
    if (!many && picked->size() > 1)
        picked->resize(1);
    setMessage({});
    for (PickedFile& file : *picked) {
        // The model may have gone during the previous file's upload, so this is checked on each
        // turn.
        if (!self)
            co_return;
        // A file of exactly the limit passes. A larger one is skipped with a message, and the
        // remaining files still get their turn.
        if (file.size > limit) {
            setMessage(Messages::tooLarge);
            continue;
        }
        co_await runUpload(std::move(file), pipeline);
    }
}

QCoro::Task<void> AttachmentFieldModel::runUpload(PickedFile file, std::shared_ptr<AttachmentPipeline> pipeline)
{
    QPointer<AttachmentFieldModel> self(this);
    // Remembers the form that was open at the start: if the field moves to another form during the
    // upload, the attachment still goes to this one. The shared uploads object stays usable even
    // after the form is destroyed.
    QPointer<EntryFormController> form = m_form;
    std::shared_ptr<FormUploads> uploads = form ? form->uploads() : nullptr;
    if (uploads && m_services->transport)
        uploads->setTransport(m_services->transport);
    // Jobs are found again by number, because their place in the list can shift and two files can
    // share a name.
    const int jobId = m_nextJob++;
    m_jobs.append(Job{jobId, file.name, 0.0});
    refreshJobs();

    auto progress = [self, jobId](std::int64_t sent, std::int64_t total) {
        if (!self)
            return;
        for (Job& job : self->m_jobs) {
            if (job.id == jobId) {
                // An empty file counts as complete, which avoids dividing by zero; otherwise 256
                // of 1024 bytes gives 0.25.
                job.progress = total <= 0 ? 1.0 : double(sent) / double(total);
                self->refreshJobs();
                return;
            }
        }
    };
    std::unique_ptr<ByteSource> source;
    // A picked file comes either with a path or, when that is empty, with an open stream to read
    // from.
    if (!file.path.isEmpty())
        source = std::make_unique<FileByteSource>(file.path);
    else
        source = std::make_unique<DeviceByteSource>(file.stream);

    std::optional<AttachmentRef> stored;
    QString failure;
    try {
        // Built before the await: the compiler mishandles temporaries inside
        // a co_await expression.
        QCoro::Task<AttachmentRef> upload =
            pipeline->upload(file.name, attachmentMimeType(file.name), progress, std::move(source), file.size);
        stored = co_await std::move(upload);
    } catch (const AttachmentQuotaException&) {
        failure = Messages::quota;
    } catch (const std::exception& e) {
        failure = Messages::uploadFailed;
        qWarning().noquote() << QStringLiteral("[%1] upload failed: %2").arg(kArea, exceptionTypeName(e));
    }
    // The form keeps the file only while it is open; a closed form's upload is
    // deleted again.
    if (stored) {
        // Reported even if this model has gone, so that the uploads object can decide about the
        // stored file. Without such an object the file counts as kept.
        const bool kept = uploads ? uploads->uploaded(stored->id) : true;
        if (kept && self && form)
            form->addAttachment(*stored);
    }
    if (!self)
        co_return;
    if (!failure.isEmpty())
        setMessage(failure);
    // Reached after success and failure alike, so a failed upload leaves no stale progress row.
    m_jobs.removeIf([jobId](const Job& job) { return job.id == jobId; });
    refreshJobs();
}

QCoro::Task<void> AttachmentFieldModel::runDownload(AttachmentRef ref, std::shared_ptr<AttachmentPipeline> pipeline)
{
    QPointer<AttachmentFieldModel> self(this);
    // Copied before the first await, since m_services cannot be reached once this model is gone.
    ExportFileSaver* saver = m_services->saver;
    std::function<void(const QString&)> announce = m_services->announceSaved;
    // What failed, as a message and its arguments; no key when nothing did.
    QString failure;
    QString file;
    QString reason;
    try {
        QCoro::Task<QByteArray> fetch = pipeline->download(ref);
        QByteArray bytes = co_await std::move(fetch);
        // If the model went away during the fetch, no save dialog is opened for the bytes.
        if (self) {
            // The stored name comes from whoever made the attachment: it
            // names a file inside the folder chosen, never a path.
            QCoro::Task<std::optional<QString>> saving =
                saver->save(std::move(bytes), attachmentSaveName(ref.fileName));
            const std::optional<QString> path = co_await std::move(saving);
            // No path means nothing was saved: there is no announcement, and no failure either.
            if (path && self && announce)
                announce(*path);
        }
    } catch (const AttachmentIntegrityException& e) {
        failure = Messages::openFailed;
        qWarning().noquote() << QStringLiteral("[%1] download failed: %2").arg(kArea, exceptionTypeName(e));
    } catch (const ExportSaveException& e) {
        // A full disk says so; any other write failure names the file and why.
        if (e.problem() == FileWriteProblem::diskFull) {
            failure = e.messageKey();
        } else {
            failure = Messages::writeFailed;
            file = e.path();
            reason = e.reason();
        }
    } catch (const FileDialogException& e) {
        failure = Messages::dialogFailed;
        reason = e.message();
    } catch (const std::exception& e) {
        failure = Messages::fetchFailed;
        // A TavException supplies its own message; for other exceptions the text of what() is read
        // as UTF-8.
        const auto* described = dynamic_cast<const TavException*>(&e);
        reason = described ? described->message() : QString::fromUtf8(e.what());
        qWarning().noquote() << QStringLiteral("[%1] download failed: %2").arg(kArea, exceptionTypeName(e));
    }
    if (!self)
        co_return;
    if (!failure.isEmpty())
        setMessage(failure, file, reason);
    // Runs whatever the outcome, so the attachment can be downloaded again.
    m_downloading.remove(ref.id);
    refreshRows();
}

} // namespace tav
