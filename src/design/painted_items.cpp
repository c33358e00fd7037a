#include "design/painted_items.h"

#include <QPainter>
#include <QQuickWindow>
#include <QSGImageNode>
#include <QSGRectangleNode>
#include <QSGRenderNode>
#include <QSGRendererInterface>
#include <QtConcurrent>
#include <QPainterPath>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

namespace tav {

namespace {

qreal sigmaOf(qreal blur) { return blur > 0 ? blur * 0.57735 + 0.5 : 0; }
int marginFor(qreal sigma) { return sigma > 0 ? int(std::ceil(3 * sigma)) + 1 : 0; }

std::vector<BoxShadow> parseLayers(const QVariantList& list)
{
    std::vector<BoxShadow> layers;
    layers.reserve(list.size());
    for (const QVariant& v : list)
        layers.push_back(BoxShadow::fromVariant(v));
    return layers;
}

qreal extentOf(const std::vector<BoxShadow>& layers)
{
    qreal extent = 0;
    for (const BoxShadow& s : layers) {
        const qreal reach = std::max(std::abs(s.offset.x()), std::abs(s.offset.y())) + std::max<qreal>(s.spread, 0) +
                            marginFor(sigmaOf(s.blur));
        extent = std::max(extent, reach);
    }
    return std::ceil(extent);
}

// Three box sizes whose successive passes approximate a Gaussian of sigma.
std::array<int, 3> boxRadii(qreal sigma)
{
    constexpr int n = 3;
    const qreal ideal = std::sqrt(12 * sigma * sigma / n + 1);
    int lower = int(std::floor(ideal));
    if (lower % 2 == 0)
        --lower;
    const int upper = lower + 2;
    const qreal mIdeal = (12 * sigma * sigma - n * lower * lower - 4 * n * lower - 3 * n) / (-4 * lower - 4.0);
    const int m = int(std::lround(mIdeal));
    std::array<int, 3> radii{};
    for (int i = 0; i < n; ++i)
        radii[i] = ((i < m ? lower : upper) - 1) / 2;
    return radii;
}

// The rounded mean of a window of `window` samples for every sum such a
// window of bytes can have: (sum + window / 2) / window, without a division
// per pixel.
void fillMeans(std::vector<uchar>& means, int window)
{
    means.resize(std::size_t(255 * window + 1));
    for (std::size_t sum = 0; sum < means.size(); ++sum)
        means[sum] = uchar((int(sum) + window / 2) / window);
}

// One running-sum box pass of radius r along each row; the samples outside
// the row count as zero.
void boxRows(uchar* bits, int w, int h, qsizetype stride, int r, const std::vector<uchar>& means,
             std::vector<uchar>& row)
{
    row.resize(std::size_t(w));
    const int first = std::min(r, w - 1);
    for (int y = 0; y < h; ++y) {
        uchar* line = bits + y * stride;
        std::copy(line, line + w, row.begin());
        int sum = 0;
        for (int i = 0; i <= first; ++i)
            sum += row[std::size_t(i)];
        for (int x = 0; x < w; ++x) {
            line[x] = means[std::size_t(sum)];
            if (x + r + 1 < w)
                sum += row[std::size_t(x + r + 1)];
            if (x - r >= 0)
                sum -= row[std::size_t(x - r)];
        }
    }
}

// The same pass down each column, done a row at a time over a copy of the
// image so that every step reads and writes whole rows.
void boxColumns(uchar* bits, int w, int h, qsizetype stride, int r, const std::vector<uchar>& means,
                std::vector<uchar>& copy, std::vector<int>& sums)
{
    copy.resize(std::size_t(w) * std::size_t(h));
    for (int y = 0; y < h; ++y)
        std::copy(bits + y * stride, bits + y * stride + w, copy.begin() + std::ptrdiff_t(y) * w);
    const auto source = [&](int y) { return copy.data() + std::ptrdiff_t(y) * w; };
    sums.assign(std::size_t(w), 0);
    int* sum = sums.data();
    for (int i = 0; i <= std::min(r, h - 1); ++i) {
        const uchar* in = source(i);
        for (int x = 0; x < w; ++x)
            sum[x] += in[x];
    }
    for (int y = 0; y < h; ++y) {
        uchar* line = bits + y * stride;
        for (int x = 0; x < w; ++x)
            line[x] = means[std::size_t(sum[x])];
        if (y + r + 1 < h) {
            const uchar* in = source(y + r + 1);
            for (int x = 0; x < w; ++x)
                sum[x] += in[x];
        }
        if (y - r >= 0) {
            const uchar* out = source(y - r);
            for (int x = 0; x < w; ++x)
                sum[x] -= out[x];
        }
    }
}

} // namespace

BoxShadow BoxShadow::fromVariant(const QVariant& v)
{
    const QVariantMap m = v.toMap();
    BoxShadow s;
    s.color = m.value(QStringLiteral("color")).value<QColor>();
    s.offset = QPointF(m.value(QStringLiteral("x")).toReal(), m.value(QStringLiteral("y")).toReal());
    s.blur = m.value(QStringLiteral("blur")).toReal();
    s.spread = m.value(QStringLiteral("spread")).toReal();
    return s;
}

BoxShadow BoxShadow::lerp(const BoxShadow& a, const BoxShadow& b, qreal t)
{
    auto mix = [t](qreal x, qreal y) { return x + (y - x) * t; };
    BoxShadow s;
    s.color = QColor::fromRgbF(float(mix(a.color.redF(), b.color.redF())), float(mix(a.color.greenF(), b.color.greenF())),
                               float(mix(a.color.blueF(), b.color.blueF())),
                               float(mix(a.color.alphaF(), b.color.alphaF())));
    s.offset = QPointF(mix(a.offset.x(), b.offset.x()), mix(a.offset.y(), b.offset.y()));
    s.blur = std::max<qreal>(0, mix(a.blur, b.blur));
    s.spread = mix(a.spread, b.spread);
    return s;
}

void blurAlphaMask(QImage& mask, qreal sigma)
{
    if (sigma <= 0 || mask.isNull())
        return;
    Q_ASSERT(mask.format() == QImage::Format_Alpha8);
    const int w = mask.width();
    const int h = mask.height();
    const qsizetype stride = mask.bytesPerLine();
    uchar* bits = mask.bits();
    std::vector<uchar> means;
    std::vector<uchar> scratch;
    std::vector<int> sums;
    for (int r : boxRadii(sigma)) {
        if (r <= 0)
            continue;
        fillMeans(means, 2 * r + 1);
        boxRows(bits, w, h, stride, r, means, scratch);
        boxColumns(bits, w, h, stride, r, means, scratch, sums);
    }
}

QImage blurredRoundedRectCorners(QSize size, qreal radius, qreal sigma, int margin)
{
    // Away from the corners the blurred straight edges repeat, column by
    // column and row by row. A column further than the radius and the blur's
    // reach from the shape's side no longer sees the corner, so a shape that
    // holds both corners with that much room between them is enough.
    const int corner = int(std::ceil(radius)) + margin + 2;
    const QSize small(std::min(size.width(), 2 * corner + 1), std::min(size.height(), 2 * corner + 1));
    QImage canvas(small.width() + 2 * margin, small.height() + 2 * margin, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::transparent);
    {
        QPainter p(&canvas);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        p.drawRoundedRect(QRectF(margin, margin, small.width(), small.height()), radius, radius);
    }
    QImage blurred = canvas.convertToFormat(QImage::Format_Alpha8);
    blurAlphaMask(blurred, sigma);
    return blurred;
}

namespace {

// Nine (target, source) rectangles that draw an image of size `from` at size
// `to` (not smaller) by repeating its middle row and column.
using StretchPieces = std::array<std::pair<QRect, QRect>, 9>;

StretchPieces stretchPieces(QSize from, QSize to)
{
    // Each axis in three spans: the part before the middle line 1:1, the
    // middle line repeated across the added length, the rest 1:1.
    auto spans = [](int f) {
        const int mid = f / 2;
        return std::array<std::pair<int, int>, 3>{{{0, mid}, {mid, 1}, {mid + 1, f - mid - 1}}};
    };
    const auto xs = spans(from.width());
    const auto ys = spans(from.height());
    const int addX = to.width() - from.width();
    const int addY = to.height() - from.height();
    StretchPieces pieces;
    for (int j = 0; j < 3; ++j) {
        for (int i = 0; i < 3; ++i) {
            const QRect source(xs[i].first, ys[j].first, xs[i].second, ys[j].second);
            const int tx = i == 0 ? 0 : (i == 1 ? xs[1].first : xs[2].first + addX);
            const int ty = j == 0 ? 0 : (j == 1 ? ys[1].first : ys[2].first + addY);
            const int tw = i == 1 ? 1 + addX : xs[i].second;
            const int th = j == 1 ? 1 + addY : ys[j].second;
            pieces[std::size_t(j * 3 + i)] = {QRect(tx, ty, tw, th), source};
        }
    }
    return pieces;
}

} // namespace

QImage blurredRoundedRect(QSize size, qreal radius, qreal sigma, int margin)
{
    const QImage corners = blurredRoundedRectCorners(size, radius, sigma, margin);
    const QSize full(size.width() + 2 * margin, size.height() + 2 * margin);
    if (corners.size() == full)
        return corners;
    QImage mask(full, QImage::Format_Alpha8);
    for (const auto& [target, source] : stretchPieces(corners.size(), full)) {
        for (int y = 0; y < target.height(); ++y) {
            const uchar* from = corners.constScanLine(source.top() + (source.height() == 1 ? 0 : y)) + source.left();
            uchar* to = mask.scanLine(target.top() + y) + target.left();
            if (source.width() == 1)
                std::memset(to, *from, std::size_t(target.width()));
            else
                std::memcpy(to, from, std::size_t(target.width()));
        }
    }
    return mask;
}

QLinearGradient toLinearGradient(const TavGradient& g, const QRectF& box)
{
    auto at = [&box](QPointF f) { return QPointF(box.left() + f.x() * box.width(), box.top() + f.y() * box.height()); };
    QLinearGradient lg(at(g.start), at(g.end));
    for (qsizetype i = 0; i < g.colors.size() && i < g.positions.size(); ++i)
        lg.setColorAt(g.positions[i], g.colors[i]);
    return lg;
}

// ---- TavShadow ---------------------------------------------------------------

TavShadow::TavShadow(QQuickItem* parent) : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
    connect(this, &TavShadow::changed, this, [this] {
        prefetchPatches();
        update();
    });
}

