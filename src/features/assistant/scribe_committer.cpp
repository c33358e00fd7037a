/*
 * Turns the confirmed values into one vault entry. The schema and its section are checked first,
 * then each key, and the repository is called only if something is left to store. Refused keys go
 * back in the outcome whether or not an entry was made.
 */
#include "features/assistant/scribe_committer.h"

#include "features/assistant/field_policy.h"
#include "vaultdata/entry_schemas.h"
#include "vaultdata/vault_repository.h"

namespace tav {

ScribeCommitter::ScribeCommitter(std::shared_ptr<VaultRepository> repository) : m_repository(std::move(repository)) {}

QCoro::Task<ScribeCommitOutcome> ScribeCommitter::commitNewReported(DocumentProposal proposal, EntryData values) const
{
    // Kept by the call: the provider may make another committer meanwhile.
    const std::shared_ptr<VaultRepository> repository = m_repository;
    const EntrySchemaPtr schema = schemaBySlug(proposal.schemaSlug);
    if (!schema || isHumanOnlySchema(schema->slug) || isHumanOnlySection(schema->sectionId))
        co_return ScribeCommitOutcome{std::nullopt, values.keys()};

    EntryData data;
    QStringList rejected;
    for (const QString& key : values.keys()) {
        const FieldDef* field = schema->field(key);
        if (!field || !isWritableField(schema->slug, *field)) {
            rejected.append(key);
            continue;
        }
        const QString text = values.value(key).trimmed();
        // Tested before the blank check, so an unticked box still counts as data: "false" is kept
        // as "", while a text of two spaces is dropped without being reported as rejected.
        if (field->type == FieldType::checkbox && text == u"false")
            data.insert(key, QString());
        else if (!text.isEmpty())
            data.insert(key, text);
    }
    if (data.isEmpty())
        co_return ScribeCommitOutcome{std::nullopt, rejected};

    // Empty when the title field was refused or left blank, which lets the document's title step
    // in.
    const QString titled = data.value(schema->titleFieldKey);
    NewVaultEntry entry{schema->slug, schema->sectionId, titled.isEmpty() ? proposal.title : titled, data, {}};
    QCoro::Task<VaultEntry> creating = repository->create(std::move(entry));
    const VaultEntry made = co_await std::move(creating);
    co_return ScribeCommitOutcome{made.id, rejected};
}

} // namespace tav
