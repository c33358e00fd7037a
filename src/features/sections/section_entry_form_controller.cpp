/*
 * Holds the draft of a new section entry and carries it through validation, save and reset. save()
 * checks the draft, marks the form busy and hands an entry to a coroutine, which ends in saved()
 * or failed() as long as the form still exists. A quick pick is kept as an index rather than as
 * text, so it survives a change of language and becomes display text or a stored value when
 * needed. A vault must be attached before a save can succeed.
 */
#include "features/sections/section_entry_form_controller.h"

#include "core/background.h"
#include "core/scope_registry.h"
#include "features/sections/section_catalog.h"
#include "features/sections/section_screen_model.h"
#include "l10n/l10n.h"
#include "vaultdata/vault_scope.h"

#include <QQmlEngine>

namespace tav {

SectionEntryFormController::SectionEntryFormController(QObject* parent) : QObject(parent) {}

void SectionEntryFormController::attach(VaultScope& vault, L10n* l10n)
{
    m_vault = &vault;
    // Without this, attaching again would leave the former messages object connected, and its
    // language changes would still signal here.
    if (m_l10n)
        disconnect(m_l10n, nullptr, this, nullptr);
    m_l10n = l10n;
    if (l10n)
        connect(l10n, &L10n::localeChanged, this, [this] {
            Q_EMIT quickPicksChanged();
            Q_EMIT kindChanged();
            Q_EMIT errorChanged();
        });
    Q_EMIT quickPicksChanged();
    Q_EMIT kindChanged();
    Q_EMIT errorChanged();
}

void SectionEntryFormController::componentComplete()
{
    // An earlier attach() wins over the scopes given in QML.
    if (m_vault)
        return;
    if (const SectionScopes scopes = sectionScopesOf(m_scopes, "section entry form"); scopes.vault)
        attach(*scopes.vault, scopes.l10n);
}

void SectionEntryFormController::setSectionId(const QString& id)
{
    if (id == m_sectionId)
        return;
    m_sectionId = id;
    // The index points into the former section's picks and could name an unrelated kind in the new
    // one. Title and notes stay.
    setKindIndex(-1);
    Q_EMIT sectionChanged();
    Q_EMIT quickPicksChanged();
}

void SectionEntryFormController::setTitle(const QString& title)
{
    if (title == m_title)
        return;
    m_title = title;
    Q_EMIT titleChanged();
    // A shown "title needed" is about the title as it is now: typed or picked, it goes.
    if (m_error == Error::TitleRequired && !m_title.trimmed().isEmpty())
        setError(Error::None);
}

void SectionEntryFormController::setNotes(const QString& notes)
{
    if (notes == m_notes)
        return;
    m_notes = notes;
    Q_EMIT notesChanged();
}

QString SectionEntryFormController::errorText() const
{
    const char* key = m_error == Error::TitleRequired ? "sectionFormTitleRequired"
                      : m_error == Error::SaveFailed  ? "sectionFormSaveFailed"
                                                      : nullptr;
    if (!key)
        return {};
    return m_l10n ? m_l10n->messages().text(QLatin1String(key)) : QString::fromLatin1(key);
}

QStringList SectionEntryFormController::allQuickPicks() const
{
    return m_l10n ? localizedSectionQuickPicks(m_l10n->messages(), m_sectionId) : QStringList{};
}

QStringList SectionEntryFormController::quickPicks() const
{
    return allQuickPicks().mid(0, kQuickPicksShown);
}

QString SectionEntryFormController::kind() const
{
    // Looks in the full list, not just the 24 shown; index -1 gives an empty string.
    return allQuickPicks().value(m_kindIndex);
}

void SectionEntryFormController::pick(const QString& text)
{
    const QStringList picks = allQuickPicks();
    const qsizetype index = picks.indexOf(text);
    const QString title = m_title.trimmed();
    // With picks "Passport" and "Visa", choosing "Visa" replaces a title of "Passport", but leaves
    // "Old passport" alone and changes only the kind.
    const bool titleFollowsPicks = title.isEmpty() || picks.contains(title);
    setKindIndex(index);
    if (titleFollowsPicks)
        setTitle(text);
}

void SectionEntryFormController::setKindIndex(qsizetype index)
{
    if (index == m_kindIndex)
        return;
    m_kindIndex = index;
    Q_EMIT kindChanged();
}

void SectionEntryFormController::setSaving(bool saving)
{
    if (saving == m_saving)
        return;
    m_saving = saving;
    Q_EMIT savingChanged();
}

void SectionEntryFormController::setError(Error error)
{
    if (error == m_error)
        return;
    m_error = error;
    Q_EMIT errorChanged();
}

namespace {

QCoro::Task<void> createEntry(QPointer<SectionEntryFormController> form, std::shared_ptr<VaultRepository> repository,
                              NewVaultEntry entry, std::function<void()> saved, std::function<void()> failed)
{
    bool ok = false;
    try {
        co_await repository->create(std::move(entry));
        ok = true;
    } catch (const std::exception& e) {
        // The owner sees the form's message; the line says only what kind of failure it was.
        qWarning().noquote() << QStringLiteral("[section] save failed: %1").arg(failureTypeName(e));
    }
    // The callbacks hold a bare pointer to the form, so they may run only while it is alive. They
    // stand outside the try, so an exception from them is not taken for a failed save.
    if (!form)
        co_return;
    ok ? saved() : failed();
}

} // namespace

void SectionEntryFormController::save()
{
    if (m_saving)
        return;
    const QString title = m_title.trimmed();
    if (title.isEmpty()) {
        setError(Error::TitleRequired);
        return;
    }
    // Clearing first makes a second failure in a row a change again, so errorChanged is sent for
    // it.
    setError(Error::None);
    if (!m_vault) {
        setError(Error::SaveFailed);
        return;
    }
    // Set before the coroutine starts, since that may finish at once and its callback must be the
    // last to touch the flag.
    setSaving(true);
    EntryData data;
    data.insert(QStringLiteral("notes"), m_notes.trimmed());
    if (const std::optional<QuickPickKind> kind = sectionQuickPickKind(m_sectionId, m_kindIndex))
        data.insert(kind->fieldKey, kind->value);
    NewVaultEntry entry{defaultSchemaForSection(m_sectionId), m_sectionId, title, std::move(data), {}};
    // The section may change while the save runs; the copy lets saved() invalidate the section the
    // entry went into.
    const QString sectionId = m_sectionId;
    runInBackground(createEntry(this, m_vault->repository(), std::move(entry),
                                [this, sectionId] { saved(sectionId); }, [this] { failed(); }),
                    this, {QStringLiteral("section"), {}});
}

void SectionEntryFormController::saved(const QString& sectionId)
{
    setTitle({});
    setNotes({});
    setKindIndex(-1);
    if (m_vault)
        m_vault->invalidateSection(sectionId);
    setSaving(false);
}

void SectionEntryFormController::failed()
{
    setError(Error::SaveFailed);
    setSaving(false);
}

} // namespace tav
