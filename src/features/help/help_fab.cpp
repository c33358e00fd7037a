/*
 * Works out where the help button and its panel stand, when the dimming layer shows, and what
 * choosing a panel item does. HelpFabModel holds just the window width and the open flag as
 * inputs; geometry and scrim follow from them through the free functions. Each setter updates its
 * state before it signals, so a handler reads the new values.
 */
#include "features/help/help_fab.h"

#include "navigation/routes.h"

#include <algorithm>

namespace tav {

namespace {
constexpr qreal kWideEnd = 24;
constexpr qreal kWideBottom = 24;
constexpr qreal kNarrowEnd = 16;
// Clear of the bottom bar's reach on narrow windows.
constexpr qreal kNarrowBottom = 80;
constexpr qreal kPanelAboveButton = 56;
constexpr qreal kPanelMaxWidth = 360;
constexpr qreal kPanelWindowInset = 32;

// The title and subtitle are message keys, not display text, and are read as Latin-1.
HelpItem item(const char* icon, const char* title, const char* subtitle, QString route, bool highlighted = false,
              bool disabled = false)
{
    return {QString::fromLatin1(icon), QString::fromLatin1(title), QString::fromLatin1(subtitle), std::move(route),
            highlighted, disabled};
}
} // namespace

HelpFabGeometry helpFabGeometry(qreal windowWidth)
{
    HelpFabGeometry g;
    // A width of exactly 768 is wide, and helpScrimShown draws the line at the same place.
    g.wide = windowWidth >= kHelpWideMinWidth;
    g.endOffset = g.wide ? kWideEnd : kNarrowEnd;
    g.buttonBottom = g.wide ? kWideBottom : kNarrowBottom;
    // That makes 24 + 56 = 80 on a wide window and 80 + 56 = 136 on a narrow one.
    g.panelBottom = g.buttonBottom + kPanelAboveButton;
    // A width of 375 gives 343 and one of 1000 gives 360. The lower bound keeps a width below 32,
    // such as the initial 0, from giving a negative panel.
    g.panelWidth = std::clamp<qreal>(windowWidth - kPanelWindowInset, 0, kPanelMaxWidth);
    return g;
}

bool helpScrimShown(bool open, qreal windowWidth) { return open && windowWidth < kHelpWideMinWidth; }

const QList<HelpItem>& helpItems()
{
    // Built once, on the first call. The model's rows and choose both use this list, so a row's
    // index means the same item in both.
    static const QList<HelpItem> items{
        item("help_outline", "helpFabHelpCenter", "helpFabHelpCenterHint", Routes::help()),
        item("menu_book", "helpFabGlossary", "helpFabGlossaryHint", Routes::glossary()),
        item("phone", "helpFabConcierge", "helpFabConciergeHint", Routes::concierge(), true),
        item("mail_outline", "helpFabContactSupport", "helpFabContactSupportHint", Routes::contactSupport()),
        item("chat_bubble_outline", "helpFabLiveChat", "helpFabLiveChatHint", {}, false, true),
    };
    return items;
}

HelpFabModel::HelpFabModel(QObject* parent) : QObject(parent), m_items(GadgetListModel::of<HelpItem>(this))
{
    m_items->setRows(helpItems());
}

void HelpFabModel::setWindowWidth(qreal width)
{
    if (width == m_windowWidth)
        return;
    // Read before the width changes, so that scrimChanged is sent only when the answer flips:
    // while open, going from 800 to 700 sends it, going from 700 to 600 does not.
    const bool scrim = scrimShown();
    m_windowWidth = width;
    m_geometry = helpFabGeometry(width);
    Q_EMIT geometryChanged();
    if (scrimShown() != scrim)
        Q_EMIT scrimChanged();
}

void HelpFabModel::setOpen(bool open)
{
    if (open == m_open)
        return;
    const bool scrim = scrimShown();
    m_open = open;
    Q_EMIT openChanged();
    if (scrimShown() != scrim)
        Q_EMIT scrimChanged();
}

void HelpFabModel::toggle() { setOpen(!m_open); }

void HelpFabModel::close() { setOpen(false); }

QString HelpFabModel::choose(int index)
{
    const QList<HelpItem>& items = helpItems();
    // The range is tested first because at() must not be called with an index outside the list.
    if (index < 0 || index >= items.size() || items.at(index).disabled || items.at(index).route.isEmpty())
        return {};
    close();
    return items.at(index).route;
}

} // namespace tav
