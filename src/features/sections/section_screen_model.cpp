/*
 * Feeds a section page: its heading, its list of entries, the paths it leads to and the deletion
 * of an entry. Attaching a vault or setting another section calls follow(), which subscribes to
 * that section's live query; its changes run refresh(), which copies the state and rows into the
 * model. Deletion runs as a coroutine that can outlast the call, so it works on copies and guarded
 * pointers. Two helpers also serve the entry form: one finds the vault and messages, the other
 * names an exception's type without its message.
 */
#include "features/sections/section_screen_model.h"

#include "core/background.h"
#include "core/scope_registry.h"
#include "design/confirm_dialog.h"
#include "features/sections/section_catalog.h"
#include "l10n/l10n.h"
#include "vaultdata/entry_schemas.h"
#include "vaultdata/vault_scope.h"

#include <QQmlEngine>
#include <QQuickItem>

#if __has_include(<cxxabi.h>)
#include <cstdlib>
#include <cxxabi.h>
#endif

#include <typeinfo>

namespace tav {

QString failureTypeName(const std::exception& e)
{
    // A TavException gives its own name; others go by their runtime type, which typeid finds
    // through the reference.
    if (const auto* named = dynamic_cast<const TavException*>(&e))
        return named->typeName();
    const char* raw = typeid(e).name();
#if __has_include(<cxxabi.h>)
    int status = 0;
    // The returned buffer comes from malloc and belongs to the caller, hence the copy into a
    // QString before free. Null means the name could not be converted, and the raw one is used.
    char* readable = abi::__cxa_demangle(raw, nullptr, nullptr, &status);
    if (readable) {
        const QString name = QString::fromLatin1(readable);
        std::free(readable);
        return name;
    }
#endif
    return QString::fromLatin1(raw);
}

SectionScopes sectionScopesOf(const PageScopes* scopes, const char* model)
{
    ScopeRegistry* registry = registryOf(scopes, model);
    if (!registry)
        return {};
    try {
        // If either lookup throws UnimplementedError, both pointers come back null, so callers
        // test only the vault.
        return {&registry->get<VaultScope>(), &registry->get<L10n>()};
    } catch (const UnimplementedError&) {
        return {};
    }
}

QVariant SectionEntryListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_entries.size())
        return {};
    const VaultEntry& entry = m_entries.at(index.row());
    switch (role) {
    case EntryIdRole: return entry.id;
    case TitleRole: return entry.title;
    // Subtitles run parallel to the entries, row for row; setEntries() fills both within one
    // reset.
    case SubtitleRole: return m_subtitles.at(index.row());
    case AttachmentCountRole: return int(entry.attachments.size());
    default: return {};
    }
}

QHash<int, QByteArray> SectionEntryListModel::roleNames() const
{
    return {{EntryIdRole, "entryId"}, {TitleRole, "title"}, {SubtitleRole, "subtitle"},
            {AttachmentCountRole, "attachmentCount"}};
}

void SectionEntryListModel::setEntries(QList<VaultEntry> entries)
{
    // An equal list causes no reset, so the view keeps its rows as they are.
    if (entries == m_entries)
        return;
    const bool countChanges = entries.size() != m_entries.size();
    beginResetModel();
    m_entries = std::move(entries);
    m_subtitles.clear();
    m_subtitles.reserve(m_entries.size());
    for (const VaultEntry& entry : std::as_const(m_entries))
        m_subtitles.append(sectionEntrySubtitle(entry));
    endResetModel();
    if (countChanges)
        Q_EMIT countChanged();
}

SectionScreenModel::SectionScreenModel(QObject* parent)
    : QObject(parent), m_entries(new SectionEntryListModel(this))
{
}

SectionScreenModel::~SectionScreenModel() = default;

void SectionScreenModel::attach(VaultScope& vault, L10n* l10n)
{
    m_vault = &vault;
    m_l10n = l10n;
    follow();
}

void SectionScreenModel::componentComplete()
{
    if (m_vault)
        return;
    if (const SectionScopes scopes = sectionScopesOf(m_scopes, "section"); scopes.vault)
        attach(*scopes.vault, scopes.l10n);
}

void SectionScreenModel::setSectionId(const QString& id)
{
    if (id == m_sectionId)
        return;
    m_sectionId = id;
    Q_EMIT sectionChanged();
    Q_EMIT pathsChanged();
    // Before a vault is attached there is nothing to follow; attach() does it later with the id
    // set by then.
    if (m_vault)
        follow();
}

