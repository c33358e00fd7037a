#pragma once

#include "core/live_query.h"
#include "features/legacy_preview/legacy_preview.h"

#include <QObject>

namespace tav {

class ScopeRegistry;
class VaultScope;

// The estate, loaded once when first asked for and again after every change
// of the repository, one load at a time; started over on a new repository and
// kept for the run. A failed load shows its failure and the next change (or
// requery()) loads again.
class LegacyPreviewScope : public QObject {
    Q_OBJECT
public:
    explicit LegacyPreviewScope(ScopeRegistry& scope);

    LiveQuery<LegacyPreviewEstate>& estate() { return *m_estate; }

private:
    void follow();

    VaultScope& m_vault;
    LiveQuery<LegacyPreviewEstate>* m_estate;
};

} // namespace tav
