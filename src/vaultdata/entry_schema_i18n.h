#pragma once

#include "l10n/schema_i18n.h"
#include "vaultdata/entry_schema.h"

namespace tav {

// A copy of the schema with its texts translated where a translation exists and
// English elsewhere; option values, keys, kinds and rules stay. With the empty
// overlay the very same schema object comes back.
EntrySchemaPtr localizeEntrySchema(const EntrySchemaPtr& schema, const SchemaI18n& i18n);

} // namespace tav
