#pragma once

#include "design/gadget_list_model.h"
#include "navigation/page_scopes.h"
#include "surface/demo_surface.h"

#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace tav {

class AppLocalizations;
class DemoSurfaceController;
class SnackMessenger;

// The rules of the businesses page, free of the page.

// The business vaults sorted by order index (equal indexes keep the stored
// order), split into the active and the archived ones.
struct BusinessVaultLists {
    QList<DemoBusinessVault> active;
    QList<DemoBusinessVault> archived;
};
BusinessVaultLists businessVaultLists(const DemoList<DemoBusinessVault>& vaults);

// The ids in their new order after moving `id` by `delta` places; none when
// the id is not listed or the move would leave the list.
std::optional<QStringList> movedIds(const QStringList& ids, const QString& id, int delta);

// "Created " + the creation time in local time as MM/DD/YYYY; the stored
// text itself when it does not parse; "" when no time was recorded (empty,
// or the epoch or before).
QString businessCreatedLabel(const AppLocalizations& messages, const QString& createdAt);

// The archive reason the dialog's text gives: trimmed; empty is none.
std::optional<QString> archiveReasonFrom(const QString& text);

// An active business vault as the page lists it: its creation worded in the
// page's language, and whether it stands at either end of the order.
struct ActiveBusinessRow {
    Q_GADGET
    QML_ANONYMOUS
    Q_PROPERTY(QString vaultId MEMBER vaultId)
    Q_PROPERTY(QString name MEMBER name)
    Q_PROPERTY(QString created MEMBER created)
    Q_PROPERTY(bool first MEMBER first)
    Q_PROPERTY(bool last MEMBER last)
public:
    QString vaultId;
    QString name;
    QString created;
    bool first = false;
    bool last = false;
    friend bool operator==(const ActiveBusinessRow&, const ActiveBusinessRow&) = default;
};

// An archived business vault; its reason worded, "" for none.
struct ArchivedBusinessRow {
    Q_GADGET
    QML_ANONYMOUS
    Q_PROPERTY(QString vaultId MEMBER vaultId)
    Q_PROPERTY(QString name MEMBER name)
    Q_PROPERTY(QString reason MEMBER reason)
public:
    QString vaultId;
    QString name;
    QString reason;
    friend bool operator==(const ArchivedBusinessRow&, const ArchivedBusinessRow&) = default;
};

// The state of the businesses page over the customer-surface store: the
// active and archived rows worded in the page's language, the one row being
// renamed with its shared text, and the page's actions. Every change of the
// store's business vaults rebuilds the rows.
class BusinessesPage : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    // Given by the page that makes it: what the page's state is read from.
    Q_PROPERTY(tav::PageScopes* scopes MEMBER m_scopes REQUIRED FINAL)
    Q_PROPERTY(QString locale READ locale WRITE setLocale NOTIFY localeChanged)
    // ActiveBusinessRow of the active vaults, in order.
    Q_PROPERTY(tav::GadgetListModel* activeRows READ activeRows CONSTANT)
    // ArchivedBusinessRow of the archived vaults, in order.
    Q_PROPERTY(tav::GadgetListModel* archivedRows READ archivedRows CONSTANT)
    // The vault being renamed; "" for none.
    Q_PROPERTY(QString editingId READ editingId NOTIFY editChanged)
    Q_PROPERTY(QString editText READ editText WRITE setEditText NOTIFY editChanged)
public:
    explicit BusinessesPage(QObject* parent = nullptr);

    // Binds what the page works with; a page made by QML does this itself
    // from its scope.
    void attach(DemoSurfaceController* surface, SnackMessenger* snacks);

    const QString& locale() const { return m_locale; }
    void setLocale(const QString& locale);
    GadgetListModel* activeRows() const { return m_activeRows; }
    GadgetListModel* archivedRows() const { return m_archivedRows; }
    const QString& editingId() const { return m_editingId; }
    const QString& editText() const { return m_editText; }
    void setEditText(const QString& text);

    // Puts the vault in rename mode with its name as the text; the text typed
    // for another vault is dropped.
    Q_INVOKABLE void startEdit(const QString& id);
    // A trimmed text that is not empty renames the vault; the edit ends in
    // every case.
    Q_INVOKABLE void saveEdit();
    Q_INVOKABLE void move(const QString& id, int delta);
    // Whether an archive may go on to ask for its reason; with fewer than two
    // active vaults it shows the refusal and answers false.
    Q_INVOKABLE bool mayArchive();
    // The question of the reason dialog for the vault.
    Q_INVOKABLE QString archivePrompt(const QString& id) const;
    // Archives with the dialog's text as the reason (trimmed; empty is none),
    // unless fewer than two vaults are active.
    Q_INVOKABLE void archive(const QString& id, const QString& reasonText);
    Q_INVOKABLE void restore(const QString& id);
    // Adds a vault of the trimmed name; answers the field's message, "" when
    // it was added.
    Q_INVOKABLE QString add(const QString& name);

    void classBegin() override {}
    void componentComplete() override;

Q_SIGNALS:
    void localeChanged();
    void editChanged();

private:
    PageScopes* m_scopes = nullptr;
    const AppLocalizations& messages() const;
    BusinessVaultLists lists() const;
    void refreshRows();

    GadgetListModel* m_activeRows = GadgetListModel::of<ActiveBusinessRow>(this);
    GadgetListModel* m_archivedRows = GadgetListModel::of<ArchivedBusinessRow>(this);
    QPointer<DemoSurfaceController> m_surface;
    QPointer<SnackMessenger> m_snacks;
    QString m_locale = QStringLiteral("en");
    QString m_editingId;
    QString m_editText;
};

} // namespace tav
