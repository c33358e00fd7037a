#pragma once

#include "features/entry_editor/entry_form_controller.h"
#include "features/entry_editor/entry_refs.h"
#include "features/entry_editor/field_groups.h"
#include "navigation/page_scopes.h"
#include "vaultdata/entry_schema.h"
#include "vaultdata/models.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QQuickItem>
#include <QVariantList>
#include <QtQmlIntegration>

#include <functional>
#include <memory>
#include <optional>

namespace tav {

class Clock;
class EntryFormController;
class EntryRecordList;
class PreferenceStore;
class ScopeRegistry;
class VaultRepository;

// The entry editor page's state and actions: the schema of its slug in the
// stored language's words, the entry as the repository holds it when the
// page opens (or a new entry's profile prefill), the one form made from them,
// its visible group cards, and saving and deleting through the current
// repository. The page lays this out and leaves when `finished` is emitted.
class EntryEditorModel : public QObject, public QQmlParserStatus {
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    // Given by the page that makes it: where its services come from.
    Q_PROPERTY(tav::PageScopes* scopes MEMBER m_scopes REQUIRED FINAL)
    Q_PROPERTY(QString schemaSlug READ schemaSlug WRITE setSchemaSlug NOTIFY inputsChanged)
    Q_PROPERTY(QString entryId READ entryId WRITE setEntryId NOTIFY inputsChanged)
    Q_PROPERTY(QString documentType READ documentType WRITE setDocumentType NOTIFY inputsChanged)
    Q_PROPERTY(Status status READ status NOTIFY statusChanged)
    Q_PROPERTY(tav::EntryFormController* form READ form NOTIFY statusChanged)
    Q_PROPERTY(tav::EntryRecordList* records READ records CONSTANT)
    Q_PROPERTY(bool isNew READ isNew NOTIFY statusChanged)
    Q_PROPERTY(QString schemaTitle READ schemaTitle NOTIFY statusChanged)
    Q_PROPERTY(QString schemaSubtitle READ schemaSubtitle NOTIFY statusChanged)
    Q_PROPERTY(QString sectionId READ sectionId NOTIFY statusChanged)
    // The cards with a field shown: rows {title, details, fields}, where
    // fields has rows {key, fullWidth}; changed row by row.
    Q_PROPERTY(tav::FieldGroupsModel* groups READ groupsModel CONSTANT)
    Q_PROPERTY(bool saving READ saving NOTIFY flagsChanged)
    Q_PROPERTY(bool fixMessageShown READ fixMessageShown NOTIFY flagsChanged)
    Q_PROPERTY(bool deleting READ deleting NOTIFY flagsChanged)
    Q_PROPERTY(bool confirmingDelete READ confirmingDelete NOTIFY flagsChanged)
    Q_PROPERTY(bool deleteFailed READ deleteFailed NOTIFY flagsChanged)
    // The last save failed: the page says so and every value stays in the form.
    Q_PROPERTY(bool saveFailed READ saveFailed NOTIFY flagsChanged)

public:
    enum Status { Loading, NotFound, Ready };
    Q_ENUM(Status)

    // What the page works with; from the scopes the page gives unless a test
    // gives them.
    struct Services {
        std::function<std::shared_ptr<VaultRepository>()> repository;
        std::function<EntrySchemaPtr(EntrySchemaPtr)> localize;
        // Calls back, while `context` lives, whenever `localize` answers anew
        // (the language changed while the page stays).
        std::function<QMetaObject::Connection(QObject* context, std::function<void()>)> onTranslationsChanged;
        // A new entry's prefill source: the identity's data once it has
        // loaded (nothing while it loads).
        std::function<std::optional<EntryData>()> profile;
        // Calls back, while `context` lives, whenever `profile` may answer anew.
        std::function<QMetaObject::Connection(QObject* context, std::function<void()>)> onProfileChanged;
        PreferenceStore* preferences = nullptr;
        Clock* clock = nullptr;
        std::function<void(EntryFormController&)> prepareForm;
        std::function<void(EntryRecordList&)> followRecords;
        // Asks whether to drop unsaved edits; true to leave.
        std::function<QCoro::Task<bool>(QQuickItem* context)> confirmDiscard;
        // Seals a new entry's draft: the owner's keys while the vault is
        // open, none while it is locked (no draft is then read or written).
        std::function<std::shared_ptr<ValueSealer>()> draftSealer;
    };

