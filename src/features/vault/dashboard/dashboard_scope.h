#pragma once

#include "features/vault/dashboard/vault_context.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

class QJSEngine;
class QQmlEngine;

namespace tav {

class ScopeRegistry;

// The dashboard's objects: the vault context, kept for the life of the scope
// and never stored.
class DashboardScope {
public:
    explicit DashboardScope(ScopeRegistry& scope);

    VaultContextController& vaultContext() { return m_context; }

private:
    VaultContextController m_context;
};

// The vault context for QML: "personal" or "pelloryPro".
class VaultContextQml : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(VaultContextState)
    QML_SINGLETON
    Q_PROPERTY(QString context READ context NOTIFY changed)
    Q_PROPERTY(bool business READ business NOTIFY changed)
public:
    VaultContextQml(VaultContextController& controller, QObject* parent = nullptr);
    static VaultContextQml* create(QQmlEngine* engine, QJSEngine*);

    QString context() const;
    bool business() const { return m_controller.value() == VaultContext::pelloryPro; }
    Q_INVOKABLE void set(const QString& context);

Q_SIGNALS:
    void changed();

private:
    VaultContextController& m_controller;
};

// "personal" or "pelloryPro"; anything else reads as personal.
VaultContext vaultContextFromName(const QString& name);

} // namespace tav
