/*
 * Holds what the user ticks and edits in a document proposal and commits the ticked values.
 * setProposal copies the proposals into rows, the setters change one row at a time, and save
 * gathers the ticked texts and hands them to the commit coroutine. m_proposal stays as it came,
 * while ticks and texts live in the rows. Display texts are worked out on each read, so a language
 * change needs only signals. The services have to be in place before a save, through attach or
 * componentComplete.
 */
#include "features/assistant/proposal_review.h"

#include "core/background.h"
#include "core/scope_registry.h"
#include "design/snack_messenger.h"
#include "features/assistant/assistant_scope.h"
#include "l10n/app_localizations.h"
#include "l10n/l10n.h"
#include "l10n/long_date.h"
#include "l10n/schema_i18n.h"
#include "vaultdata/entry_schemas.h"

#include <QQmlEngine>

namespace tav {

namespace {

// A static, because overlay() returns a reference that must outlive the call when there is no
// catalogue.
const SchemaI18n& emptyOverlay()
{
    static const SchemaI18n empty;
    return empty;
}

// Takes the L10n as an argument instead of reading the member, so commit can still get a text
// after the model is gone. Without one the texts are English.
const AppLocalizations& messagesOf(const L10n* l10n) { return l10n ? l10n->messages() : lookupAppLocalizations(u"en"); }

} // namespace

QString proposalFieldName(const SchemaI18n& overlay, const QString& schemaSlug, const QString& fieldKey)
{
    const EntrySchemaPtr schema = schemaBySlug(schemaSlug);
    const FieldDef* field = schema ? schema->field(fieldKey) : nullptr;
    return overlay.tr(entryFieldKey(schemaSlug, fieldKey, QStringLiteral("label")), field ? field->label : fieldKey);
}

// Two facts pick one of four texts: whether an entry was saved and whether keys were rejected. An
// entry id with two rejected keys gives the "saved" text with both names; no id and no rejected
// key means nothing was selected.
QString proposalCommitNotice(const AppLocalizations& messages, const SchemaI18n& overlay, const QString& schemaSlug,
                             const ScribeCommitOutcome& outcome)
{
    QStringList names;
    for (const QString& key : outcome.rejected)
        names.append(proposalFieldName(overlay, schemaSlug, key));
    const QString joined = names.join(messages.text(QStringLiteral("proposalReviewNameSeparator")));
    if (!outcome.entryId)
        return names.isEmpty()
                   ? messages.text(QStringLiteral("proposalReviewNothingSelected"))
                   : messages.format(QStringLiteral("proposalReviewNothingSavedNames"), {{QStringLiteral("names"), joined}});
    return names.isEmpty() ? messages.text(QStringLiteral("proposalReviewSaved"))
                           : messages.format(QStringLiteral("proposalReviewSavedNames"), {{QStringLiteral("names"), joined}});
}

ProposalReviewModel::ProposalReviewModel(QObject* parent) : QAbstractListModel(parent) {}

ProposalReviewModel::~ProposalReviewModel() = default;

void ProposalReviewModel::attach(Services services)
{
    m_services = std::move(services);
    if (m_services.l10n)
        connect(m_services.l10n, &L10n::localeChanged, this, &ProposalReviewModel::retranslate);
    if (m_services.catalog)
        connect(m_services.catalog, &SchemaCatalog::changed, this, &ProposalReviewModel::retranslate);
    retranslate();
}

// QML calls this once the initial properties are set, so m_scopes can be read here and not in the
// constructor. Services already attached with a messenger are kept.
void ProposalReviewModel::componentComplete()
{
    if (m_services.snacks)
        return;
    ScopeRegistry* registry = registryOf(m_scopes, "proposal-review");
    if (!registry)
        return;
    ScopeRegistry& scope = *registry;
    ScribeProviders& scribe = scope.get<AssistantScope>().scribe();
    // The lambda holds a reference to the scope's providers, so that scope has to live as long as
    // this model can save.
    attach(Services{[&scribe] { return scribe.committer(); }, &scope.get<SnackMessenger>(), &scope.get<L10n>(),
                    &scope.get<SchemaCatalog>()});
}

const SchemaI18n& ProposalReviewModel::overlay() const
{
    return m_services.catalog ? m_services.catalog->value() : emptyOverlay();
}

const AppLocalizations& ProposalReviewModel::messages() const { return messagesOf(m_services.l10n); }

void ProposalReviewModel::setProposal(DocumentProposal proposal)
{
    beginResetModel();
    m_proposal = std::move(proposal);
    m_rows.clear();
    // Each row gets its own copy of the proposal and of its value, so editing a box leaves the
    // proposed value intact.
    for (const FieldProposal& p : std::as_const(m_proposal.proposals))
        m_rows.append(Row{p, p.review == ProposalReview::suggested, p.value});
    endResetModel();
    Q_EMIT proposalChanged();
    Q_EMIT textsChanged();
    // canSave depends on there being rows but notifies through savingChanged, so new rows must
    // emit it although m_saving is unchanged.
    Q_EMIT savingChanged();
}

void ProposalReviewModel::setProposalVariant(const QVariant& proposal)
{
    if (proposal.canConvert<DocumentProposal>())
        setProposal(proposal.value<DocumentProposal>());
}

void ProposalReviewModel::setLocale(const QString& locale)
{
    if (locale == m_locale)
        return;
    m_locale = locale;
    retranslate();
}

void ProposalReviewModel::retranslate()
{
    // Names only the roles that depend on language; ticks and box texts are left out, so edits
    // aren't disturbed. With no rows the last index would be -1, hence the check.
    if (!m_rows.isEmpty())
        Q_EMIT dataChanged(index(0), index(int(m_rows.size()) - 1), {NameRole, AlternatesLineRole, AlternatesRole, OriginRole});
    Q_EMIT textsChanged();
}

QString ProposalReviewModel::heading() const
{
    const QString name = overlay().tr(entryConfigKey(m_proposal.schemaSlug, QStringLiteral("title")), m_proposal.schemaTitle);
    return messages().format(QStringLiteral("proposalReviewHeading"), {{QStringLiteral("name"), name}});
}

// The proposal carries these fields by label, not by key, so the schema is searched for the first
// field with that label to get a translatable key. A label without a match is shown as it is.
QStringList ProposalReviewModel::safeModeNames() const
{
    const EntrySchemaPtr schema = schemaBySlug(m_proposal.schemaSlug);
    QStringList names;
    for (const QString& label : m_proposal.safeModeFieldLabels) {
        QString name = label;
        if (schema)
            for (const FieldDef& field : schema->fields)
                if (field.label == label) {
                    name = proposalFieldName(overlay(), m_proposal.schemaSlug, field.key);
                    break;
                }
        names.append(name);
    }
    return names;
}

// The tick alone decides: a row that needs review goes in once ticked, and so does a ticked row
// whose box is empty.
EntryData ProposalReviewModel::tickedValues() const
{
    EntryData values;
    for (const Row& row : m_rows)
        if (row.ticked)
            values.insert(row.proposal.fieldKey, row.text);
    return values;
}

int ProposalReviewModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(m_rows.size()); }

