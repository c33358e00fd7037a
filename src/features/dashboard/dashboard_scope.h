#pragma once

#include "vaultdata/vault_context.h"

#include <QObject>

#include <QtQml/qqmlregistration.h>
#include <memory>

class QJSEngine;
class QQmlEngine;

namespace tav {

class ScopeRegistry;

class PelloryScope;

// The business vault's health score, recomputed whenever any of the eight
// business wizards' drafts changes.
class PelloryHealthScore : public QObject {
    Q_OBJECT
public:
    explicit PelloryHealthScore(PelloryScope& pellory, QObject* parent = nullptr);

    const HealthScore& value() const { return m_score; }

Q_SIGNALS:
    void changed();

private:
    void recompute();

    PelloryScope& m_pellory;
    HealthScore m_score;
};

// The dashboard's objects: the vault context, kept for the life of the scope
// and never stored, and the business health score, made on first use over the
// business vault's scope (built first, so it outlives this one).
class DashboardScope {
public:
    explicit DashboardScope(ScopeRegistry& scope);
    ~DashboardScope();

    VaultContextController& vaultContext() { return m_context; }
    PelloryHealthScore& pelloryHealthScore();

private:
    PelloryScope& m_pellory;
    VaultContextController m_context;
    std::unique_ptr<PelloryHealthScore> m_health;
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

// The business health score for QML: percent, filled, total and the ids of
// the empty sections in order.
class PelloryHealthQml : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(PelloryHealthState)
    QML_SINGLETON
    Q_PROPERTY(int percent READ percent NOTIFY changed)
    Q_PROPERTY(int filled READ filled NOTIFY changed)
    Q_PROPERTY(int total READ total NOTIFY changed)
    Q_PROPERTY(QStringList missing READ missing NOTIFY changed)
public:
    PelloryHealthQml(PelloryHealthScore& score, QObject* parent = nullptr);
    static PelloryHealthQml* create(QQmlEngine* engine, QJSEngine*);

    int percent() const { return m_score.value().percent; }
    int filled() const { return m_score.value().filled; }
    int total() const { return m_score.value().total; }
    QStringList missing() const;

Q_SIGNALS:
    void changed();

private:
    PelloryHealthScore& m_score;
};

} // namespace tav
