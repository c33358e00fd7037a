/*
 * Runs one vault export at a time, from the chosen format to the message that tells how it ended.
 * Plain formats pass a confirmation and the encrypted one a passphrase check; both paths meet in
 * start(), which collects what the job needs in a Run and launches runExport(). That coroutine
 * reads the business part, builds the bytes, encrypts them if asked and offers them for saving. It
 * reaches the page only through a guarded pointer, so it can finish its work and show its message
 * after the page is gone.
 */
#include "features/vault_export/export_vault_model.h"

#include "core/background.h"
#include "core/scope_registry.h"
#include "design/confirm_dialog.h"
#include "design/snack_messenger.h"
#include "features/pellory/data/pellory_export.h"
#include "l10n/app_localizations.h"
#include "l10n/locales.h"
#include "session/device_passphrase.h"
#include "session/vault_session.h"
#include "vaultdata/export/export_file_saver.h"
#include "vaultdata/vault_repository.h"
#include "vaultdata/vault_scope.h"

#include <QQuickItem>

#include <algorithm>

namespace tav {

namespace {

// Sets the order of the rows and is also the list ids are looked up in, so a format missing here
// is neither offered nor recognised.
constexpr VaultExportFormat kFormats[] = {VaultExportFormat::json, VaultExportFormat::text, VaultExportFormat::csv,
                                          VaultExportFormat::encrypted};

// The share of the encrypted export's bar that its build fills.
constexpr double kEncryptedBuildShare = 0.9;

struct FormatTexts {
    const char* titleKey;
    const char* descKey;
    const char* icon;
};

FormatTexts textsOf(VaultExportFormat format)
{
    // No default label, so a compiler that checks enum switches can point at a format added later.
    // Without its own case it would get the encrypted texts.
    switch (format) {
    case VaultExportFormat::json:
        return {"vaultExportJsonTitle", "vaultExportJsonDesc", "data_object"};
    case VaultExportFormat::text:
        return {"vaultExportTextTitle", "vaultExportTextDesc", "description"};
    case VaultExportFormat::csv:
        return {"vaultExportCsvTitle", "vaultExportCsvDesc", "table_chart"};
    case VaultExportFormat::encrypted:
        break;
    }
    return {"vaultExportEncryptedTitle", "vaultExportEncryptedDesc", "lock"};
}

} // namespace

QString vaultExportFormatId(VaultExportFormat format)
{
    switch (format) {
    case VaultExportFormat::json:
        return QStringLiteral("json");
    case VaultExportFormat::text:
        return QStringLiteral("text");
    case VaultExportFormat::csv:
        return QStringLiteral("csv");
    case VaultExportFormat::encrypted:
        break;
    }
    return QStringLiteral("encrypted");
}

std::optional<VaultExportFormat> vaultExportFormatFromId(QStringView id)
{
    // Searching through vaultExportFormatId() keeps both directions in step with a single set of
    // ids. The match is case-sensitive.
    for (VaultExportFormat format : kFormats)
        if (vaultExportFormatId(format) == id)
            return format;
    return std::nullopt;
}

QString vaultExportFileName(const VaultExportService& service, VaultExportFormat format)
{
    switch (format) {
    case VaultExportFormat::json:
        return service.fileName(false);
    case VaultExportFormat::text:
        return service.fileStem() + QStringLiteral(".txt");
    case VaultExportFormat::csv:
        return service.fileStem() + QStringLiteral(".csv");
    case VaultExportFormat::encrypted:
        break;
    }
    return service.fileName(true);
}

double vaultExportShownProgress(VaultExportFormat format, double fraction)
{
    // Bounded first, then scaled: a fraction of 0.5 shows as 0.45 for the encrypted format and 0.5
    // for the others, and 1.2 shows as 0.9 or 1. The encrypted bar's last tenth is filled by
    // runExport() once the encryption is done.
    const double bounded = std::clamp(fraction, 0.0, 1.0);
    return format == VaultExportFormat::encrypted ? kEncryptedBuildShare * bounded : bounded;
}

QString vaultExportFailureKey(const std::exception_ptr& failure)
{
    try {
        // Rethrowing is the way to get at the type inside an exception_ptr. The pointer must not
        // be null, which holds for the call from runExport()'s catch block.
        std::rethrow_exception(failure);
    } catch (const VaultExportCancelled&) {
        return QStringLiteral("vaultExportCancelled");
    } catch (const VaultLockedException&) {
        return QStringLiteral("vaultExportLocked");
    } catch (const WeakExportPassphraseException& e) {
        return e.messageKey();
    } catch (const ExportSaveException& e) {
        // Other save problems leave this handler without returning and end at the general failure
        // text below.
        if (e.problem() == FileWriteProblem::diskFull)
            return e.messageKey();
    } catch (...) {
    }
    return QStringLiteral("vaultExportFailed");
}

// What one export holds from its start to its message: nothing of the page.
struct ExportVaultModel::Run {
    VaultExportFormat format = VaultExportFormat::json;
    // Chosen at the start, so the closing message keeps the language the export began in even if
    // the page's locale changes.
    const AppLocalizations* messages = nullptr;
    QPointer<SnackMessenger> snacks;
    QPointer<VaultScope> vault;
    ScopeRegistry* registry = nullptr;
    // Held here so that the service and the repository stay alive across the waits, and disposed()
    // can still be asked after a lock.
    std::shared_ptr<VaultExportService> service;
    std::shared_ptr<VaultRepository> repository;
    VaultExportCancelToken token;
    bool includeAttachments = false;
    QString passphrase;
};

ExportVaultModel::ExportVaultModel(QObject* parent)
    : QObject(parent), m_formats(GadgetListModel::of<VaultExportFormatRow>(this))
{
    refreshRows();
}

ExportVaultModel::~ExportVaultModel() = default;

void ExportVaultModel::componentComplete()
{
    ScopeRegistry* registry = registryOf(m_scopes, "export-vault");
    if (!registry)
        return;
    attach({.vault = &registry->get<VaultScope>(), .registry = registry, .snacks = &registry->get<SnackMessenger>()});
}

void ExportVaultModel::attach(const Services& services)
{
    // The old vault's signal is cut first, or its repository changes would still reach this model
    // after the switch.
    if (m_vault)
        disconnect(m_vault, nullptr, this, nullptr);
    m_services = services;
    m_vault = services.vault;
    if (m_vault)
        connect(m_vault, &VaultScope::repositoryChanged, this, &ExportVaultModel::changed);
    Q_EMIT changed();
}

const AppLocalizations& ExportVaultModel::messages() const
{
    return lookupAppLocalizations(isSupportedLocale(m_locale) ? QStringView(m_locale) : QStringView(u"en"));
}

void ExportVaultModel::setLocale(const QString& locale)
{
    if (m_locale == locale)
        return;
    m_locale = locale;
    // The rows hold translated texts, not keys, so a new language means building them again before
    // bindings are told.
    refreshRows();
    Q_EMIT changed();
}

bool ExportVaultModel::hasPipeline() const { return m_vault && m_vault->attachmentPipeline() != nullptr; }

void ExportVaultModel::refreshRows()
{
    const AppLocalizations& m = messages();
    QList<VaultExportFormatRow> rows;
    for (VaultExportFormat format : kFormats) {
        const FormatTexts t = textsOf(format);
        // With nothing running m_running is empty and equals no format, so no row is marked.
        rows.append({vaultExportFormatId(format), m.text(QString::fromLatin1(t.titleKey)),
                     m.text(QString::fromLatin1(t.descKey)), QString::fromLatin1(t.icon), m_running == format});
    }
    m_formats->setRows(rows);
}

void ExportVaultModel::flipAttachments(bool on)
{
    // A flip while the option is disabled, or to the value already set, changes nothing and sends
    // no signal.
    if (!attachmentsEnabled() || m_includeAttachments == on)
        return;
    m_includeAttachments = on;
    Q_EMIT changed();
}

void ExportVaultModel::exportPlaintext(const QString& formatId, QQuickItem* context)
{
    const std::optional<VaultExportFormat> format = vaultExportFormatFromId(formatId);
    // The encrypted format is turned away here because this path carries no passphrase; it starts
    // from submitPassphrase().
    if (running() || !format || !vaultExportIsPlaintext(*format))
        return;
    runInBackground(gatePlaintext(this, *format, context), this, {QStringLiteral("export"), {}});
}

QCoro::Task<void> ExportVaultModel::gatePlaintext(QPointer<ExportVaultModel> page, VaultExportFormat format,
                                                  QPointer<QQuickItem> context)
{
    // The page can be used unchecked here, since a QCoro task runs at once up to its first
    // suspension. After the dialog it has to be tested again.
    const AppLocalizations& m = page->messages();
    QCoro::Task<bool> asking =
        showTavConfirmDialog(context, m.text(QStringLiteral("vaultExportPlainTitle")),
                             m.text(QStringLiteral("vaultExportPlainBody")),
                             m.text(QStringLiteral("vaultExportPlainConfirm")), false,
                             m.text(QStringLiteral("vaultExportCancel")));
    const bool yes = co_await std::move(asking);
    // A page closed meanwhile, or an export started from elsewhere, ends it.
    if (!yes || !page || page->running())
        co_return;
    page->start(format, QString());
}

QString ExportVaultModel::submitPassphrase(const QString& passphrase, const QString& confirmation)
{
    // The returned text is a message key for the form, and an empty one means the passphrase was
    // accepted. That includes the case of an export already running, where nothing new starts.
    if (const std::optional<DevicePassphraseProblem> problem = devicePassphraseProblem(passphrase, confirmation))
        return devicePassphraseMessageKey(*problem);
    if (!running())
        start(VaultExportFormat::encrypted, passphrase);
    return QString();
}

void ExportVaultModel::cancel()
{
    // Only signals the token. The page stays in its running state until runExport() ends and calls
    // finish().
    if (m_token)
        m_token->cancel();
}

void ExportVaultModel::start(VaultExportFormat format, QString passphrase)
{
    // Callers check running() before they get here, as a second start would overwrite the first
    // one's m_running and m_token.
    auto run = std::make_shared<Run>();
    run->format = format;
    run->messages = &messages();
    run->snacks = m_services.snacks;
    run->vault = m_vault;
    run->registry = m_services.registry;
    // Without a vault the service stays null, which runExport() reports as a locked vault.
    if (m_vault) {
        run->service = m_vault->vaultExportService();
        run->repository = m_vault->repository();
    }
    // The flag reaches the JSON document alone, plain or encrypted.
    run->includeAttachments = attachmentsShownOn()
                              && (format == VaultExportFormat::json || format == VaultExportFormat::encrypted);
    run->passphrase = std::move(passphrase);
    // One update: the format, a progress of nothing and the new token.
    m_running = format;
    m_progress = 0;
    // The page's copy of the token the build receives, kept so that cancel() has something to
    // signal.
    m_token = run->token;
    refreshRows();
    Q_EMIT changed();
    runInBackground(runExport(this, std::move(run)), this, {QStringLiteral("export"), {}});
}

void ExportVaultModel::setProgress(double progress)
{
    if (m_progress == progress)
        return;
    m_progress = progress;
    Q_EMIT changed();
}

void ExportVaultModel::finish()
{
    // Running state and token go together, so a late cancel() finds no token. The progress keeps
    // its last value until the next start() sets it to 0.
    m_running.reset();
    m_token.reset();
    refreshRows();
    Q_EMIT changed();
}

QCoro::Task<void> ExportVaultModel::runExport(QPointer<ExportVaultModel> page, std::shared_ptr<Run> run)
{
    // Stays empty only when the user closes the save dialog without a path, and then no message is
    // shown.
    std::optional<QString> messageKey;
    try {
        // Thrown inside the try block, so a vault locked from the outset gives the same message as
        // one locked midway.
        if (!run->service || !run->registry)
            throw VaultLockedException();
        // The business part is read once, and only passed on.
        QCoro::Task<BusinessPart> reading = buildPelloryVaultExport(*run->registry);
        BusinessPart business = co_await std::move(reading);
        const VaultExportFormat format = run->format;
        // Captures the guard and the format by value, so a report that arrives after the page has
        // closed is dropped.
        const ExportProgress onProgress = [page, format](double fraction) {
            if (page)
                page->setProgress(vaultExportShownProgress(format, fraction));
        };
        QByteArray bytes;
        switch (format) {
        case VaultExportFormat::json:
        case VaultExportFormat::encrypted: {
            QCoro::Task<QByteArray> building = run->service->buildExportJson(
                run->token, std::move(business), onProgress, {.includeAttachmentBytes = run->includeAttachments});
            bytes = co_await std::move(building);
            break;
        }
        case VaultExportFormat::text: {
            QCoro::Task<QByteArray> building = run->service->buildSummary(run->token, std::move(business), onProgress);
            bytes = co_await std::move(building);
            break;
        }
        case VaultExportFormat::csv: {
            QCoro::Task<QByteArray> building = run->service->buildCsv(run->token, std::move(business), onProgress);
            bytes = co_await std::move(building);
            break;
        }
        }
        // A lock or a sign-out while the bytes were built ends the export
        // before anything is encrypted or offered for saving.
        if (run->repository && run->repository->disposed())
            throw VaultLockedException();
        if (format == VaultExportFormat::encrypted) {
            QCoro::Task<QByteArray> encrypting = run->service->encryptExport(std::move(bytes), std::move(run->passphrase));
            // Emptied as soon as it is handed over, so the Run does not carry it through the
            // encryption and the save dialog.
            run->passphrase.clear();
            bytes = co_await std::move(encrypting);
            // Asked again because the encryption is another wait during which the vault may have
            // been locked.
            if (run->repository && run->repository->disposed())
                throw VaultLockedException();
            if (page)
                page->setProgress(1);
        }
        // Named once built, so an export that crosses midnight carries the
        // day it is saved on.
        const QString name = vaultExportFileName(*run->service, format);
        // The saver belongs to the vault scope, which may have gone during the waits above.
        if (!run->vault)
            throw VaultLockedException();
        QCoro::Task<std::optional<QString>> saving = run->vault->exportFileSaver().save(std::move(bytes), name);
        const std::optional<QString> path = co_await std::move(saving);
        if (path)
            messageKey = QStringLiteral("vaultExportSaved");
    } catch (...) {
        messageKey = vaultExportFailureKey(std::current_exception());
    }
    // Reached on success and failure alike, which covers an export that ended before its
    // passphrase was handed over.
    run->passphrase.clear();
    if (messageKey && run->snacks)
        run->snacks->show(run->messages->text(*messageKey));
    // Last step on every path; without it the page would stay running and refuse further exports.
    if (page)
        page->finish();
}

} // namespace tav