void TavShadow::setRadius(qreal r)
{
    if (qFuzzyCompare(r, m_radius))
        return;
    m_radius = r;
    Q_EMIT changed();
}

void TavShadow::setRestShadows(const QVariantList& list)
{
    m_restRaw = list;
    m_rest = parseLayers(list);
    m_extent = std::max(extentOf(m_rest), extentOf(m_lifted));
    Q_EMIT changed();
}

void TavShadow::setLiftedShadows(const QVariantList& list)
{
    m_liftedRaw = list;
    m_lifted = parseLayers(list);
    m_extent = std::max(extentOf(m_rest), extentOf(m_lifted));
    Q_EMIT changed();
}

void TavShadow::setProgress(qreal p)
{
    p = std::clamp<qreal>(p, 0, 1);
    if (qFuzzyCompare(p + 1, m_progress + 1))
        return;
    m_progress = p;
    Q_EMIT changed();
}

std::vector<BoxShadow> TavShadow::currentLayers() const
{
    if (m_lifted.empty() || m_progress <= 0)
        return m_rest;
    const std::size_t count = std::max(m_rest.size(), m_lifted.size());
    std::vector<BoxShadow> layers;
    layers.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        BoxShadow from = i < m_rest.size() ? m_rest[i] : BoxShadow{};
        BoxShadow to = i < m_lifted.size() ? m_lifted[i] : BoxShadow{};
        if (!from.color.isValid())
            from.color = QColor(0, 0, 0, 0);
        if (!to.color.isValid())
            to.color = QColor(0, 0, 0, 0);
        layers.push_back(BoxShadow::lerp(from, to, m_progress));
    }
    return layers;
}