    explicit EntryEditorModel(QObject* parent = nullptr);
    ~EntryEditorModel() override;

    void setServices(Services services);
    // Starts loading; the QML page starts it when its properties are set.
    void start();

    const QString& schemaSlug() const { return m_slug; }
    void setSchemaSlug(const QString& slug);
    const QString& entryId() const { return m_entryId; }
    void setEntryId(const QString& id);
    const QString& documentType() const { return m_documentType; }
    void setDocumentType(const QString& type);

    Status status() const { return m_status; }
    EntryFormController* form() const { return m_form; }
    EntryRecordList* records() const { return m_records; }
    bool isNew() const { return !m_entry.has_value(); }
    QString schemaTitle() const { return m_schema ? m_schema->title : QString(); }
    QString schemaSubtitle() const { return m_schema ? m_schema->subtitle : QString(); }
    QString sectionId() const { return m_schema ? m_schema->sectionId : QString(); }
    const QList<EditorGroup>& groups() const { return m_groups->groups(); }
    FieldGroupsModel* groupsModel() const { return m_groups; }
    // The first shown field, group by group, that carries an error; "" when none.
    QString firstFailingField() const;

    bool saving() const { return m_saving; }
    bool fixMessageShown() const { return m_fixMessage; }
    bool deleting() const { return m_deleting; }
    bool confirmingDelete() const { return m_confirmingDelete; }
    bool deleteFailed() const { return m_deleteFailed; }
    bool saveFailed() const { return m_saveFailed; }

    Q_INVOKABLE bool isDirty() const;
    Q_INVOKABLE void save();
    Q_INVOKABLE void askDelete();
    Q_INVOKABLE void cancelDelete();
    Q_INVOKABLE void confirmDelete();
    // "Cancel" and a back request: leaves at once when nothing is unsaved,
    // else only when the owner agrees to discard the edits.
    Q_INVOKABLE void requestLeave(QQuickItem* context);
    // The page leaves the screen: the form stops and its unsaved uploads go.
    Q_INVOKABLE void close();

    void classBegin() override {}
    void componentComplete() override;

Q_SIGNALS:
    void inputsChanged();
    void statusChanged();
    void flagsChanged();
    // Saved, deleted or discarded: the page returns to the section.
    void leave();
    // A save found faults; `fieldKey` is the first failing field as shown.
    void validationFailed(const QString& fieldKey);

private:
    bool ensureServices();
    QCoro::Task<void> load();
    void makeForm(std::optional<VaultEntry> entry, const EntryData& prefill);
    void refreshGroups();
    void retranslate();
    void setStatus(Status status);
    QCoro::Task<void> runSave();
    QCoro::Task<void> runDelete();
    QCoro::Task<void> runLeave(QQuickItem* context);
    void leaveSoon();

    QString m_slug;
    QString m_entryId;
    QString m_documentType;
    PageScopes* m_scopes = nullptr;
    std::optional<Services> m_services;
    bool m_started = false;
    bool m_complete = false;
    Status m_status = Loading;
    EntrySchemaPtr m_schema;
    std::optional<VaultEntry> m_entry;
    QPointer<EntryFormController> m_form;
    EntryRecordList* m_records;
    FieldGroupsModel* m_groups;
    QMetaObject::Connection m_profileWait;
    bool m_saving = false;
    bool m_fixMessage = false;
    bool m_deleting = false;
    bool m_confirmingDelete = false;
    bool m_deleteFailed = false;
    bool m_saveFailed = false;
    bool m_askingToLeave = false;
};

} // namespace tav
