/*
 * Turns the stored business vaults into the rows of a list page and hands the page's actions back
 * to the store. Control runs in a circle: an action calls the surface controller, its
 * businessVaultsChanged signal reaches refreshRows(), and both row models are set anew, so no
 * action edits a row itself. The free functions hold the rules for sorting, moving and wording.
 * The surface and the messenger sit behind weak pointers that are tested before use; without a
 * surface the page lists nothing.
 */
#include "features/pellory/businesses/businesses_page.h"

#include "core/scope_registry.h"
#include "design/snack_messenger.h"
#include "features/pellory/access/access_vocabulary.h"
#include "l10n/app_localizations.h"
#include "surface/demo_surface_controller.h"
#include "surface/surface_scope.h"

#include <QDateTime>
#include <QDebug>
#include <QQmlEngine>

#include <algorithm>

namespace tav {

BusinessVaultLists businessVaultLists(const DemoList<DemoBusinessVault>& vaults)
{
    QList<DemoBusinessVault> sorted;
    sorted.reserve(vaults.size());
    for (const auto& vault : vaults)
        sorted.append(*vault);
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const DemoBusinessVault& a, const DemoBusinessVault& b) { return a.orderIndex < b.orderIndex; });
    BusinessVaultLists out;
    // Splitting after the sort leaves both lists in order, so neither has to be sorted again.
    for (const DemoBusinessVault& vault : sorted)
        (vault.archived ? out.archived : out.active).append(vault);
    return out;
}

std::optional<QStringList> movedIds(const QStringList& ids, const QString& id, int delta)
{
    const qsizetype from = ids.indexOf(id);
    // An unlisted id gives -1 here, and with a delta of 1 the target would be 0, a valid place;
    // that is why from is tested as well as to. With three ids, from 2 and delta 1 give 3, which
    // is refused.
    const qsizetype to = from + delta;
    if (from < 0 || to < 0 || to >= ids.size())
        return std::nullopt;
    QStringList out = ids;
    out.swapItemsAt(from, to);
    return out;
}

QString businessCreatedLabel(const AppLocalizations& messages, const QString& createdAt)
{
    if (createdAt.trimmed().isEmpty())
        return {};
    QDateTime at = QDateTime::fromString(createdAt, Qt::ISODateWithMs);
    if (!at.isValid())
        at = QDateTime::fromString(createdAt, Qt::ISODate);
    // The epoch stands for a time nobody recorded (the business seeded before any was kept).
    if (at.isValid() && at.toMSecsSinceEpoch() <= 0)
        return {};
    // Local time can change the day: 2024-03-01T23:30:00Z reads 03/02/2024 on a device two hours
    // ahead of UTC.
    const QString date = at.isValid() ? at.toLocalTime().toString(QStringLiteral("MM/dd/yyyy")) : createdAt;
    return messages.format(QStringLiteral("businessesCreated"), {{QStringLiteral("date"), date}});
}

std::optional<QString> archiveReasonFrom(const QString& text)
{
    const QString trimmed = text.trimmed();
    return trimmed.isEmpty() ? std::nullopt : std::optional<QString>(trimmed);
}

BusinessesPage::BusinessesPage(QObject* parent) : QObject(parent) {}

void BusinessesPage::attach(DemoSurfaceController* surface, SnackMessenger* snacks)
{
    // Without this, attaching again would leave the former surface still refreshing the rows.
    if (m_surface)
        disconnect(m_surface, nullptr, this, nullptr);
    m_surface = surface;
    m_snacks = snacks;
    if (m_surface)
        connect(m_surface, &DemoSurfaceController::businessVaultsChanged, this, &BusinessesPage::refreshRows);
    // Also runs for a null surface, which empties both lists.
    refreshRows();
}

// QML calls this once the properties are set, so m_scopes can be read here but not yet in the
// constructor.
void BusinessesPage::componentComplete()
{
    ScopeRegistry* registry = registryOf(m_scopes, "businesses");
    if (!registry)
        return;
    ScopeRegistry& scope = *registry;
    attach(&scope.get<SurfaceScope>().demoSurface(), &scope.get<SnackMessenger>());
}

