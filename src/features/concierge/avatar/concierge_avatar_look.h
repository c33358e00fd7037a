#pragma once

#include "design/tav_palette.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace tav {

// The fill of a concierge's initials square: goldPale at 30 %, goldSecondary
// at 20 % and goldDeep at 20 %, from the top-left to the bottom-right corner.
TavGradient conciergeInitialsGradient(const TavPalette& palette);

// The corner radius of every concierge avatar, and the provider address of a
// picture for a square of that side; empty for no address.
inline constexpr qreal kConciergeAvatarRadius = 16;
QString conciergePortraitSource(const QString& address, qreal side);

class ConciergeAvatarLook : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    explicit ConciergeAvatarLook(QObject* parent = nullptr) : QObject(parent) {}
    Q_INVOKABLE tav::TavGradient initialsGradient(const tav::TavPalette& palette) const
    {
        return conciergeInitialsGradient(palette);
    }
    Q_INVOKABLE QString portraitSource(const QString& address, qreal side) const
    {
        return conciergePortraitSource(address, side);
    }
};

} // namespace tav
