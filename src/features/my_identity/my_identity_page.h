#pragma once

#include "core/tav_exception.h"
#include "features/entry_editor/entry_form_controller.h"
#include "features/entry_editor/field_groups.h"
#include "design/gadget_list_model.h"
#include "navigation/page_scopes.h"
#include "vaultdata/entry_schema.h"
#include "vaultdata/identity/my_identity.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QtQml/qqmlregistration.h>

#include <cmath>

namespace tav {

class Clock;
class MyIdentityProviders;
class PreferenceStore;
class SchemaCatalog;
class VaultScope;

// A save of the identity that the repository refused; the text names only
// the type of the failure, never what was typed.
class MyIdentitySaveException : public TavException {
public:
    explicit MyIdentitySaveException(const QString& failureType)
        : TavException(QStringLiteral("MyIdentitySaveException"),
                       QStringLiteral("the identity was not saved (%1)").arg(failureType))
    {
    }
};

// The display name made of the legal first, middle and last names: the
// trimmed parts that are not blank, one blank apart.
QString composeLegalFullName(const EntryData& values);

// A ratio as a whole percentage, halves away from zero; 0 for a ratio that
// is not a number.
inline int percentOfRatio(double ratio) { return std::isnan(ratio) ? 0 : int(std::lround(ratio * 100)); }

// One measured group of the identity: its shown title, how complete it is
// as a whole percentage, and its filled and counted fields.
struct MyIdentityRing {
    Q_GADGET
    QML_ANONYMOUS
    Q_PROPERTY(QString label MEMBER label)
    Q_PROPERTY(int percent MEMBER percent)
    Q_PROPERTY(int filled MEMBER filled)
    Q_PROPERTY(int total MEMBER total)
    Q_PROPERTY(bool complete MEMBER complete)
public:
    QString label;
    int percent = 0;
    int filled = 0;
    int total = 0;
    bool complete = false;

    friend bool operator==(const MyIdentityRing&, const MyIdentityRing&) = default;
};

// The identity page: the form over the identity schema, made once from the
// entry the providers hold when they first have one (or none), with no profile
// prefill; a new identity's draft lives under "tav.draft.my-identity.new". The
// completeness follows the form's values as they are typed; the texts shown
// are the translated schema's, while titles and rules stay the schema's own.
class MyIdentityPageModel : public QObject, public QQmlParserStatus {
    Q_OBJECT
    QML_ELEMENT
    // Given by the page that makes it: what the page's state is read from.
    Q_PROPERTY(tav::PageScopes* scopes MEMBER m_scopes REQUIRED FINAL)
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(Status status READ status NOTIFY statusChanged)
    Q_PROPERTY(tav::EntryFormController* form READ form NOTIFY statusChanged)
    Q_PROPERTY(bool editing READ editing NOTIFY statusChanged)
    Q_PROPERTY(bool saving READ saving NOTIFY savingChanged)
    Q_PROPERTY(bool showErrors READ showErrors NOTIFY savingChanged)
    Q_PROPERTY(int percent READ percent NOTIFY formChanged)
    Q_PROPERTY(bool complete READ complete NOTIFY formChanged)
    // One row per measured group.
    Q_PROPERTY(tav::GadgetListModel* rings READ rings CONSTANT)
    // The groups with a visible field, changed row by row as fields show and
    // hide: rows {title, details, fields}, fields with rows {key, fullWidth}.
    Q_PROPERTY(tav::FieldGroupsModel* groups READ groups CONSTANT)
public:
    enum class Status { Loading, Failed, Ready };
    Q_ENUM(Status)

    explicit MyIdentityPageModel(QObject* parent = nullptr);
    ~MyIdentityPageModel() override;

    // Follows these providers and saves through this vault; made in QML it
    // uses the engine's.
    void attach(MyIdentityProviders& providers, VaultScope& vault, PreferenceStore* preferences, Clock& clock,
                SchemaCatalog* translations);

    Status status() const { return m_status; }
    EntryFormController* form() const { return m_form; }
    bool editing() const { return m_form && m_form->editing(); }
    bool saving() const { return m_saving; }
    bool showErrors() const { return m_showErrors; }
    const MyIdentityCompleteness& completeness() const { return m_completeness; }
    int percent() const { return percentOfRatio(m_completeness.ratio); }
    bool complete() const { return m_completeness.isComplete; }
    GadgetListModel* rings() const { return m_rings; }
    FieldGroupsModel* groups() const { return m_groups; }

    // Validates the form: when it fails, emits validationFailed() with the
    // first field at fault; when it passes, creates or updates the identity and
    // emits saved(). A failed write leaves the form as it was and writes one
    // "[my-identity]" line naming the failure's type.
    Q_INVOKABLE void save();

    void classBegin() override {}
    void componentComplete() override;

Q_SIGNALS:
    void statusChanged();
    void savingChanged();
    void formChanged();
    void saved();
    // A save stopped by these errors; `fieldKey` is the first shown field at fault.
    void validationFailed(const QString& fieldKey);

private:
    PageScopes* m_scopes = nullptr;
    void refresh();
    void translate();
    void recompute();
    QCoro::Task<void> writeIdentity();

    QPointer<MyIdentityProviders> m_providers;
    QPointer<VaultScope> m_vault;
    QPointer<PreferenceStore> m_preferences;
    // The sealer of a new identity entry's draft (none while the vault is locked).
    std::function<std::shared_ptr<ValueSealer>()> m_draftSealer;
    QPointer<SchemaCatalog> m_translations;
    Clock* m_clock = nullptr;
    Status m_status = Status::Loading;
    EntryFormController* m_form = nullptr;
    std::optional<VaultEntry> m_entry;
    EntrySchemaPtr m_shown;
    MyIdentityCompleteness m_completeness;
    GadgetListModel* m_rings;
    FieldGroupsModel* m_groups;
    bool m_saving = false;
    bool m_showErrors = false;
    // The full name composed from the name parts at the last change.
    QString m_composedName;
};

} // namespace tav
