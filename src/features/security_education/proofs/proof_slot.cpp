/*
 * Keeps one content item in step with the slug, the active flag and the fallback. Changes made
 * before the component is complete only store their value; componentComplete then builds once, and
 * later changes go through rebuild, which retires the old item before making the next. Width flows
 * down from the slot to the content, while the content's implicit height flows back up.
 */
#include "features/security_education/proofs/proof_slot.h"

#include "core/scope_registry.h"
#include "features/security_education/proofs/proof_registry.h"
#include "features/security_education/security_education_scope.h"

#include <QJSEngine>
#include <QQmlContext>
#include <QQmlEngine>

namespace tav {

SecProofSlot::SecProofSlot(QQuickItem* parent) : QQuickItem(parent) {}

SecProofSlot::~SecProofSlot() = default;

void SecProofSlot::setSlug(const QString& slug)
{
    if (slug == m_slug)
        return;
    m_slug = slug;
    Q_EMIT slugChanged();
    if (isComponentComplete())
        rebuild();
}

void SecProofSlot::setActive(bool active)
{
    if (active == m_active)
        return;
    m_active = active;
    Q_EMIT activeChanged();
    if (isComponentComplete())
        rebuild();
}

void SecProofSlot::setFallback(QQmlComponent* fallback)
{
    if (fallback == m_fallback)
        return;
    m_fallback = fallback;
    Q_EMIT fallbackChanged();
    // A live proof makes no use of the fallback, so it is left running with its progress; the new
    // fallback serves from the next rebuild on.
    if (isComponentComplete() && !m_live)
        rebuild();
}

void SecProofSlot::componentComplete()
{
    QQuickItem::componentComplete();
    rebuild();
}

void SecProofSlot::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    // Only width is passed on here, because followContentHeight sets the content's height itself.
    if (m_content && newGeometry.width() != oldGeometry.width())
        m_content->setWidth(width());
}

void SecProofSlot::retire()
{
    QQuickItem* old = m_content;
    // Cleared before the old item is touched, so that whatever hiding it sets off already finds
    // the slot without content.
    m_content = nullptr;
    m_live = false;
    if (!old)
        return;
    // The old item lives on until its deferred deletion, and its height must no longer drive the
    // slot.
    disconnect(old, nullptr, this, nullptr);
    old->setVisible(false);
    old->setParentItem(nullptr);
    // Not at once: the change of slug may come from inside the old one's own
    // handler, which must be left to return.
    old->deleteLater();
}

void SecProofSlot::rebuild()
{
    retire();
    // Every rebuild takes a new number, even one that ends up showing nothing, so a late
    // complete() from a retired proof fails the comparison in the handler below.
    const quint64 generation = ++m_generation;
    QQuickItem* made = nullptr;
    QQmlContext* context = qmlContext(this);
    if (m_active && context) {
        if (ScopeRegistry* registry = registryOf(m_scopes, "SecProofSlot")) {
            const QString slug = m_slug;
            QPointer<SecProofSlot> self(this);
            QVariantMap given;
            // The scopes object is handed to QML as a property value; explicit C++ ownership keeps
            // the JavaScript engine from ever collecting it.
            QJSEngine::setObjectOwnership(m_scopes, QJSEngine::CppOwnership);
            given.insert(QStringLiteral("scopes"), QVariant::fromValue(m_scopes));
            made = registry->get<SecurityEducationScope>().proofs().liveProofForSlug(
                slug,
                [self, slug, generation] {
                    if (self && self->m_generation == generation)
                        Q_EMIT self->complete(slug);
                },
                *context, given);
            m_live = made != nullptr;
        }
        // Reached both when no scope registry is available and when the registry has no proof for
        // the slug.
        if (!made && m_fallback) {
            // Created in the context where the component was declared, so that ids and properties
            // visible there resolve.
            QObject* object = m_fallback->create(m_fallback->creationContext());
            made = qobject_cast<QQuickItem*>(object);
            if (!made)
                delete object;
        }
    }
    if (made) {
        made->setParent(this);
        made->setParentItem(this);
        made->setWidth(width());
        connect(made, &QQuickItem::implicitHeightChanged, this, &SecProofSlot::followContentHeight);
        m_content = made;
    }
    // Run without content too, which brings the slot's implicit height down to 0.
    followContentHeight();
    Q_EMIT contentChanged();
}

void SecProofSlot::followContentHeight()
{
    const qreal wanted = m_content ? m_content->implicitHeight() : 0;
    setImplicitHeight(wanted);
    if (m_content)
        m_content->setHeight(wanted);
}

} // namespace tav