QVariant ProposalReviewModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const Row& row = m_rows.at(index.row());
    const FieldProposal& p = row.proposal;
    switch (role) {
    case FieldKeyRole:
        return p.fieldKey;
    case NameRole:
        return proposalFieldName(overlay(), m_proposal.schemaSlug, p.fieldKey);
    case SensitiveRole:
        return p.sensitive;
    case NeedsReviewRole:
        return p.review == ProposalReview::needsReview;
    case TickedRole:
        return row.ticked;
    case TextRole:
        return row.text;
    // Shows the value first proposed, not the box text, so it stays the same after an alternate is
    // chosen.
    case AlternatesLineRole:
        return p.alternates.isEmpty()
                   ? QString()
                   : messages().format(QStringLiteral("proposalReviewAlternates"), {{QStringLiteral("value"), p.value}});
    // The value is the raw reading that chooseAlternate puts in the box; the label is the same
    // reading as a long date in m_locale.
    case AlternatesRole: {
        QVariantList chips;
        for (const QString& alternate : p.alternates)
            chips.append(QVariantMap{{QStringLiteral("value"), alternate},
                                     {QStringLiteral("label"), longInviteDate(alternate, m_locale)}});
        return chips;
    }
    case OriginRole:
        return messages().format(QStringLiteral("proposalReviewOrigin"), {{QStringLiteral("title"), p.documentTitle}});
    default:
        return {};
    }
}

