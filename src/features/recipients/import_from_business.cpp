/*
 * Lets the owner pick business recipients in a dialog and adds them as personal ones. The model
 * holds the candidates, the search and the selection, and its changed signal rebuilds the visible
 * rows. runImport copies the selection and starts importing, which adds the copies through the
 * repository and then writes the outcome back to the model. m_busy spans that run: runImport sets
 * it, importing clears it, and meanwhile toggle and a second run do nothing.
 * showImportFromBusinessDialog owns the model and reads its answer after the dialog is destroyed.
 */
#include "features/recipients/import_from_business.h"

#include "core/background.h"
#include "design/confirm_dialog.h"
#include "features/recipients/recipients_page.h"
#include "features/recipients/recipients_repository.h"
#include "l10n/app_localizations.h"
#include "surface/recipient_texts.h"

namespace tav {

namespace {

QString trimmedOf(const std::optional<QString>& text) { return text ? text->trimmed() : QString(); }

} // namespace

QList<DemoRecipient> importCandidatesShown(const QList<DemoRecipient>& candidates, const QSet<QString>& existing,
                                           const QString& search)
{
    const QString query = search.trimmed().toLower();
    QList<DemoRecipient> out;
    for (const DemoRecipient& c : candidates) {
        const QString email = c.email.value_or(QString()).toLower();
        // Only the candidate's side is lower-cased here, so `existing` must already hold
        // lower-case addresses. A candidate without an address stays in the list; importing passes
        // it over later.
        if (!email.isEmpty() && existing.contains(email))
            continue;
        // One match among the three fields is enough. The search " Law " becomes "law" and keeps a
        // candidate whose role is "Lawyer".
        if (!query.isEmpty() && !c.name.toLower().contains(query) && !email.contains(query)
            && !c.role.value_or(QString()).toLower().contains(query))
            continue;
        out.append(c);
    }
    return out;
}

RecipientProfile importedProfile(const DemoRecipient& candidate)
{
    RecipientProfile p;
    p.name = candidate.name.trimmed();
    p.email = trimmedOf(candidate.email);
    p.phone = trimmedOf(candidate.phone);
    const QString language = trimmedOf(candidate.preferredLanguage);
    p.preferredLanguage = language.isEmpty() ? QStringLiteral("English") : language;
    p.notes = trimmedOf(candidate.notes);
    return p;
}

ImportFromBusinessModel::ImportFromBusinessModel(QList<DemoRecipient> candidates, QSet<QString> existing,
                                                 std::shared_ptr<RecipientsRepository> repository, QObject* parent)
    : QObject(parent), m_rows(GadgetListModel::of<TavTickRowData>(this)), m_candidates(std::move(candidates)),
      m_existing(std::move(existing)), m_repository(std::move(repository))
{
    // Every later rebuild comes through this connection, so refreshRows must not emit changed
    // itself, or it would call itself without end.
    connect(this, &ImportFromBusinessModel::changed, this, &ImportFromBusinessModel::refreshRows);
    refreshRows();
}

const AppLocalizations& ImportFromBusinessModel::messages() const { return recipientsMessagesFor(m_locale); }

void ImportFromBusinessModel::setLocale(const QString& locale)
{
    if (locale == m_locale)
        return;
    m_locale = locale;
    Q_EMIT changed();
}

void ImportFromBusinessModel::setSearch(const QString& search)
{
    if (search == m_search)
        return;
    m_search = search;
    Q_EMIT changed();
}

void ImportFromBusinessModel::refreshRows()
{
    QList<TavTickRowData> rows;
    // The tick is looked up in m_selected by id, so a candidate hidden by one search and shown by
    // the next comes back with its tick.
    for (const DemoRecipient& c : importCandidatesShown(m_candidates, m_existing, m_search))
        rows.append({c.id, c.name, recipientDetailsLine({c.company, c.email, c.phone}), m_selected.contains(c.id)});
    m_rows->setRows(rows);
}

void ImportFromBusinessModel::toggle(const QString& id)
{
    if (m_busy || m_phase != QLatin1String("select"))
        return;
    // remove tells whether the id was there, so a single call both tests the selection and
    // unticks; only an id that was absent is inserted.
    if (!m_selected.remove(id))
        m_selected.insert(id);
    Q_EMIT changed();
}

void ImportFromBusinessModel::runImport()
{
    if (m_selected.isEmpty() || m_busy || !m_repository)
        return;
    // Set before importing is called: a QCoro task starts running at the call and could clear the
    // flag before the call returns, and setting it afterwards would then leave the model busy for
    // good.
    m_busy = true;
    m_error.clear();
    Q_EMIT changed();
    QList<DemoRecipient> chosen;
    // Walks the candidates because a QSet has no stable order. Selected candidates that the
    // current search hides are imported too.
    for (const DemoRecipient& c : m_candidates)
        if (m_selected.contains(c.id))
            chosen.append(c);
    QCoro::Task<void> task = importing(this, m_repository, std::move(chosen));
    runInBackground(std::move(task), this, {QStringLiteral("recipients-import"), {}});
}

// Static and working on its own copies: the loop never touches the model, and the shared pointer
// keeps the repository alive across the waits. The model is reached only through the weak pointer,
// after the loop.
QCoro::Task<void> ImportFromBusinessModel::importing(QPointer<ImportFromBusinessModel> self,
                                                     std::shared_ptr<RecipientsRepository> repository,
                                                     QList<DemoRecipient> chosen)
{
    int count = 0;
    std::exception_ptr stop;
    for (const DemoRecipient& candidate : chosen) {
        RecipientProfile profile = importedProfile(candidate);
        // Passed over without being counted: with five chosen, one lacking an address and one a
        // duplicate, count ends at 3.
        if (profile.email.isEmpty())
            continue;
        bool added = false;
        try {
            QCoro::Task<AddRecipientResult> adding = repository->add(std::move(profile));
            co_await std::move(adding);
            added = true;
        } catch (const DuplicateRecipientException&) {
            // Already among the owner's recipients: passed over.
        } catch (...) {
            // Kept beyond the catch block so that the loop can end first and the message can be
            // made once the model is known to exist.
            stop = std::current_exception();
        }
        if (stop)
            break;
        if (added)
            ++count;
    }
    // The model may have been destroyed during a wait. What was added stays added; there is just
    // nothing left to report to.
    if (!self)
        co_return;
    self->m_busy = false;
    if (stop) {
        // The phase stays "select" and the selection is kept, so the import can be run again;
        // recipients added before the failure then count as duplicates, and the new count covers
        // only the rest.
        self->m_error = recipientsFailureText(self->messages(), stop);
    } else {
        self->m_imported = count;
        self->m_phase = QStringLiteral("success");
    }
    Q_EMIT self->changed();
}

void ImportFromBusinessModel::answerWith(int count)
{
    // 0 is a real answer, distinct from none; a negative count leaves m_answer as it was.
    if (count >= 0)
        m_answer = count;
}

QCoro::Task<std::optional<int>> showImportFromBusinessDialog(QQuickItem* context, QList<DemoRecipient> candidates,
                                                             QSet<QString> existing,
                                                             std::shared_ptr<RecipientsRepository> repository,
                                                             QString locale)
{
    // The model outlives the dialog: the answer is read from it once the
    // dialog is gone.
    ImportFromBusinessModel model(std::move(candidates), std::move(existing), std::move(repository));
    model.setLocale(locale);
    QObject* dialog = openWindowDialog(context, "import Testavia.Features.Recipients\nImportFromBusinessDialog {}\n",
                                       QStringLiteral("qrc:/testavia-import-from-business.qml"),
                                       {{QStringLiteral("model"), QVariant::fromValue(&model)}},
                                       QStringLiteral("recipients-import"), true);
    // With no dialog there is no destruction to wait for, so the coroutine ends here.
    if (!dialog)
        co_return std::nullopt;
    QCoro::Task<void> closing = dialogDestroyed(dialog);
    // The dialog holds a plain pointer to the model in this coroutine's frame; waiting for the
    // destruction keeps that frame, and so the model, in place.
    co_await std::move(closing);
    co_return model.answer();
}

} // namespace tav
