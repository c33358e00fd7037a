#pragma once

#include "vaultdata/models.h"

#include <QString>

#include <cstdint>
#include <optional>

namespace tav {

// A new entry's draft as the form keeps it, before it is sealed: compact JSON
// {"values": {"<field key>": "<text>", ...}, "ts": <milliseconds since the
// epoch>}. Drafts carry no "version" yet; one whose "version" is larger than 1
// comes from a later version.

// The values of a draft text: each member of "values" that is a non-empty
// text, in the document's order (of two members with one key, the later
// value). None when the text is not a draft this version reads: not a JSON
// object with an object of "values", or with a "version" that is not a
// number of at most 1.
std::optional<EntryData> readEntryDraft(const QString& text);

// The draft text of the values, saved at `savedAtMs`.
QString entryDraftText(const EntryData& values, std::int64_t savedAtMs);

} // namespace tav