QHash<int, QByteArray> ProposalReviewModel::roleNames() const
{
    return {{FieldKeyRole, "fieldKey"},     {NameRole, "name"},       {SensitiveRole, "sensitive"},
            {NeedsReviewRole, "needsReview"}, {TickedRole, "ticked"},   {TextRole, "text"},
            {AlternatesLineRole, "alternatesLine"}, {AlternatesRole, "alternates"}, {OriginRole, "origin"}};
}

void ProposalReviewModel::rowChanged(int row, const QList<int>& roles) { Q_EMIT dataChanged(index(row), index(row), roles); }

// An unchanged tick emits nothing, so a control that writes back the value it was just given
// starts no loop.
void ProposalReviewModel::setTicked(int row, bool ticked)
{
    if (row < 0 || row >= m_rows.size() || m_rows[row].ticked == ticked)
        return;
    m_rows[row].ticked = ticked;
    rowChanged(row, {TickedRole});
}

// Editing leaves the tick alone, unlike chooseAlternate, which also ticks the row.
void ProposalReviewModel::setText(int row, const QString& text)
{
    if (row < 0 || row >= m_rows.size() || m_rows[row].text == text)
        return;
    m_rows[row].text = text;
    rowChanged(row, {TextRole});
}

void ProposalReviewModel::chooseAlternate(int row, int alternate)
{
    if (row < 0 || row >= m_rows.size() || alternate < 0 || alternate >= m_rows[row].proposal.alternates.size())
        return;
    m_rows[row].text = m_rows[row].proposal.alternates.at(alternate);
    m_rows[row].ticked = true;
    rowChanged(row, {TextRole, TickedRole});
}

void ProposalReviewModel::notice(const QString& key)
{
    if (m_services.snacks)
        m_services.snacks->show(messages().text(key));
}

// The values are gathered at the press, so edits made while the save runs aren't part of it.
// m_saving is set before the task starts, which is what stops a second press, and commit clears
// it.
void ProposalReviewModel::save()
{
    if (m_saving)
        return;
    EntryData values = tickedValues();
    if (values.isEmpty()) {
        notice(QStringLiteral("proposalReviewNothingSelected"));
        return;
    }
    if (!m_services.committer)
        return;
    m_saving = true;
    Q_EMIT savingChanged();
    // Every failure is handled inside; nothing of the values reaches a log.
    runInBackground(commit(std::move(values)), this, {QStringLiteral("assistant"), {}});
}

// The sheet may close during the wait and destroy this model, so after co_await no member may be
// touched until self has been checked. The values are a parameter by value, which the coroutine
// keeps in its own frame.
QCoro::Task<void> ProposalReviewModel::commit(EntryData values)
{
    const QPointer<ProposalReviewModel> self(this);
    // Taken before the wait: the notice still shows once the sheet is gone.
    SnackMessenger* snacks = m_services.snacks;
    const L10n* l10n = m_services.l10n;
    // Held by a local, so the committer lives until the task ends even if the model goes first.
    const std::shared_ptr<const ScribeCommitter> committer = m_services.committer();
    std::optional<ScribeCommitOutcome> outcome;
    try {
        QCoro::Task<ScribeCommitOutcome> committing = committer->commitNewReported(m_proposal, std::move(values));
        outcome = co_await std::move(committing);
    } catch (...) {
        // Any failure is no outcome; its text may quote what was sent.
    }
    if (!self) {
        // Closed while saving: a save that failed still says so.
        if (!outcome && snacks)
            snacks->show(messagesOf(l10n).text(QStringLiteral("proposalReviewFailed")));
        co_return;
    }
    // Cleared before the outcome is looked at, so a failed save can be tried again.
    m_saving = false;
    Q_EMIT savingChanged();
    if (!outcome) {
        notice(QStringLiteral("proposalReviewFailed"));
        co_return;
    }
    // Built before finished(), because closing the sheet may destroy this model; after the signal
    // only the locals text and snacks are used.
    const QString text = proposalCommitNotice(messages(), overlay(), m_proposal.schemaSlug, *outcome);
    Q_EMIT finished();
    if (snacks)
        snacks->show(text);
}

} // namespace tav
