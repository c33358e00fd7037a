#pragma once

#include "features/assistant/scribe_service.h"
#include "vaultdata/models.h"

#include <QCoroTask>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace tav {

class VaultRepository;

// What a commit did: the new entry's id (none when nothing was written) and
// the keys it refused to write, in the order the values were given.
struct ScribeCommitOutcome {
    std::optional<QString> entryId;
    QStringList rejected;

    bool operator==(const ScribeCommitOutcome&) const = default;
};

// Writes the values the owner confirmed as one new entry of the proposal's
// schema, through the repository it was made with. Holds no mutable state.
class ScribeCommitter {
public:
    explicit ScribeCommitter(std::shared_ptr<VaultRepository> repository);

    const std::shared_ptr<VaultRepository>& repository() const { return m_repository; }

    // values: field key to the text the owner confirmed, in the sheet's order.
    // A closed or unknown schema or a closed section refuses every key and
    // writes nothing. Otherwise a key the schema lacks or the assistant may not
    // write is refused; a text is trimmed; a checkbox "false" is stored as
    // ""; a blank text is neither stored nor refused. With something to
    // store, the entry is created, titled by the schema's title field when
    // that holds a value, else by the document's title. A failure of the
    // repository is passed on as it was.
    QCoro::Task<ScribeCommitOutcome> commitNewReported(DocumentProposal proposal, EntryData values) const;

private:
    std::shared_ptr<VaultRepository> m_repository;
};

} // namespace tav
