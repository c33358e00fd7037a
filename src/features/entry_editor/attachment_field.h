#pragma once

#include "design/gadget_list_model.h"
#include "features/entry_editor/entry_form_controller.h"
#include "navigation/page_scopes.h"
#include "vaultdata/models.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QSet>
#include <QtQmlIntegration>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace tav {

class AssetsTransport;
class AttachmentPipeline;
class EntryFormController;
class ExportFileSaver;
class FileDialogs;
struct PickedFile;

// The media type given to the pipeline for a file name, by the text after its
// last "." in lower case; nothing for any other extension and for a name
// without ".".
std::optional<QString> attachmentMimeType(const QString& fileName);
// The name a download offers the save dialog for an attachment's stored file
// name: safeFileName, or "attachment" when nothing of it is left.
QString attachmentSaveName(const QString& fileName);
// sizeBytes / 1024, rounded to the nearest whole number, halves away from zero.
std::int64_t attachmentSizeKb(std::int64_t sizeBytes);

// One attachment of the form as its field lists it.
struct AttachmentRow {
    Q_GADGET
    QML_ANONYMOUS
    // Not "id", which a QML delegate cannot declare.
    Q_PROPERTY(QString attachmentId MEMBER attachmentId)
    Q_PROPERTY(QString fileName MEMBER fileName)
    Q_PROPERTY(int sizeKb MEMBER sizeKb)
    Q_PROPERTY(bool downloading MEMBER downloading)
public:
    QString attachmentId;
    QString fileName;
    int sizeKb = 0; // a field takes files of some megabytes at most
    bool downloading = false;

    friend bool operator==(const AttachmentRow&, const AttachmentRow&) = default;
};

// A file being sealed and uploaded, with its progress from 0 to 1.
struct AttachmentJobRow {
    Q_GADGET
    QML_ANONYMOUS
    Q_PROPERTY(QString fileName MEMBER fileName)
    Q_PROPERTY(double progress MEMBER progress)
public:
    QString fileName;
    double progress = 0.0;

    friend bool operator==(const AttachmentJobRow&, const AttachmentJobRow&) = default;
};

// The attachment field of an entry form: lists the form's attachments, seals
// and uploads picked files one after the other (each within the field's size
// limit), downloads and decrypts a stored attachment to a file the owner
// chooses (several at once), and takes attachments out of the form. What it
// shows lives only while it is on screen; an upload or download that ends
// after it has gone changes nothing on screen, and the file of such an upload
// is deleted (the form's uploads, FormUploads).
class AttachmentFieldModel : public QObject, public QQmlParserStatus {
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    // Given by the page that shows the field: where its services come from.
    Q_PROPERTY(tav::PageScopes* scopes MEMBER m_scopes REQUIRED FINAL)
    Q_PROPERTY(tav::EntryFormController* form READ form WRITE setForm NOTIFY fieldChanged)
    Q_PROPERTY(QString fieldKey READ fieldKey WRITE setFieldKey NOTIFY fieldChanged)
    Q_PROPERTY(int maxSizeMb READ maxSizeMb NOTIFY fieldChanged)
    Q_PROPERTY(bool multiple READ multiple NOTIFY fieldChanged)
    // AttachmentRow per attachment of the form, in order.
    Q_PROPERTY(tav::GadgetListModel* rows READ rowsModel CONSTANT)
    // AttachmentJobRow per file being sealed and uploaded.
    Q_PROPERTY(tav::GadgetListModel* jobs READ jobsModel CONSTANT)
    Q_PROPERTY(bool busy READ busy NOTIFY jobsChanged)
    // The last problem as a message key ("" for none) and its arguments: the
    // file and the reason where the message names them; the size limit is
    // its "limit" argument.
    Q_PROPERTY(QString messageKey READ messageKey NOTIFY messageChanged)
    Q_PROPERTY(QString messageFile READ messageFile NOTIFY messageChanged)
    Q_PROPERTY(QString messageReason READ messageReason NOTIFY messageChanged)

public:
    // What the field works with; from the scopes its page gives unless a
    // test gives them.
    struct Services {
        std::function<std::shared_ptr<AttachmentPipeline>()> pipeline; // none while locked
        FileDialogs* dialogs = nullptr;
        ExportFileSaver* saver = nullptr;
        std::shared_ptr<AssetsTransport> transport;
        std::function<void(const QString&)> announceSaved; // the short notice of a download saved at a path
    };

    explicit AttachmentFieldModel(QObject* parent = nullptr);
    ~AttachmentFieldModel() override;

    void setServices(Services services);

    EntryFormController* form() const { return m_form; }
    void setForm(EntryFormController* form);
    const QString& fieldKey() const { return m_key; }
    void setFieldKey(const QString& key);
    int maxSizeMb() const;
    bool multiple() const;
    GadgetListModel* rowsModel() const { return m_rows; }
    GadgetListModel* jobsModel() const { return m_jobRows; }
    QList<AttachmentRow> rows() const { return m_rows->rows<AttachmentRow>(); }
    QList<AttachmentJobRow> jobs() const { return m_jobRows->rows<AttachmentJobRow>(); }
    bool busy() const { return !m_jobs.isEmpty(); }
    const QString& messageKey() const { return m_message; }
    const QString& messageFile() const { return m_messageFile; }
    const QString& messageReason() const { return m_messageReason; }

    // "Add file": the open dialog, then each picked file in turn.
    Q_INVOKABLE void pickAndUpload();
    Q_INVOKABLE void download(const QString& attachmentId);
    Q_INVOKABLE void remove(const QString& attachmentId);

    void classBegin() override {}
    void componentComplete() override;

Q_SIGNALS:
    void fieldChanged();
    void jobsChanged();
    void messageChanged();

private:
    struct Job {
        int id;
        QString fileName;
        double progress;
    };

    bool ensureServices();
    void refreshRows();
    void refreshJobs();
    void setMessage(const QString& key, const QString& file = {}, const QString& reason = {});
    QCoro::Task<void> runPick();
    QCoro::Task<void> runUpload(PickedFile file, std::shared_ptr<AttachmentPipeline> pipeline);
    QCoro::Task<void> runDownload(AttachmentRef ref, std::shared_ptr<AttachmentPipeline> pipeline);

    PageScopes* m_scopes = nullptr;
    GadgetListModel* m_rows;
    GadgetListModel* m_jobRows;
    QPointer<EntryFormController> m_form;
    QMetaObject::Connection m_formChanged;
    QString m_key;
    std::optional<Services> m_services;
    QList<Job> m_jobs;
    int m_nextJob = 1;
    QSet<QString> m_downloading;
    QString m_message;
    QString m_messageFile;
    QString m_messageReason;
};

} // namespace tav
