#pragma once

#include <QList>
#include <QString>

namespace tav {

// One section of the business vault: its key, the slug of the wizard that
// fills it, the name of its icon (see resolveWizardIcon) and whether it is
// offered.
struct PellorySection {
    QString key;
    QString wizardSlug;
    QString iconName;
    bool enabled = true;

    bool operator==(const PellorySection&) const = default;
};

// The eight business sections, in the order the hub, the workspace's business
// categories and the business export list them. The "continuity" wizard has no
// section of its own.
const QList<PellorySection>& pellorySections();

// The section whose wizard has this slug, or nullptr.
const PellorySection* pellorySectionBySlug(const QString& wizardSlug);

// The ligature of the outlined icon set that stands for a wizard icon name.
// The catalogue spells names two ways (snake_case and CamelCase), each listed
// as written; names are compared exactly, and an unknown name gives the
// lightning bolt.
QString resolveWizardIcon(const QString& iconName);

} // namespace tav
