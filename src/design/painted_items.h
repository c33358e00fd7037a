#pragma once

#include "design/tav_palette.h"

#include <QBrush>
#include <QImage>
#include <QPointer>
#include <QQuickPaintedItem>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <vector>

namespace tav {

class ShadowPatchCache;

// One layer of a box shadow: colour, offset, blur radius and spread, in
// logical pixels. The blur radius follows the usual convention: the Gaussian's
// sigma is blur * 0.57735 + 0.5.
struct BoxShadow {
    QColor color;
    QPointF offset;
    qreal blur = 0;
    qreal spread = 0;

    static BoxShadow fromVariant(const QVariant& v); // {color, x, y, blur, spread}
    static BoxShadow lerp(const BoxShadow& a, const BoxShadow& b, qreal t);
};

// Blurs an 8-bit alpha mask in place with three box passes, close to a
// Gaussian of the given sigma.
void blurAlphaMask(QImage& mask, qreal sigma);
// The blurred alpha mask of a white rounded rectangle of the given size,
// with `margin` clear pixels on every side for the blur to spread into.
QImage blurredRoundedRect(QSize size, qreal radius, qreal sigma, int margin);
// The same mask cut down to its corners: where the size is larger than the
// corners need, the mask's middle row and column stand for every row and
// column between them (blurredRoundedRect repeats them to the full size).
QImage blurredRoundedRectCorners(QSize size, qreal radius, qreal sigma, int margin);

// What a shadow layer's corner patch depends on: the part of the shape's size
// its corners hold, the corners' radius, the blur and the colour.
struct ShadowPatchKey {
    QSize held;
    qreal radius = 0;
    qreal sigma = 0;
    QRgb color = 0;

    bool matches(const ShadowPatchKey& o) const
    {
        return held == o.held && color == o.color && qFuzzyCompare(radius + 1, o.radius + 1) &&
               qFuzzyCompare(sigma + 1, o.sigma + 1);
    }
};

// Layered box shadows of a rounded rectangle, drawn by us because Qt 6.4 has no
// shadow effect that the software renderer draws. The item extends `extent`
// logical pixels beyond the shape on every side; place it with
// `anchors.margins: -extent`. `progress` blends the resting layers into the
// lifted ones (layer by layer; a missing layer counts as transparent).
// Each layer is blurred only as far as its corners need and handed to the
// renderer as stretched pieces, so neither a blur nor an image of the whole
// item is made, and parts out of view cost nothing; a knocked-out shadow is
// painted whole.
class TavShadow : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(qreal radius READ radius WRITE setRadius NOTIFY changed)
    // Each layer {color, x, y, blur, spread}, written in QML as object
    // literals: Qt 6.4 builds no gadget from one, so the layers stay maps.
    Q_PROPERTY(QVariantList restShadows READ restShadows WRITE setRestShadows NOTIFY changed)
    Q_PROPERTY(QVariantList liftedShadows READ liftedShadows WRITE setLiftedShadows NOTIFY changed)
    Q_PROPERTY(qreal progress READ progress WRITE setProgress NOTIFY changed)
    Q_PROPERTY(qreal extent READ extent NOTIFY changed)
    // Draws nothing inside the shape itself, so a translucent shape on top
    // does not show its own shadow through (a ring rather than a plate).
    // Read when the item is first drawn.
    Q_PROPERTY(bool knockout MEMBER m_knockout NOTIFY changed)
public:
    explicit TavShadow(QQuickItem* parent = nullptr);

    qreal radius() const { return m_radius; }
    void setRadius(qreal r);
    QVariantList restShadows() const { return m_restRaw; }
    void setRestShadows(const QVariantList& list);
    QVariantList liftedShadows() const { return m_liftedRaw; }
    void setLiftedShadows(const QVariantList& list);
    qreal progress() const { return m_progress; }
    void setProgress(qreal p);
    qreal extent() const { return m_extent; }

    // The layers at the current progress.
    std::vector<BoxShadow> currentLayers() const;
    void paint(QPainter* painter) override;

protected:
    QSGNode* updatePaintNode(QSGNode* oldNode, UpdatePaintNodeData* data) override;
    void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;
    void itemChange(ItemChange change, const ItemChangeData& value) override;

Q_SIGNALS:
    void changed();

private:

    // A layer's corners in its colour (see blurredRoundedRectCorners),
    // drawn stretched to the shape's size.
    struct CachedPatch {
        ShadowPatchKey key;
        QImage patch;
    };
    const QImage& patchFor(const BoxShadow& layer, QSizeF shape, qreal radius, std::size_t slot);
    // Has workers make the patches of the layers as they stand, until the
    // item is first drawn.
    void prefetchPatches();

