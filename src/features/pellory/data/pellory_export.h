#pragma once

#include "vaultdata/export/vault_export_service.h"

#include <QCoroTask>

#include <functional>
#include <optional>

namespace tav {

class ScopeRegistry;
struct DemoSurfaceState;

// The business part of an export, keys in this order: "format"
// ("testavia-pellory-pro-export"), "businessVaults" (every business vault in
// its store encoding, in store order, archived ones included),
// "businessRecipients" (the recipients of scope "business" in their store
// encoding), "deliveryRules" (the business delivery record) and "sections":
// per business section, in table order, its wizard draft document in the
// clear (draftText of the wizard slug), parsed as plain JSON; a section whose
// draft is absent, empty or not JSON is left out. Only reads.
using WizardDraftText = std::function<std::optional<QString>(const QString& wizardSlug)>;
BusinessPart buildPelloryVaultExport(const WizardDraftText& draftText, const DemoSurfaceState& state);
// The business part of the running application: the draft documents as the
// wizard controllers opened them from the preference store (the copies kept
// aside are not read), and the customer-surface store's current state; what
// an export is handed. Every business section's wizard controller is made
// where it was not yet, and each is waited for until it has opened its stored
// draft (a sealer may answer on a later turn), so drafts of wizards not
// opened in this run are exported too.
QCoro::Task<BusinessPart> buildPelloryVaultExport(ScopeRegistry& scope);

} // namespace tav
