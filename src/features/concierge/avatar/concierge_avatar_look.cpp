/*
 * Builds the two things QML needs to draw a concierge avatar, namely the gradient behind the
 * initials and the image-provider address of the portrait.
 */
#include "features/concierge/avatar/concierge_avatar_look.h"

#include "design/portrait_images.h"

#include <QUrl>

#include <algorithm>
#include <cmath>

namespace tav {

TavGradient conciergeInitialsGradient(const TavPalette& p)
{
    return {QPointF(0, 0),
            QPointF(1, 1),
            {withAlpha(p.goldPale, 0.3), withAlpha(p.goldSecondary, 0.2), withAlpha(p.goldDeep, 0.2)},
            {0.0, 0.5, 1.0}};
}

QString conciergePortraitSource(const QString& address, qreal side)
{
    if (address.isEmpty() || side <= 0)
        return {};
    // The radius travels as thousandths of the side: 16 on a side of 64 gives 250. The clamp stops
    // at 500, half the side, so a side of 24 (667) becomes a circle.
    const int corner = std::clamp(int(std::lround(kConciergeAvatarRadius * 1000 / side)), 0, 500);
    // Encoding turns any slash in the address into %2F, which keeps it one path segment. The three
    // values go into one arg() call because chained calls would take such a %2 for a placeholder.
    return QStringLiteral("image://%1/%2/%3")
        .arg(QLatin1String(kPortraitImageProvider), QString::number(corner),
             QString::fromLatin1(QUrl::toPercentEncoding(address)));
}

} // namespace tav