const AppLocalizations& BusinessesPage::messages() const { return accessMessagesFor(m_locale); }

BusinessVaultLists BusinessesPage::lists() const
{
    return m_surface ? businessVaultLists(m_surface->state().businessVaults) : BusinessVaultLists{};
}

void BusinessesPage::setLocale(const QString& locale)
{
    if (locale == m_locale)
        return;
    m_locale = locale;
    Q_EMIT localeChanged();
    // The rows hold finished sentences, not message keys, so a new language means wording them
    // again.
    refreshRows();
}

void BusinessesPage::refreshRows()
{
    const BusinessVaultLists current = lists();
    QList<ActiveBusinessRow> active;
    for (qsizetype i = 0; i < current.active.size(); ++i) {
        const DemoBusinessVault& vault = current.active[i];
        // The two flags come from the position alone; a single active vault is both first and
        // last.
        active.append({vault.id, vault.businessName, businessCreatedLabel(messages(), vault.createdAt), i == 0,
                       i == current.active.size() - 1});
    }
    QList<ArchivedBusinessRow> archived;
    for (const DemoBusinessVault& vault : current.archived) {
        const QString reason = vault.archiveReason.value_or(QString());
        archived.append({vault.id, vault.businessName,
                         reason.isEmpty() ? QString()
                                          : messages().format(QStringLiteral("businessesReason"),
                                                              {{QStringLiteral("reason"), reason}})});
    }
    m_activeRows->setRows(active);
    m_archivedRows->setRows(archived);
}

void BusinessesPage::setEditText(const QString& text)
{
    if (text == m_editText)
        return;
    m_editText = text;
    Q_EMIT editChanged();
}

void BusinessesPage::startEdit(const QString& id)
{
    // Only active vaults can be renamed; any other id leaves a running edit untouched.
    for (const DemoBusinessVault& vault : lists().active)
        if (vault.id == id) {
            m_editingId = id;
            m_editText = vault.businessName;
            Q_EMIT editChanged();
            return;
        }
}

void BusinessesPage::saveEdit()
{
    // Both values are copied before the members are cleared. The edit is closed before the rename,
    // so whatever the rename sets off finds no row in rename mode.
    const QString name = m_editText.trimmed();
    const QString id = m_editingId;
    m_editingId.clear();
    m_editText.clear();
    Q_EMIT editChanged();
    if (m_surface && !id.isEmpty() && !name.isEmpty())
        m_surface->renameBusinessVault(id, name);
}

void BusinessesPage::move(const QString& id, int delta)
{
    // Places are counted among the active vaults only, so archived ones between them do not
    // matter. A move past either end never reaches the store.
    QStringList ids;
    for (const DemoBusinessVault& vault : lists().active)
        ids.append(vault.id);
    const std::optional<QStringList> moved = movedIds(ids, id, delta);
    if (m_surface && moved)
        m_surface->reorderBusinessVaults(*moved);
}

bool BusinessesPage::mayArchive()
{
    // Two are needed because archiving takes one away and one has to stay active.
    if (lists().active.size() >= 2)
        return true;
    if (m_snacks)
        m_snacks->show(messages().text(QStringLiteral("businessesKeepOne")));
    return false;
}

QString BusinessesPage::archivePrompt(const QString& id) const
{
    QString name;
    for (const DemoBusinessVault& vault : lists().active)
        if (vault.id == id)
            name = vault.businessName;
    return messages().format(QStringLiteral("businessesArchivePrompt"), {{QStringLiteral("name"), name}});
}

void BusinessesPage::archive(const QString& id, const QString& reasonText)
{
    // Checked again: the store may have changed while the dialog was open.
    if (m_surface && mayArchive())
        m_surface->archiveBusinessVault(id, archiveReasonFrom(reasonText));
}

void BusinessesPage::restore(const QString& id)
{
    if (m_surface)
        m_surface->unarchiveBusinessVault(id);
}

QString BusinessesPage::add(const QString& name)
{
    if (name.trimmed().isEmpty())
        return messages().text(QStringLiteral("businessesNameRequired"));
    if (m_surface)
        m_surface->addBusinessVault(name);
    return {};
}

} // namespace tav