    qreal m_radius = 0;
    qreal m_progress = 0;
    qreal m_extent = 0;
    bool m_knockout = false;
    bool m_drawn = false;
    QVariantList m_restRaw, m_liftedRaw;
    std::vector<BoxShadow> m_rest, m_lifted;
    std::vector<CachedPatch> m_cache;
    QPointer<ShadowPatchCache> m_shared; // the window's
};

// A rounded rectangle filled with a linear gradient. The software renderer
// has it paint the gradient straight into the window each time its area is
// redrawn: no texture to keep, and filling a gradient costs less than
// scaling an image up smoothly. The other renderers draw a texture; a large
// one without rounded corners (a page's backdrop) is painted at a quarter of
// its size each way, which the scene graph scales up smoothly: a linear
// gradient stays linear, and the window-sized texture would cost a sixteenth
// of the pixels to paint and to keep.
class TavGradientRect : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(tav::TavGradient gradient MEMBER m_gradient NOTIFY changed)
    Q_PROPERTY(qreal radius MEMBER m_radius NOTIFY changed)
public:
    explicit TavGradientRect(QQuickItem* parent = nullptr);
    void paint(QPainter* painter) override;
Q_SIGNALS:
    void changed();

protected:
    void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;
    QSGNode* updatePaintNode(QSGNode* oldNode, UpdatePaintNodeData* data) override;

private:
    void fitTexture();

    TavGradient m_gradient;
    qreal m_radius = 0;
};

// A dashed outline of a rounded rectangle covering the whole item: dashes of
// dashLength and gaps of gap follow each closed contour from its start.
class TavDashedOutline : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QColor color MEMBER m_color NOTIFY changed)
    Q_PROPERTY(qreal radius MEMBER m_radius NOTIFY changed)
    Q_PROPERTY(qreal dashLength MEMBER m_dash NOTIFY changed)
    Q_PROPERTY(qreal gap MEMBER m_gap NOTIFY changed)
    Q_PROPERTY(qreal strokeWidth MEMBER m_stroke NOTIFY changed)
public:
    explicit TavDashedOutline(QQuickItem* parent = nullptr);
    void paint(QPainter* painter) override;
Q_SIGNALS:
    void changed();

private:
    QColor m_color = Qt::black;
    qreal m_radius = 18;
    qreal m_dash = 6;
    qreal m_gap = 4;
    qreal m_stroke = 1;
};

// The face of a card: the fill, a top-to-bottom sheen, an optional line along
// the top edge, an optional gradient strip down the left edge and the border,
// all clipped to the rounded shape. Every row is one colour between the
// corners, so only a strip as wide as both corners is painted and its middle
// column is stretched across by the renderer.
class TavCardFace : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(qreal radius MEMBER m_radius NOTIFY changed)
    Q_PROPERTY(QColor fill MEMBER m_fill NOTIFY changed)
    Q_PROPERTY(QColor borderColor MEMBER m_border NOTIFY changed)
    Q_PROPERTY(bool sheen MEMBER m_sheen NOTIFY changed)
    Q_PROPERTY(QColor topEdgeColor MEMBER m_topEdge NOTIFY changed)
    Q_PROPERTY(qreal topEdgeHeight MEMBER m_topEdgeHeight NOTIFY changed)
    Q_PROPERTY(bool accentStrip MEMBER m_accent NOTIFY changed)
    Q_PROPERTY(tav::TavGradient accentGradient MEMBER m_accentGradient NOTIFY changed)
    Q_PROPERTY(qreal accentWidth MEMBER m_accentWidth NOTIFY changed)
public:
    explicit TavCardFace(QQuickItem* parent = nullptr);
    // Paints the face filling `box`.
    void paint(QPainter* painter, const QRectF& box) const;
Q_SIGNALS:
    void changed();

protected:
    QSGNode* updatePaintNode(QSGNode* oldNode, UpdatePaintNodeData* data) override;
    void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;

private:
    qreal m_radius = 28;
    QColor m_fill;
    QColor m_border;
    bool m_sheen = true;
    QColor m_topEdge = Qt::transparent;
    qreal m_topEdgeHeight = 1.5;
    bool m_accent = false;
    TavGradient m_accentGradient;
    qreal m_accentWidth = 3;
};

// A QLinearGradient over a rectangle from a TavGradient.
QLinearGradient toLinearGradient(const TavGradient& g, const QRectF& box);

} // namespace tav