namespace {

ShadowPatchKey patchKeyFor(const BoxShadow& layer, QSizeF shape, qreal radius)
{
    const QSize size(int(std::ceil(shape.width())), int(std::ceil(shape.height())));
    const qreal sigma = sigmaOf(layer.blur);
    const int corner = int(std::ceil(radius)) + marginFor(sigma) + 2;
    return {QSize(std::min(size.width(), 2 * corner + 1), std::min(size.height(), 2 * corner + 1)), radius, sigma,
            layer.color.rgba()};
}

// A layer's corners in its colour, premultiplied: made from the held part
// of the shape, which the corners see whole. Safe on any thread.
QImage makeShadowPatch(const ShadowPatchKey& key)
{
    const QImage mask = blurredRoundedRectCorners(key.held, key.radius, key.sigma, marginFor(key.sigma));
    QImage patch(mask.size(), QImage::Format_ARGB32_Premultiplied);
    std::array<QRgb, 256> ramp{};
    const QRgb color = key.color;
    for (int a = 0; a < 256; ++a)
        ramp[std::size_t(a)] = qPremultiply(qRgba(qRed(color), qGreen(color), qBlue(color), qAlpha(color) * a / 255));
    for (int y = 0; y < mask.height(); ++y) {
        const uchar* from = mask.constScanLine(y);
        auto* to = reinterpret_cast<QRgb*>(patch.scanLine(y));
        for (int x = 0; x < mask.width(); ++x)
            to[x] = ramp[from[x]];
    }
    return patch;
}

} // namespace

