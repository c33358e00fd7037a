#pragma once

#include "core/clock.h"
#include "core/tav_exception.h"
#include "session/device_passphrase.h"
#include "vaultdata/export/export_primitives.h"

#include <QByteArray>
#include <QCoroTask>
#include <QString>

#include <nlohmann/json.hpp>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>

namespace tav {

class AttachmentPipeline;
class VaultRepository;

// The business part of an export: a JSON object whose key order is kept.
using BusinessPart = nlohmann::ordered_json;

// How far an export has come, from 0 to 1.
using ExportProgress = std::function<void(double fraction)>;

// One export's cancellation flag: off when made, set by cancel() and never
// reset. Copies share the flag, so the caller keeps one and hands one to the
// export.
class VaultExportCancelToken {
public:
    void cancel() { m_flag->store(true); }
    bool isCancelled() const { return m_flag->load(); }

private:
    std::shared_ptr<std::atomic<bool>> m_flag = std::make_shared<std::atomic<bool>>(false);
};

// An export stopped because its token was set; it carries no text.
class VaultExportCancelled : public TavException {
public:
    VaultExportCancelled() : TavException(QStringLiteral("VaultExportCancelled"), QString(), "VaultExportCancelled") {}
};

// An encrypted export that does not open: the passphrase is wrong, or the
// file is not an intact encrypted export.
class EncryptedExportException : public TavException {
public:
    EncryptedExportException()
        : TavException(QStringLiteral("EncryptedExportException"),
                       QStringLiteral("the passphrase is wrong, or the file is not an intact encrypted export"))
    {
    }
};

// A passphrase too weak to protect an encrypted export: it breaks the device
// passphrase rule (devicePassphraseProblem). Nothing was encrypted.
class WeakExportPassphraseException : public TavException {
public:
    explicit WeakExportPassphraseException(DevicePassphraseProblem problem)
        : TavException(QStringLiteral("WeakExportPassphraseException"),
                       QStringLiteral("the passphrase breaks the device passphrase rule")),
          m_problem(problem)
    {
    }
    DevicePassphraseProblem problem() const { return m_problem; }
    // The rule's message key ("onboardingPassphraseTooShortError", …).
    QString messageKey() const { return devicePassphraseMessageKey(m_problem); }

private:
    DevicePassphraseProblem m_problem;
};

struct ExportOptions {
    // Download, open and embed every attachment (only with a pipeline).
    bool includeAttachmentBytes = false;
};

// Takes the whole vault out in one of four forms: the JSON document, a CSV
// table with one row per field, a plain-text summary, or a passphrase-
// encrypted file holding the document. Everything is built in memory; nothing
// is written here. Reads go through the repository one section at a time and
// downloads one attachment at a time; the token is checked before each of
// them and once before the document is built. A running export keeps its
// service alive.
class VaultExportService : public std::enable_shared_from_this<VaultExportService> {
public:
    // `pipeline` is absent while the vault is locked.
    VaultExportService(std::shared_ptr<VaultRepository> repository, std::shared_ptr<AttachmentPipeline> pipeline,
                       Clock& clock, std::shared_ptr<ExportPrimitives> primitives);

    bool hasAttachmentPipeline() const { return m_pipeline != nullptr; }

    // The UTF-8 bytes of the compact JSON export document. Progress: i/8 of
    // 0.95 after each section, or of 0.5 when attachment bytes are embedded,
    // then 0.5 + 0.45·k/n after each of n attachments; 1 once the document is
    // built. VaultExportCancelled when the token is found set; the
    // repository's and the pipeline's failures pass through.
    QCoro::Task<QByteArray> buildExportJson(VaultExportCancelToken token, std::optional<BusinessPart> businessPart,
                                            ExportProgress progress, ExportOptions options = {});
    // The CSV table and the plain-text summary of the document without
    // attachment bytes (same progress, cancellation and failures). Neither
    // carries active content: a CSV cell that begins with "=", "+", "-", "@",
    // a tab or a carriage return starts with an apostrophe, so a spreadsheet
    // takes it as text; in the summary, a value's control characters are
    // escaped ("\n", "\r", "\t", "\\", else "\u001b" and the like), so
    // a value stays on its own line and sends nothing to a terminal.
    QCoro::Task<QByteArray> buildCsv(VaultExportCancelToken token, std::optional<BusinessPart> businessPart,
                                     ExportProgress progress);
    QCoro::Task<QByteArray> buildSummary(VaultExportCancelToken token, std::optional<BusinessPart> businessPart,
                                         ExportProgress progress);

    // The encrypted file of an export: an envelope of the core whose header
    // names the format and the Argon2id salt, and whose body is the export
    // sealed under the key derived from the passphrase, with the header as
    // associated data. The derived key and the passphrase's UTF-8 copy are
    // overwritten on every path; the core's failures pass through. A
    // passphrase the device passphrase rule refuses is
    // WeakExportPassphraseException, before anything is derived.
    QCoro::Task<QByteArray> encryptExport(QByteArray plain, QString passphrase) const;
    // The export an encrypted file holds. A wrong passphrase, or a file that
    // is not an intact encrypted export, is EncryptedExportException.
    QCoro::Task<QByteArray> openEncryptedExport(QByteArray encrypted, QString passphrase) const;

    // "testavia-export-" and today's local date, e.g. "testavia-export-2025-03-01".
    QString fileStem() const;
    // The stem and ".json", then ".enc" for an encrypted export.
    QString fileName(bool encrypted) const;

private:
    QCoro::Task<nlohmann::ordered_json> decodedDocument(VaultExportCancelToken token,
                                                        std::optional<BusinessPart> businessPart,
                                                        ExportProgress progress);

    std::shared_ptr<VaultRepository> m_repository;
    std::shared_ptr<AttachmentPipeline> m_pipeline;
    Clock& m_clock;
    std::shared_ptr<ExportPrimitives> m_primitives;
};

} // namespace tav
