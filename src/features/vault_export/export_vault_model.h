#pragma once

#include "design/gadget_list_model.h"
#include "navigation/page_scopes.h"
#include "vaultdata/export/vault_export_service.h"

#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <exception>
#include <functional>
#include <memory>
#include <optional>

class QQuickItem;

namespace tav {

class AppLocalizations;
class ExportFileSaver;
class ScopeRegistry;
class SnackMessenger;
class VaultRepository;
class VaultScope;

// The four forms an export takes, in the order the page offers them.
enum class VaultExportFormat { json, text, csv, encrypted };

// "json", "text", "csv" and "encrypted"; nothing for any other text.
QString vaultExportFormatId(VaultExportFormat format);
std::optional<VaultExportFormat> vaultExportFormatFromId(QStringView id);
// Only the encrypted form asks for a passphrase; the others for a yes to
// writing the vault in the clear.
inline bool vaultExportIsPlaintext(VaultExportFormat format) { return format != VaultExportFormat::encrypted; }
// The name the file is offered under, dated by the service's clock when it is
// asked: the stem and ".json", ".txt", ".csv", or ".json.enc".
QString vaultExportFileName(const VaultExportService& service, VaultExportFormat format);
// The progress the page shows for a builder's fraction: the encrypted form
// keeps the last tenth for its encryption.
double vaultExportShownProgress(VaultExportFormat format, double fraction);
// The message key of an export that failed: cancelled, locked, the
// passphrase rule's own text, a full disk, or else the one failure text.
QString vaultExportFailureKey(const std::exception_ptr& failure);

// One format button: its key, texts and icon, and whether its export runs.
struct VaultExportFormatRow {
    Q_GADGET
    QML_ANONYMOUS
    Q_PROPERTY(QString formatId MEMBER formatId)
    Q_PROPERTY(QString title MEMBER title)
    Q_PROPERTY(QString desc MEMBER desc)
    Q_PROPERTY(QString iconName MEMBER iconName)
    Q_PROPERTY(bool running MEMBER running)
public:
    QString formatId;
    QString title;
    QString desc;
    QString iconName; // a ligature of the icon set
    bool running = false;
    friend bool operator==(const VaultExportFormatRow&, const VaultExportFormatRow&) = default;
};

// The export page's state and its one operation, the export of a format:
// the gate (a yes for a plain file, an accepted passphrase for the encrypted
// one), the build with a cancel token the page owns, the save dialog, and one
// message at the end. An export outlives the page that started it: its
// message still reaches the messenger taken at its start, in the language of
// that moment, and nothing touches the page once it is gone.
class ExportVaultModel : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    Q_PROPERTY(tav::PageScopes* scopes MEMBER m_scopes REQUIRED FINAL)
    Q_PROPERTY(QString locale READ locale WRITE setLocale NOTIFY changed FINAL)
    Q_PROPERTY(tav::GadgetListModel* formats READ formats CONSTANT FINAL)
    Q_PROPERTY(bool running READ running NOTIFY changed FINAL)
    // The running export's format key, "" while idle.
    Q_PROPERTY(QString runningFormat READ runningFormat NOTIFY changed FINAL)
    // From 0 to 1; kept after an export, shown only while one runs.
    Q_PROPERTY(double progress READ progress NOTIFY changed FINAL)
    Q_PROPERTY(bool includeAttachments READ includeAttachments NOTIFY changed FINAL)
    // The switch: on only with the flag and an unlocked session's pipeline;
    // it reacts only with a pipeline and no export running.
    Q_PROPERTY(bool attachmentsShownOn READ attachmentsShownOn NOTIFY changed FINAL)
    Q_PROPERTY(bool attachmentsEnabled READ attachmentsEnabled NOTIFY changed FINAL)
public:
    explicit ExportVaultModel(QObject* parent = nullptr);
    ~ExportVaultModel() override;

    // What an export reads. A model made by QML takes them from its scopes.
    struct Services {
        VaultScope* vault = nullptr;
        ScopeRegistry* registry = nullptr; // the business part is built from it
        SnackMessenger* snacks = nullptr;
    };
    void attach(const Services& services);

    const QString& locale() const { return m_locale; }
    void setLocale(const QString& locale);
    GadgetListModel* formats() const { return m_formats; }
    bool running() const { return m_running.has_value(); }
    QString runningFormat() const { return m_running ? vaultExportFormatId(*m_running) : QString(); }
    double progress() const { return m_progress; }
    bool includeAttachments() const { return m_includeAttachments; }
    bool attachmentsShownOn() const { return m_includeAttachments && hasPipeline(); }
    bool attachmentsEnabled() const { return hasPipeline() && !running(); }

    // The switch's new position, taken only while it reacts.
    Q_INVOKABLE void flipAttachments(bool on);
    // A plain format's export: asks in context's window for a yes first; any
    // other answer, or a page gone meanwhile, starts nothing.
    Q_INVOKABLE void exportPlaintext(const QString& formatId, QQuickItem* context);
    // The passphrase dialog's submission: the key of the device passphrase
    // rule's first broken check, with nothing started; or "" once the
    // encrypted export has started with the passphrase.
    Q_INVOKABLE QString submitPassphrase(const QString& passphrase, const QString& confirmation);
    // Sets the running export's token; nothing else.
    Q_INVOKABLE void cancel();

    void classBegin() override {}
    void componentComplete() override;

Q_SIGNALS:
    void changed();

private:
    struct Run;
    static QCoro::Task<void> gatePlaintext(QPointer<ExportVaultModel> page, VaultExportFormat format,
                                           QPointer<QQuickItem> context);
    static QCoro::Task<void> runExport(QPointer<ExportVaultModel> page, std::shared_ptr<Run> run);
    void start(VaultExportFormat format, QString passphrase);
    void finish();
    void setProgress(double progress);
    bool hasPipeline() const;
    const AppLocalizations& messages() const;
    void refreshRows();

    PageScopes* m_scopes = nullptr;
    Services m_services;
    QPointer<VaultScope> m_vault;
    GadgetListModel* m_formats;
    QString m_locale = QStringLiteral("en");
    std::optional<VaultExportFormat> m_running;
    double m_progress = 0;
    bool m_includeAttachments = false;
    std::optional<VaultExportCancelToken> m_token;
};

} // namespace tav
