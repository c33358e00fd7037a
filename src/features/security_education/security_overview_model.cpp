/*
 * Turns the list of completed chapter slugs into rows for the overview page. The constructor fills
 * one node model and one card model per act, so the page has rows before any progress is attached.
 * Attaching a progress, directly or from the page's scopes, connects its change signal to a
 * refresh that rebuilds the nodes; the cards stay as first built.
 */
#include "features/security_education/security_overview_model.h"

#include "core/scope_registry.h"
#include "features/security_education/data/security_progress.h"
#include "features/security_education/security_education_scope.h"

#include <array>

namespace tav {

namespace {

constexpr std::array<SecAct, 3> kActs = {SecAct::one, SecAct::two, SecAct::three};

} // namespace

SecurityOverviewModel::SecurityOverviewModel(QObject* parent) : QObject(parent)
{
    for (SecAct act : kActs) {
        m_nodes.append(GadgetListModel::of<SecJourneyNode>(this));
        m_nodes.constLast()->setRows(nodesOf(act, {}));
        m_cards.append(GadgetListModel::of<SecChapterCard>(this));
        m_cards.constLast()->setRows(cardsOf(act));
    }
}

// Adding half of 12 before the integer division rounds to nearest: 5 chapters give (500 + 6) / 12
// = 42.
int SecurityOverviewModel::percentOf(int completedCount)
{
    // Never halfway between two whole numbers: count × 100 is never 6 more
    // than a multiple of 12.
    return (completedCount * 100 + kTotal / 2) / kTotal;
}

QList<SecJourneyNode> SecurityOverviewModel::nodesOf(SecAct act, const QStringList& completed)
{
    QList<SecJourneyNode> nodes;
    for (const SecSection& section : secSectionsForAct(act)) {
        SecJourneyNode node;
        node.slug = section.slug;
        node.number = section.number;
        node.numberText = secPad2(section.number);
        node.completed = completed.contains(section.slug);
        node.first = nodes.isEmpty();
        // The test on first comes before constLast(), which must not be called on an empty list.
        node.goldBefore = !node.first && node.completed && nodes.constLast().completed;
        node.accessibleName = QStringLiteral("Chapter ") + node.numberText;
        nodes.append(node);
    }
    return nodes;
}

QList<SecChapterCard> SecurityOverviewModel::cardsOf(SecAct act)
{
    QList<SecChapterCard> cards;
    for (const SecSection& section : secSectionsForAct(act))
        cards.append({section.slug, section.number, secPad2(section.number), secSectionOpensAct(section)});
    return cards;
}

int SecurityOverviewModel::columnsFor(qreal windowWidth)
{
    if (windowWidth >= 900)
        return 3;
    return windowWidth >= 600 ? 2 : 1;
}

qreal SecurityOverviewModel::cardWidthFor(qreal available, int columns)
{
    if (columns < 1)
        columns = 1;
    // Three columns in 1000 leave (1000 - 24) / 3, about 325.3; a space narrower than the gaps
    // gives 0.
    return qMax<qreal>(0, (available - (columns - 1) * kCardGap) / columns);
}

GadgetListModel* SecurityOverviewModel::nodes(int act) const { return m_nodes.value(act, nullptr); }

GadgetListModel* SecurityOverviewModel::cards(int act) const { return m_cards.value(act, nullptr); }

void SecurityOverviewModel::attach(SecurityProgress& progress)
{
    // Without this, a second attach would leave the former progress still triggering refreshes.
    if (m_progress)
        disconnect(m_progress, nullptr, this, nullptr);
    m_progress = &progress;
    connect(&progress, &SecurityProgress::completedChanged, this, &SecurityOverviewModel::refresh);
    refresh();
}

void SecurityOverviewModel::componentComplete()
{
    // A progress attached before QML completes the object is kept.
    if (m_progress)
        return;
    if (ScopeRegistry* registry = registryOf(m_scopes, "SecurityOverviewModel"))
        attach(registry->get<SecurityEducationScope>().progress());
}

void SecurityOverviewModel::refresh()
{
    // The rows are replaced before the signal, so handlers read nodes and counter in step.
    m_completed = m_progress ? m_progress->completed() : QStringList();
    for (int i = 0; i < int(kActs.size()); ++i)
        m_nodes.at(i)->setRows(nodesOf(kActs.at(i), m_completed));
    Q_EMIT changed();
}

} // namespace tav
