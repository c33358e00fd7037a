#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

namespace tav {

class VaultSessionController;

// The vault session's lock state as QML sees it, for the pages that follow it
// (the vault gate, the sign-in page).
class SessionQml : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(Session)
    QML_SINGLETON
    Q_PROPERTY(bool locked READ locked NOTIFY changed)
    Q_PROPERTY(bool expired READ expired NOTIFY changed)
public:
    // Not default-constructible on purpose: Qt 6.4 would then build its own
    // instance for QML instead of calling create().
    explicit SessionQml(VaultSessionController& session, QObject* parent = nullptr);
    static SessionQml* create(QQmlEngine* engine, QJSEngine*);

    bool locked() const;
    // True while locked because the token had expired.
    bool expired() const;

Q_SIGNALS:
    void changed();

private:
    VaultSessionController& m_session;
};

} // namespace tav
