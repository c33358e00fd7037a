#pragma once

#include "features/inbox/data/demo_surface.h"
#include "features/vault/data/health_score.h"

#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace tav {

class DemoSurfaceController;
class MyIdentityProviders;
class PelloryHealthScore;
class VaultContextController;
class OnboardingScope;
class VaultScope;

// Where the dashboard's content sits in its window: wide from a window 1024
// wide; the side margin is 40 (wide) or 20, plus half of what the available
// width has beyond 1080; above and below 32 (wide) or 24.
struct DashboardLayout {
    bool wide = false;
    qreal sideMargin = 20;
    qreal verticalMargin = 24;
};
DashboardLayout dashboardLayout(qreal windowWidth, qreal availableWidth);

// What the welcome card shows, from the health figures of the context (none
// while unknown) and the identity's ratio.
struct WelcomeFigures {
    int total = 8;
    int filled = 0;
    int remaining = 8;
    int vaultPercent = 0;
    int identityPercent = 0;
    bool identityComplete = false;
};
WelcomeFigures welcomeFigures(const std::optional<HealthScore>& health, double identityRatio);

// The business vaults the context switcher offers: not archived, by order
// index (equal indices keep the stored order).
struct SwitcherVault {
    QString id;
    QString name;
};
QList<SwitcherVault> switcherBusinessVaults(const DemoList<DemoBusinessVault>& vaults);

// The dashboard's inputs, each with its default while loading or failed:
// the context, entry counts, the context's health figures, recent entries,
// the owner's name, the identity ratio and the switcher's business vaults.
// It follows every source and holds nothing of its own.
class DashboardModel : public QObject, public QQmlParserStatus {
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(QString vaultContext READ vaultContext NOTIFY changed)
    Q_PROPERTY(bool business READ business NOTIFY changed)
    Q_PROPERTY(QVariantMap counts READ counts NOTIFY changed)
    Q_PROPERTY(bool hasHealth READ hasHealth NOTIFY changed)
    Q_PROPERTY(int healthPercent READ healthPercent NOTIFY changed)
    Q_PROPERTY(QStringList missingSections READ missingSections NOTIFY changed)
    Q_PROPERTY(int total READ total NOTIFY changed)
    Q_PROPERTY(int filled READ filled NOTIFY changed)
    Q_PROPERTY(int remaining READ remaining NOTIFY changed)
    Q_PROPERTY(int vaultPercent READ vaultPercent NOTIFY changed)
    Q_PROPERTY(double identityRatio READ identityRatio NOTIFY changed)
    Q_PROPERTY(int identityPercent READ identityPercent NOTIFY changed)
    Q_PROPERTY(bool identityComplete READ identityComplete NOTIFY changed)
    Q_PROPERTY(QString displayName READ displayName NOTIFY changed)
    Q_PROPERTY(QVariantList recentEntries READ recentEntries NOTIFY changed)
    Q_PROPERTY(QVariantList businessVaults READ businessVaults NOTIFY changed)
public:
    explicit DashboardModel(QObject* parent = nullptr);

    QString vaultContext() const;
    bool business() const;
    QVariantMap counts() const;
    bool hasHealth() const { return health().has_value(); }
    int healthPercent() const { return hasHealth() ? health()->percent : 0; }
    QStringList missingSections() const;
    int total() const { return figures().total; }
    int filled() const { return figures().filled; }
    int remaining() const { return figures().remaining; }
    int vaultPercent() const { return figures().vaultPercent; }
    double identityRatio() const;
    int identityPercent() const { return figures().identityPercent; }
    bool identityComplete() const { return figures().identityComplete; }
    QString displayName() const;
    // {id, sectionId, schemaSlug, title, updatedAt (ms since the epoch)},
    // newest first; empty in the business context.
    QVariantList recentEntries() const;
    // {id, name} of each offered business vault.
    QVariantList businessVaults() const;

    // "personal" or a business vault's id: the context it sets.
    Q_INVOKABLE void choose(const QString& choice);
    // The layout for a window and the width given to the page:
    // {wide, sideMargin, verticalMargin}.
    Q_INVOKABLE QVariantMap layoutFor(qreal windowWidth, qreal availableWidth) const;

    void classBegin() override {}
    void componentComplete() override;

Q_SIGNALS:
    void changed();

private:
    std::optional<HealthScore> health() const;
    WelcomeFigures figures() const;

    // Each source is watched through a guard: the scope may go before the page.
    QPointer<VaultScope> m_vault;
    QPointer<OnboardingScope> m_onboarding;
    QPointer<VaultContextController> m_context;
    QPointer<PelloryHealthScore> m_pelloryHealth;
    QPointer<MyIdentityProviders> m_identity;
    QPointer<DemoSurfaceController> m_surface;
};

} // namespace tav
