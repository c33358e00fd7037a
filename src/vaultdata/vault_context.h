#pragma once

#include "vaultdata/entry_schemas.h"
#include "vaultdata/health_score.h"

#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

namespace tav {

class AppLocalizations;

// Which vault the workspace shows, in this order.
enum class VaultContext {
    personal,
    pelloryPro,
};

// "VaultContext.personal" or "VaultContext.pelloryPro".
QString vaultContextText(VaultContext context);
// "personal" or "pelloryPro", as QML names a context, and back (anything
// else reads as personal).
QString vaultContextName(VaultContext context);
VaultContext vaultContextFromName(const QString& name);
// The scope word of the search panel: "personal" or "business".
QString vaultContextScopeWord(VaultContext context);

// The vault the workspace shows. It lives in memory only: every run starts
// with the personal vault.
class VaultContextController : public QObject {
    Q_OBJECT
public:
    explicit VaultContextController(QObject* parent = nullptr) : QObject(parent) {}

    VaultContext value() const { return m_value; }
    void set(VaultContext context);

Q_SIGNALS:
    void changed();

private:
    VaultContext m_value = VaultContext::personal;
};

// The eight sections of the business vault, in dashboard order. The slug is
// the slug of the business wizard that fills the section; every item count is 0.
const QList<VaultSection>& pelloryVaultSections();
// The business section with that id, or null.
const VaultSection* pellorySectionById(const QString& id);

// The localised label and one-line description of a business section; none
// for any other id.
std::optional<QString> pellorySectionFullLabel(const AppLocalizations& messages, const QString& sectionId);
std::optional<QString> pellorySectionDescriptor(const AppLocalizations& messages, const QString& sectionId);

// What the section filled by a business wizard is called, wherever the
// wizard's slug names it (the Pellory hub's tiles, the vault overview's
// business categories): the label and description of the business section
// with that slug; `key` itself and an empty description when none has it.
struct PelloryWizardSectionTexts {
    QString label;
    QString description;
    bool operator==(const PelloryWizardSectionTexts&) const = default;
};
PelloryWizardSectionTexts pelloryWizardSectionTexts(const AppLocalizations& messages, const QString& wizardSlug,
                                                    const QString& key);

// The first step of the section's business wizard: Routes::businessWizardStep(slug, 1).
QString pelloryWizardRoute(const VaultSection& section);

// The business vault's completeness: a section is filled when its wizard's
// draft holds at least one item. `filledBySlug` answers for each wizard slug.
HealthScore computePelloryHealthScore(const std::function<bool(const QString& wizardSlug)>& filledBySlug);

// The example items of a business section, the same in every language; empty
// for any other id.
QStringList pelloryPreviewItems(const QString& sectionId);

} // namespace tav