// The corner patches the shadows of one window share: the cards of a page
// mostly have the same layers, radius and corners. Used only while the
// window's scene is synchronised, one window at a time.
class ShadowPatchCache final : public QObject {
public:
    explicit ShadowPatchCache(QObject* window) : QObject(window) { setObjectName(kName); }

    static ShadowPatchCache* of(QQuickWindow* window)
    {
        auto* cache = dynamic_cast<ShadowPatchCache*>(window->findChild<QObject*>(kName, Qt::FindDirectChildrenOnly));
        return cache ? cache : new ShadowPatchCache(window);
    }

    // The patch, made already, or taken from the worker making it (waiting
    // for it if need be); a null image when neither.
    QImage find(const ShadowPatchKey& key)
    {
        for (auto it = m_entries.begin(); it != m_entries.end(); ++it) {
            if (it->key.matches(key)) {
                std::rotate(m_entries.begin(), it, it + 1); // most recent first
                return m_entries.front().patch;
            }
        }
        for (auto it = m_making.begin(); it != m_making.end(); ++it) {
            if (it->key.matches(key)) {
                const QImage patch = it->patch.result();
                m_making.erase(it);
                insert(key, patch);
                return patch;
            }
        }
        return {};
    }

    void insert(const ShadowPatchKey& key, const QImage& patch)
    {
        m_entries.insert(m_entries.begin(), Entry{key, patch});
        if (m_entries.size() > kEntries)
            m_entries.pop_back();
    }

    // Starts making a patch on a worker unless it is made or on its way, so
    // that the first frame of a new page finds its shadows ready.
    void prefetch(const ShadowPatchKey& key)
    {
        takeFinished();
        const auto same = [&key](const auto& e) { return e.key.matches(key); };
        if (std::any_of(m_entries.begin(), m_entries.end(), same) ||
            std::any_of(m_making.begin(), m_making.end(), same) || m_making.size() >= kEntries)
            return;
        m_making.push_back(Making{key, QtConcurrent::run([key] { return makeShadowPatch(key); })});
    }

private:
    // Patches the workers have made join the others, claimed or not (a shape
    // that changed size before its first frame leaves one behind): what is on
    // its way is then only work in flight, and the patches kept are bounded.
    void takeFinished()
    {
        for (auto it = m_making.begin(); it != m_making.end();) {
            if (!it->patch.isFinished()) {
                ++it;
                continue;
            }
            insert(it->key, it->patch.result());
            it = m_making.erase(it);
        }
    }

    static inline const QString kName = QStringLiteral("tavShadowPatches");
    // A few pages' worth of distinct shadows; a lifting card adds one per frame.
    static constexpr std::size_t kEntries = 48;
    struct Entry {
        ShadowPatchKey key;
        QImage patch;
    };
    struct Making {
        ShadowPatchKey key;
        QFuture<QImage> patch;
    };
    std::vector<Entry> m_entries;
    std::vector<Making> m_making;
};

