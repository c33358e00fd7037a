#pragma once

#include "features/pellory/wizard_config.h"
#include "l10n/schema_i18n.h"

namespace tav {

// A copy of a business wizard with its texts translated where a translation
// exists and English elsewhere; option values and keys stay. With the empty
// overlay the very same object comes back.
WizardConfigPtr localizeWizard(const WizardConfigPtr& config, const SchemaI18n& i18n);

} // namespace tav
