/*
 * Works out the insights page's margin, column count and card width from plain widths, and serves
 * them to QML along with the card keys and the text direction.
 */
#include "features/insights/insights_layout.h"

#include "l10n/locales.h"

#include <algorithm>

namespace tav {

namespace {
constexpr qreal kMaxContent = 896;
constexpr qreal kGap = 12;
constexpr qreal kTwoColumnsFrom = 700;
} // namespace

// At 1000 wide each side gets 52, leaving 896; at 896 or less there is no margin.
qreal insightsSideMargin(qreal width) { return width > kMaxContent ? (width - kMaxContent) / 2 : 0; }

int insightsColumns(qreal bodyWidth) { return bodyWidth >= kTwoColumnsFrom ? 2 : 1; }

qreal insightsCardWidth(qreal bodyWidth)
{
    const int columns = insightsColumns(bodyWidth);
    // A body of 712 fits two cards of 350 with one gap of 12; one of 699 holds a single card of
    // 699. The clamp keeps the result from going negative.
    return std::max<qreal>(0, (bodyWidth - kGap * (columns - 1)) / columns);
}

QStringList InsightsLayout::metricKeys() const
{
    return {QStringLiteral("insightsIdentity"), QStringLiteral("insightsFamily"),
            QStringLiteral("insightsAssets"), QStringLiteral("insightsHome"),
            QStringLiteral("insightsLegalFinancial"), QStringLiteral("insightsMemories"),
            QStringLiteral("insightsDelivery"), QStringLiteral("insightsDestroy")};
}

bool InsightsLayout::isRtl(const QString& locale) const
{
    const SupportedLocale* entry = findLocale(locale);
    // An unknown code counts as left to right.
    return entry && entry->rtl;
}

} // namespace tav