void TavShadow::itemChange(ItemChange change, const ItemChangeData& value)
{
    QQuickPaintedItem::itemChange(change, value);
    if (change == ItemSceneChange)
        m_shared = value.window ? ShadowPatchCache::of(value.window) : nullptr;
    if (change == ItemSceneChange || change == ItemVisibleHasChanged)
        prefetchPatches();
}

void TavShadow::prefetchPatches()
{
    // Only for the first frame: later changes (a card lifting) come a frame
    // at a time and are made where they are drawn.
    if (m_drawn || !m_shared || !isVisible())
        return;
    const QRectF shape = boundingRect().adjusted(m_extent, m_extent, -m_extent, -m_extent);
    if (shape.isEmpty())
        return;
    for (const BoxShadow& s : currentLayers()) {
        const QRectF rect = shape.translated(s.offset).adjusted(-s.spread, -s.spread, s.spread, s.spread);
        if (s.color.alpha() == 0 || rect.width() <= 0 || rect.height() <= 0)
            continue;
        const qreal radius = std::clamp<qreal>(m_radius + s.spread, 0, std::min(rect.width(), rect.height()) / 2);
        m_shared->prefetch(patchKeyFor(s, rect.size(), radius));
    }
}

const QImage& TavShadow::patchFor(const BoxShadow& layer, QSizeF shape, qreal radius, std::size_t slot)
{
    if (m_cache.size() <= slot)
        m_cache.resize(slot + 1);
    CachedPatch& c = m_cache[slot];
    const ShadowPatchKey key = patchKeyFor(layer, shape, radius);
    if (c.key.matches(key) && !c.patch.isNull())
        return c.patch;
    QImage patch = m_shared ? m_shared->find(key) : QImage();
    if (patch.isNull()) {
        patch = makeShadowPatch(key);
        if (m_shared)
            m_shared->insert(key, patch);
    }
    c = CachedPatch{key, patch};
    return c.patch;
}

namespace {

// The nodes of a shadow drawn without knockout: per layer, the stretched
// pieces of its corner patch over one texture the node keeps.
class ShadowNode final : public QSGNode {
public:
    struct Texture {
        std::unique_ptr<QSGTexture> texture;
        qint64 key = 0;
    };
    std::vector<Texture> textures;
};

// A fresh node for an item that redraws its children on every update; the
// old one goes. Refilling the old node instead leaves the software renderer
// drawing the new children without the item's place in the window.
template <typename Node>
Node* emptied(QSGNode* oldNode)
{
    delete oldNode;
    return new Node;
}

// Draws the `source` pixels of a texture the parent keeps into `target`.
void appendPiece(QQuickWindow* window, QSGNode* parent, QSGTexture* texture, const QRectF& source,
                 const QRectF& target)
{
    QSGImageNode* piece = window->createImageNode();
    piece->setTexture(texture);
    piece->setOwnsTexture(false);
    piece->setFiltering(QSGTexture::Nearest);
    piece->setSourceRect(source);
    piece->setRect(target);
    parent->appendChildNode(piece);
}

} // namespace

void TavShadow::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry)
{
    QQuickPaintedItem::geometryChange(newGeometry, oldGeometry);
    if (newGeometry.size() != oldGeometry.size()) {
        prefetchPatches();
        update();
    }
}

