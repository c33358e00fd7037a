#pragma once

#include "design/gadget_list_model.h"
#include "navigation/page_scopes.h"
#include "surface/demo_surface.h"
#include "vaultdata/health_score.h"

#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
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

// One row of the recent activity card: an entry and when it changed last
// (ISO local time).
struct DashboardEntryRow {
    Q_GADGET
    QML_ANONYMOUS
    Q_PROPERTY(QString entryId MEMBER entryId)
    Q_PROPERTY(QString sectionId MEMBER sectionId)
    Q_PROPERTY(QString schemaSlug MEMBER schemaSlug)
    Q_PROPERTY(QString title MEMBER title)
    Q_PROPERTY(QString updatedAt MEMBER updatedAt)
public:
    QString entryId;
    QString sectionId;
    QString schemaSlug;
    QString title;
    QString updatedAt;

    friend bool operator==(const DashboardEntryRow&, const DashboardEntryRow&) = default;
};

// A business vault the context switcher offers.
struct SwitcherVaultRow {
    Q_GADGET
    QML_ANONYMOUS
    Q_PROPERTY(QString vaultId MEMBER vaultId)
    Q_PROPERTY(QString name MEMBER name)
public:
    QString vaultId;
    QString name;

    friend bool operator==(const SwitcherVaultRow&, const SwitcherVaultRow&) = default;
};

// The dashboard's inputs, each with its default while loading or failed:
// the context, entry counts, the context's health figures, recent entries,
// the owner's name, the identity ratio and the switcher's business vaults.
// It follows every source and keeps what it last read of them; each group of
// properties signals only when its values really changed, so that a change of
// the vault that leaves, say, the counts as they were rebuilds nothing that
// shows them.
class DashboardModel : public QObject, public QQmlParserStatus {
    Q_OBJECT
    QML_ELEMENT
    // Given by the page that makes it: what the page's state is read from.
    Q_PROPERTY(tav::PageScopes* scopes MEMBER m_scopes REQUIRED FINAL)
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(QString vaultContext READ vaultContext NOTIFY contextChanged)
    Q_PROPERTY(bool business READ business NOTIFY contextChanged)
    // Entries per section id, looked up by id: a dictionary, not a record.
    Q_PROPERTY(QVariantMap counts READ counts NOTIFY countsChanged)
    Q_PROPERTY(bool hasHealth READ hasHealth NOTIFY healthChanged)
    Q_PROPERTY(int healthPercent READ healthPercent NOTIFY healthChanged)
    Q_PROPERTY(QStringList missingSections READ missingSections NOTIFY healthChanged)
    Q_PROPERTY(int total READ total NOTIFY healthChanged)
    Q_PROPERTY(int filled READ filled NOTIFY healthChanged)
    Q_PROPERTY(int remaining READ remaining NOTIFY healthChanged)
    Q_PROPERTY(int vaultPercent READ vaultPercent NOTIFY healthChanged)
    Q_PROPERTY(double identityRatio READ identityRatio NOTIFY identityChanged)
    Q_PROPERTY(int identityPercent READ identityPercent NOTIFY identityChanged)
    Q_PROPERTY(bool identityComplete READ identityComplete NOTIFY identityChanged)
    Q_PROPERTY(QString displayName READ displayName NOTIFY displayNameChanged)
    Q_PROPERTY(tav::GadgetListModel* recentEntries READ recentEntries CONSTANT)
    Q_PROPERTY(tav::GadgetListModel* businessVaults READ businessVaults CONSTANT)
public:
    explicit DashboardModel(QObject* parent = nullptr);

    QString vaultContext() const;
    bool business() const;
    QVariantMap counts() const { return m_counts; }
    bool hasHealth() const { return m_health.has_value(); }
    int healthPercent() const { return hasHealth() ? m_health->percent : 0; }
    QStringList missingSections() const;
    int total() const { return figures().total; }
    int filled() const { return figures().filled; }
    int remaining() const { return figures().remaining; }
    int vaultPercent() const { return figures().vaultPercent; }
    double identityRatio() const { return m_identityRatio; }
    int identityPercent() const { return figures().identityPercent; }
    bool identityComplete() const { return figures().identityComplete; }
    QString displayName() const { return m_displayName; }
    // DashboardEntryRow, newest first; empty in the business context.
    GadgetListModel* recentEntries() const { return m_recent; }
    // SwitcherVaultRow of each offered business vault.
    GadgetListModel* businessVaults() const { return m_businessVaults; }

    // "personal" or a business vault's id: the context it sets.
    Q_INVOKABLE void choose(const QString& choice);
    // The layout for a window and the width given to the page:
    // {wide, sideMargin, verticalMargin}.
    Q_INVOKABLE QVariantMap layoutFor(qreal windowWidth, qreal availableWidth) const;

    void classBegin() override {}
    void componentComplete() override;

Q_SIGNALS:
    void contextChanged();
    void countsChanged();
    void healthChanged();
    void identityChanged();
    void displayNameChanged();
    // The rows of recentEntries or businessVaults differ from the last.
    void recentEntriesChanged();
    void businessVaultsChanged();

private:
    PageScopes* m_scopes = nullptr;
    // Reads every source again and signals each group that differs.
    void refresh();
    WelcomeFigures figures() const { return welcomeFigures(m_health, m_identityRatio); }

    // Each source is watched through a guard: the scope may go before the page.
    QPointer<VaultScope> m_vault;
    QPointer<OnboardingScope> m_onboarding;
    QPointer<VaultContextController> m_context;
    QPointer<PelloryHealthScore> m_pelloryHealth;
    QPointer<MyIdentityProviders> m_identity;
    QPointer<DemoSurfaceController> m_surface;

    // What the sources last gave.
    bool m_business = false;
    QVariantMap m_counts;
    std::optional<HealthScore> m_health;
    double m_identityRatio = 0;
    QString m_displayName;
    GadgetListModel* m_recent;
    GadgetListModel* m_businessVaults;
};

} // namespace tav
