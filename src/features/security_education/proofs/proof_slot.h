#pragma once

#include "navigation/page_scopes.h"

#include <QPointer>
#include <QQmlComponent>
#include <QQuickItem>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace tav {

// Where a chapter page shows its demonstration: the live proof the course's
// registry builds for the slug, or, when it has none, an instance of
// `fallback` (the static panel). Each slug gets a new one: on a change of
// slug the one shown is hidden and deleted once control returns to the event
// loop, so a proof whose own handler led to another chapter ends that handler
// safely. It is as wide as the slot, which is as tall as its content wants.
// A proof's complete() reaches the page as complete(slug), the slug the proof
// was made for, only while that proof is the one shown.
class SecProofSlot : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(tav::PageScopes* scopes MEMBER m_scopes REQUIRED FINAL)
    Q_PROPERTY(QString slug READ slug WRITE setSlug NOTIFY slugChanged FINAL)
    // Nothing is shown while false (a page whose slug is no chapter).
    Q_PROPERTY(bool active READ active WRITE setActive NOTIFY activeChanged FINAL)
    Q_PROPERTY(QQmlComponent* fallback READ fallback WRITE setFallback NOTIFY fallbackChanged FINAL)
    // Whether what is shown is a live proof rather than the fallback.
    Q_PROPERTY(bool live READ live NOTIFY contentChanged FINAL)
    Q_PROPERTY(QQuickItem* content READ content NOTIFY contentChanged FINAL)
public:
    explicit SecProofSlot(QQuickItem* parent = nullptr);
    ~SecProofSlot() override;

    const QString& slug() const { return m_slug; }
    void setSlug(const QString& slug);
    bool active() const { return m_active; }
    void setActive(bool active);
    QQmlComponent* fallback() const { return m_fallback; }
    void setFallback(QQmlComponent* fallback);
    bool live() const { return m_live; }
    QQuickItem* content() const { return m_content; }

Q_SIGNALS:
    void slugChanged();
    void activeChanged();
    void fallbackChanged();
    void contentChanged();
    // The proof made for `slug` was completed.
    void complete(const QString& slug);

protected:
    void componentComplete() override;
    void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;

private:
    void rebuild();
    void retire();
    void followContentHeight();

    PageScopes* m_scopes = nullptr;
    QString m_slug;
    bool m_active = true;
    QPointer<QQmlComponent> m_fallback;
    QPointer<QQuickItem> m_content;
    bool m_live = false;
    // Counts the contents made; a proof's completion counts only while its
    // own is the latest.
    quint64 m_generation = 0;
};

} // namespace tav