QSGNode* TavShadow::updatePaintNode(QSGNode* oldNode, UpdatePaintNodeData* data)
{
    m_drawn = true;
    // A knocked-out shadow needs a clip along the shape: it is painted whole.
    if (m_knockout)
        return QQuickPaintedItem::updatePaintNode(oldNode, data);
    // The pieces are drawn by the renderer, which draws only what is in view
    // and needs no image of the whole item.
    auto* node = emptied<ShadowNode>(oldNode);
    const QRectF shape = boundingRect().adjusted(m_extent, m_extent, -m_extent, -m_extent);
    QQuickWindow* win = window();
    if (shape.isEmpty() || !win)
        return node;
    const std::vector<BoxShadow> layers = currentLayers();
    node->textures.resize(layers.size());
    for (std::size_t i = 0; i < layers.size(); ++i) {
        const BoxShadow& s = layers[i];
        const QRectF rect = shape.translated(s.offset).adjusted(-s.spread, -s.spread, s.spread, s.spread);
        if (s.color.alpha() == 0 || rect.width() <= 0 || rect.height() <= 0)
            continue;
        const qreal radius = std::clamp<qreal>(m_radius + s.spread, 0, std::min(rect.width(), rect.height()) / 2);
        const int margin = marginFor(sigmaOf(s.blur));
        const QImage& patch = patchFor(s, rect.size(), radius, i);
        ShadowNode::Texture& t = node->textures[i];
        if (!t.texture || t.key != patch.cacheKey()) {
            t.texture.reset(win->createTextureFromImage(patch));
            t.key = patch.cacheKey();
        }
        const QSize full(int(std::ceil(rect.width())) + 2 * margin, int(std::ceil(rect.height())) + 2 * margin);
        const QPoint at((rect.topLeft() - QPointF(margin, margin)).toPoint());
        const StretchPieces pieces = stretchPieces(patch.size(), full);
        for (std::size_t p = 0; p < pieces.size(); ++p) {
            const auto& [target, source] = pieces[p];
            if (target.isEmpty())
                continue;
            if (p == 4 && target.size() != source.size()) {
                // The middle is one colour: a plain fill.
                QSGRectangleNode* fill = win->createRectangleNode();
                fill->setRect(target.translated(at));
                fill->setColor(QColor::fromRgba(qUnpremultiply(patch.pixel(source.topLeft()))));
                node->appendChildNode(fill);
                continue;
            }
            appendPiece(win, node, t.texture.get(), source, target.translated(at));
        }
    }
    return node;
}

void TavShadow::paint(QPainter* painter)
{
    m_drawn = true;
    const QRectF shape = boundingRect().adjusted(m_extent, m_extent, -m_extent, -m_extent);
    if (shape.isEmpty())
        return;
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(Qt::NoPen);
    if (m_knockout) {
        QPainterPath outside;
        outside.addRect(boundingRect());
        QPainterPath inside;
        const qreal r = std::min({m_radius, shape.width() / 2, shape.height() / 2});
        inside.addRoundedRect(shape, r, r);
        painter->setClipPath(outside.subtracted(inside));
    }
    const std::vector<BoxShadow> layers = currentLayers();
    for (std::size_t i = 0; i < layers.size(); ++i) {
        const BoxShadow& s = layers[i];
        if (s.color.alpha() == 0)
            continue;
        const QRectF rect = shape.translated(s.offset).adjusted(-s.spread, -s.spread, s.spread, s.spread);
        if (rect.width() <= 0 || rect.height() <= 0)
            continue;
        const qreal radius = std::clamp<qreal>(m_radius + s.spread, 0, std::min(rect.width(), rect.height()) / 2);
        const qreal sigma = sigmaOf(s.blur);
        if (sigma <= 0) {
            painter->setBrush(s.color);
            painter->drawRoundedRect(rect, radius, radius);
            continue;
        }
        const int margin = marginFor(sigma);
        const QImage& patch = patchFor(s, rect.size(), radius, i);
        const QSize full(int(std::ceil(rect.width())) + 2 * margin, int(std::ceil(rect.height())) + 2 * margin);
        // Whole pixels and no edge smoothing, so that the stretched pieces
        // meet without seams.
        const QPoint at((rect.topLeft() - QPointF(margin, margin)).toPoint());
        painter->setRenderHint(QPainter::Antialiasing, false);
        for (const auto& [target, source] : stretchPieces(patch.size(), full))
            if (!target.isEmpty())
                painter->drawImage(target.translated(at), patch, source);
        painter->setRenderHint(QPainter::Antialiasing);
    }
}

// ---- TavGradientRect ---------------------------------------------------------

TavGradientRect::TavGradientRect(QQuickItem* parent) : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
    connect(this, &TavGradientRect::changed, this, [this] {
        fitTexture();
        update();
    });
}

void TavGradientRect::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry)
{
    QQuickPaintedItem::geometryChange(newGeometry, oldGeometry);
    fitTexture();
}