void SectionScreenModel::setLocale(const QString& locale)
{
    if (locale == m_locale)
        return;
    m_locale = locale;
    Q_EMIT localeChanged();
    Q_EMIT pathsChanged();
}

bool SectionScreenModel::inCatalogue() const { return sectionById(m_sectionId) != nullptr; }

QString SectionScreenModel::title() const
{
    const VaultSection* section = sectionById(m_sectionId);
    return section ? section->title : m_sectionId;
}

QString SectionScreenModel::subtitle() const
{
    const VaultSection* section = sectionById(m_sectionId);
    return section ? section->subtitle : QString();
}

QString SectionScreenModel::icon() const
{
    const VaultSection* section = sectionById(m_sectionId);
    return section ? section->icon : QStringLiteral("description");
}

bool SectionScreenModel::canAddNew() const { return !defaultSchemaForSection(m_sectionId).isEmpty(); }

QString SectionScreenModel::newEntryPath() const
{
    return canAddNew() ? sectionNewEntryPath(m_sectionId) : QString();
}

QString SectionScreenModel::editorPath(int row) const
{
    const QList<VaultEntry>& shown = m_entries->entries();
    if (row < 0 || row >= shown.size())
        return {};
    return sectionEntryEditorPath(m_sectionId, shown.at(row));
}

void SectionScreenModel::follow()
{
    // Ends the former section's subscription first, so its changes no longer trigger refresh().
    disconnect(m_following);
    if (!m_vault || m_sectionId.isEmpty())
        return;
    LiveQuery<SectionListing>& live = m_vault->sectionEntries(m_sectionId);
    m_following = connect(&live, &LiveQueryBase::changed, this, &SectionScreenModel::refresh);
    // The query may already hold a value, which the signal would not announce.
    refresh();
}

void SectionScreenModel::refresh()
{
    if (!m_vault)
        return;
    const AsyncValue<SectionListing>& value = m_vault->sectionEntries(m_sectionId).value();
    if (value.isLoading()) {
        m_status = Status::Loading;
    } else if (value.hasError()) {
        m_status = Status::Failed;
    } else {
        // Only this branch replaces the rows and the skipped count; loading and failure leave
        // those of the last ready listing.
        m_status = Status::Ready;
        m_skipped = value.value().skipped;
        m_entries->setEntries(value.value().entries);
    }
    Q_EMIT entriesChanged();
}

namespace {

// Parameters are taken by value because the coroutine can go on after its caller has returned; the
// QPointers turn null if their objects are destroyed during the dialog.
QCoro::Task<void> deleteAfterConfirm(QPointer<SectionScreenModel> self, QPointer<VaultScope> vault,
                                     QPointer<QQuickItem> context, QString id, QString title, QString message,
                                     QString confirmLabel)
{
    if (!context)
        co_return;
    const bool confirmed = co_await showTavConfirmDialog(context, std::move(title), std::move(message),
                                                         std::move(confirmLabel), true);
    if (!confirmed || !self || !vault)
        co_return;
    // The repository of this moment: a session that changed meanwhile decides.
    const std::shared_ptr<VaultRepository> repository = vault->repository();
    try {
        co_await repository->remove(id);
    } catch (const std::exception& e) {
        // Carries the type name alone, so the text of the original failure is not passed on.
        throw SectionDeleteException(failureTypeName(e));
    }
}

} // namespace

void SectionScreenModel::requestDelete(QQuickItem* context, int row)
{
    const QList<VaultEntry>& shown = m_entries->entries();
    if (!m_vault || !context || row < 0 || row >= shown.size())
        return;
    // The id and title are copied from this row before the dialog opens. The list may be reset
    // while it is open, and the row number could then mean another entry.
    const VaultEntry& entry = shown.at(row);
    const auto text = [this](const char* key) {
        return m_l10n ? m_l10n->messages().text(QLatin1String(key)) : QString::fromLatin1(key);
    };
    const QString message = m_l10n ? m_l10n->messages().format(QStringLiteral("sectionDeleteMessage"),
                                                               {{QStringLiteral("title"), entry.title}})
                                   : entry.title;
    runInBackground(deleteAfterConfirm(this, m_vault, context, entry.id, text("sectionDeleteTitle"), message,
                                       text("sectionEntryDelete")),
                    this, {QStringLiteral("section"), {}});
}

} // namespace tav
