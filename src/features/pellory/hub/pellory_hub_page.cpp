/*
 * Turns the section table into translated tiles and the window's width into a grid, and serves
 * both to the page. A new locale rebuilds the tile rows and a new width recomputes the grid, so
 * neither setter touches the other's state.
 */
#include "features/pellory/hub/pellory_hub_page.h"

#include "features/pellory/access/access_vocabulary.h"
#include "features/pellory/pellory_sections.h"
#include "navigation/routes.h"
#include "vaultdata/vault_context.h"

namespace tav {

PelloryHubGrid pelloryHubGrid(qreal windowWidth)
{
    if (windowWidth >= 720)
        return {2, 2.6};
    return {1, 3.4};
}

QList<PelloryHubTile> pelloryHubTiles(const AppLocalizations& messages)
{
    QList<PelloryHubTile> tiles;
    for (const PellorySection& section : pellorySections()) {
        if (!section.enabled)
            continue;
        const PelloryWizardSectionTexts texts = pelloryWizardSectionTexts(messages, section.wizardSlug, section.key);
        tiles.append({section.wizardSlug, texts.label, texts.description, resolveWizardIcon(section.iconName),
                      Routes::businessWizardStep(section.wizardSlug, 1)});
    }
    return tiles;
}

PelloryHubPage::PelloryHubPage(QObject* parent)
    : QObject(parent), m_tiles(GadgetListModel::of<PelloryHubTile>(this))
{
    // The member initialisers have already given m_locale its default here, so the tiles exist
    // before a locale is set.
    m_tiles->setRows(pelloryHubTiles(accessMessagesFor(m_locale)));
}

void PelloryHubPage::setLocale(const QString& locale)
{
    if (locale == m_locale)
        return;
    m_locale = locale;
    m_tiles->setRows(pelloryHubTiles(accessMessagesFor(m_locale)));
    Q_EMIT localeChanged();
}

void PelloryHubPage::setWindowWidth(qreal width)
{
    if (width == m_windowWidth)
        return;
    m_windowWidth = width;
    const PelloryHubGrid grid = pelloryHubGrid(width);
    // A resize that stays on one side of 720, such as 800 to 900, gives an equal grid and ends
    // here without a signal.
    if (grid == m_grid)
        return;
    m_grid = grid;
    Q_EMIT gridChanged();
}

} // namespace tav