void TavGradientRect::fitTexture()
{
    // Below this size, or with rounded corners, the edges would show the
    // scaling; such items are small anyway.
    constexpr int kScale = 4;
    constexpr qreal kLeast = 256;
    const QSizeF size = boundingRect().size();
    if (m_radius > 0 || size.width() < kLeast || size.height() < kLeast)
        setTextureSize(size.toSize());
    else
        setTextureSize(QSize(int(std::ceil(size.width() / kScale)), int(std::ceil(size.height() / kScale))));
}

namespace {

// A rounded rectangle filling `box` with the gradient laid over it.
void paintGradientShape(QPainter* painter, const QRectF& box, const TavGradient& gradient, qreal radius)
{
    const qreal r = std::min({radius, box.width() / 2, box.height() / 2});
    const QLinearGradient fill = toLinearGradient(gradient, box);
    if (r <= 0) {
        painter->fillRect(box, fill);
        return;
    }
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(Qt::NoPen);
    painter->setBrush(fill);
    painter->drawRoundedRect(box, r, r);
}

} // namespace

void TavGradientRect::paint(QPainter* painter)
{
    paintGradientShape(painter, boundingRect(), m_gradient, m_radius);
}

namespace {

// The software renderer's node of a gradient item: paints the gradient with
// the renderer's painter, inside the area being redrawn.
class GradientPaintNode final : public QSGRenderNode {
public:
    void set(QQuickWindow* window, const QRectF& box, const TavGradient& gradient, qreal radius)
    {
        m_window = window;
        m_box = box;
        m_gradient = gradient;
        m_radius = radius;
        markDirty(QSGNode::DirtyMaterial);
    }

    void render(const RenderState* state) override
    {
        auto* painter = static_cast<QPainter*>(
            m_window->rendererInterface()->getResource(m_window, QSGRendererInterface::PainterResource));
        if (!painter)
            return;
        // The area being redrawn, in window coordinates: set before the
        // item's transform.
        if (const QRegion* clip = state->clipRegion()) {
            if (clip->isEmpty())
                return;
            painter->setClipRegion(*clip, Qt::ReplaceClip);
        }
        painter->setTransform(matrix()->toTransform());
        painter->setOpacity(inheritedOpacity());
        paintGradientShape(painter, m_box, m_gradient, m_radius);
    }

    StateFlags changedStates() const override { return {}; }
    RenderingFlags flags() const override { return BoundedRectRendering; }
    QRectF rect() const override { return m_box; }

private:
    QQuickWindow* m_window = nullptr;
    QRectF m_box;
    TavGradient m_gradient;
    qreal m_radius = 0;
};

} // namespace

QSGNode* TavGradientRect::updatePaintNode(QSGNode* oldNode, UpdatePaintNodeData* data)
{
    QQuickWindow* win = window();
    if (!win || win->rendererInterface()->graphicsApi() != QSGRendererInterface::Software)
        return QQuickPaintedItem::updatePaintNode(oldNode, data);
    // The renderer does not change for a window, so a node is always this kind.
    auto* node = static_cast<GradientPaintNode*>(oldNode);
    const QRectF box = boundingRect();
    if (box.isEmpty()) {
        delete node;
        return nullptr;
    }
    if (!node)
        node = new GradientPaintNode;
    node->set(win, box, m_gradient, m_radius);
    return node;
}

// ---- TavDashedOutline --------------------------------------------------------

TavDashedOutline::TavDashedOutline(QQuickItem* parent) : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
    connect(this, &TavDashedOutline::changed, this, [this] { update(); });
}

void TavDashedOutline::paint(QPainter* painter)
{
    if (m_stroke <= 0 || m_dash <= 0)
        return;
    const qreal half = m_stroke / 2;
    const QRectF box = boundingRect().adjusted(half, half, -half, -half);
    if (box.isEmpty())
        return;
    QPen pen(m_color, m_stroke);
    pen.setCapStyle(Qt::FlatCap);
    // A dash pattern is counted in pen widths.
    pen.setDashPattern({m_dash / m_stroke, std::max<qreal>(m_gap, 0.0001) / m_stroke});
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(pen);
    painter->setBrush(Qt::NoBrush);
    const qreal r = std::min({m_radius, box.width() / 2, box.height() / 2});
    painter->drawRoundedRect(box, r, r);
}

// ---- TavCardFace -------------------------------------------------------------

TavCardFace::TavCardFace(QQuickItem* parent) : QQuickItem(parent)
{
    setFlag(ItemHasContents);
    connect(this, &TavCardFace::changed, this, [this] { update(); });
}

void TavCardFace::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    if (newGeometry.size() != oldGeometry.size())
        update();
}

namespace {

// A node holding the texture its children draw.
class TexturedNode final : public QSGNode {
public:
    std::unique_ptr<QSGTexture> texture;
};

} // namespace

QSGNode* TavCardFace::updatePaintNode(QSGNode* oldNode, UpdatePaintNodeData*)
{
    auto* node = emptied<TexturedNode>(oldNode);
    const QRectF box = boundingRect();
    QQuickWindow* win = window();
    if (box.isEmpty() || !win)
        return node;
    const qreal dpr = win->effectiveDevicePixelRatio();
    // The strip: both corners, the accent strip inside the first, and one
    // column between them.
    const int corner = int(std::ceil(std::max(m_radius, m_accent ? m_accentWidth : 0))) + 2;
    const bool stretched = box.width() > 2 * corner + 1;
    const qreal stripWidth = stretched ? 2 * corner + 1 : box.width();
    QImage strip(QSize(int(std::ceil(stripWidth * dpr)), int(std::ceil(box.height() * dpr))),
                 QImage::Format_ARGB32_Premultiplied);
    strip.setDevicePixelRatio(dpr);
    strip.fill(Qt::transparent);
    {
        QPainter p(&strip);
        paint(&p, QRectF(0, 0, stripWidth, box.height()));
    }
    node->texture.reset(win->createTextureFromImage(strip));
    auto piece = [&](const QRectF& source, const QRectF& target) {
        appendPiece(win, node, node->texture.get(), source, target);
    };
    const qreal pixelHeight = strip.height();
    if (!stretched) {
        piece(QRectF(0, 0, strip.width(), pixelHeight), box);
        return node;
    }
    const int left = int(std::lround(corner * dpr));
    const int middle = std::max(1, int(std::lround(dpr)));
    const int right = strip.width() - left - middle;
    piece(QRectF(0, 0, left, pixelHeight), QRectF(0, 0, left / dpr, box.height()));
    piece(QRectF(left, 0, middle, pixelHeight),
          QRectF(left / dpr, 0, box.width() - (left + right) / dpr, box.height()));
    piece(QRectF(left + middle, 0, right, pixelHeight),
          QRectF(box.width() - right / dpr, 0, right / dpr, box.height()));
    return node;
}

void TavCardFace::paint(QPainter* painter, const QRectF& box) const
{
    if (box.isEmpty())
        return;
    const qreal r = std::min({m_radius, box.width() / 2, box.height() / 2});
    QPainterPath shape;
    shape.addRoundedRect(box, r, r);
    painter->setRenderHint(QPainter::Antialiasing);
    painter->fillPath(shape, m_fill);
    if (m_sheen) {
        QLinearGradient sheen(box.topLeft(), box.bottomLeft());
        sheen.setColorAt(0, QColor::fromRgba(0x0AFFFFFF));
        sheen.setColorAt(0.5, QColor(0, 0, 0, 0));
        sheen.setColorAt(1, QColor::fromRgba(0x0F000000));
        painter->fillPath(shape, sheen);
    }
    if (m_topEdge.alpha() > 0) {
        QPainterPath edge;
        edge.addRect(QRectF(box.left(), box.top(), box.width(), m_topEdgeHeight));
        painter->fillPath(shape.intersected(edge), m_topEdge);
    }
    if (m_accent) {
        const QRectF stripBox(box.left(), box.top(), m_accentWidth, box.height());
        QPainterPath strip;
        strip.addRect(stripBox);
        painter->fillPath(shape.intersected(strip), toLinearGradient(m_accentGradient, stripBox));
    }
    if (m_border.alpha() > 0) {
        QPainterPath outline;
        const QRectF inner = box.adjusted(0.5, 0.5, -0.5, -0.5);
        outline.addRoundedRect(inner, std::max<qreal>(r - 0.5, 0), std::max<qreal>(r - 0.5, 0));
        painter->strokePath(outline, QPen(m_border, 1));
    }
}

} // namespace tav
