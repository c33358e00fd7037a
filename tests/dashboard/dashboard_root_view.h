/*
 * Sets up an application scope with an unlocked session, puts a counting wrapper in the place of
 * its vault repository and opens /en/vault through a probe. Dashboard does all of this in its
 * constructor, in a fixed order: repository, seam, unlock, route, then a wait for the model. A
 * test then reads the screen by object name, or asks the model, or writes to the repository behind
 * the screen's back. The wrapper signals a change after a create or an update, which is how such a
 * write reaches the dashboard.
 */
#pragma once

// The dashboard in the root view over a vault in memory, for the tests that
// walk it as a user would.
#include "app/router/router.h"
#include "features/dashboard/dashboard_model.h"
#include "features/dashboard/dashboard_scope.h"
#include "prefs/preferences.h"
#include "session/owner_key_material.h"
#include "session/session_scope.h"
#include "support/memory_vault_repository.h"
#include "support/quick_probe.h"
#include "support/test_scope.h"
#include "vaultdata/vault_repository.h"
#include "vaultdata/vault_scope.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QQuickItem>
#include <QQuickWindow>

namespace tav::test {

// Answers from a vault in memory; its counts fail while told to.
class CountingRepository final : public VaultRepository {
public:
    // The calls below go through this pointer without a null check, so it has to be set before the
    // repository is used.
    std::shared_ptr<MemoryVaultRepository> inner;
    bool failCounts = false;
    // Raised before the refusal is thrown, so failed requests count too and a test can wait for
    // one.
    int countsAsked = 0;

    QCoro::Task<SectionListing> entriesForSection(QString id) override { return inner->entriesForSection(id); }
    QCoro::Task<std::optional<VaultEntry>> entryById(QString id) override { return inner->entryById(id); }
    QCoro::Task<VaultEntry> create(NewVaultEntry entry) override
    {
        VaultEntry made = co_await inner->create(std::move(entry));
        // Sent after the inner write has finished, so a listener that reads at once finds the new
        // entry. If the inner write throws, nothing is sent.
        m_changes.send();
        co_return made;
    }
    QCoro::Task<VaultEntry> update(QString id, QList<AttachmentRef> a, EntryData d, QString t) override
    {
        VaultEntry made = co_await inner->update(id, a, d, t);
        m_changes.send();
        co_return made;
    }
    QCoro::Task<void> remove(QString id) override { return inner->remove(id); }
    QCoro::Task<QHash<QString, int>> sectionCounts() override
    {
        ++countsAsked;
        // Thrown inside a coroutine, so the error is kept in the task and reaches whoever awaits
        // it.
        if (failCounts)
            throw StateError(QStringLiteral("counts refused"));
        co_return co_await inner->sectionCounts();
    }
    QCoro::Task<QList<VaultEntry>> recentActivity() override { return inner->recentActivity(); }
};

// The root view at /en/vault over a vault in memory, animations off.
struct Dashboard {
    explicit Dashboard(QList<VaultEntry> entries = {}, QSize size = {1280, 900},
                       QHash<QString, PreferenceStore::Value> prefs = {}, bool failCounts = false)
        : t(withDefaults(std::move(prefs)), [](AppScopeOptions& o) { o.reduceMotion = true; }), probe(*t.scope, size)
    {
        repository->inner = std::make_shared<MemoryVaultRepository>(entries, t.clock);
        repository->failCounts = failCounts;
        // The factory captures this and hands out a reference to a member, so a Dashboard has to
        // stay where it was built.
        t.scope->registry().provide<VaultRepositorySeam>([this]() -> VaultRepositorySeam& { return seam; });
        // Comes after the seam is registered, since the seam's function is what supplies the
        // repository for an unlocked session.
        t.scope->feature<SessionScope>().session().unlock(QStringLiteral("owner"), QStringLiteral("token"),
                                                       std::make_shared<OwnerKeyMaterial>());
        t.scope->router().setDeveloperPages(false);
        probe.window()->setProperty("reducedMotion", true);
        t.scope->router().go(QStringLiteral("/en/vault"));
        // model() is null until the screen is visible, so this waits for the page as well as for
        // its model.
        probe.waitFor([this] { return model() != nullptr; });
        EXPECT_TRUE(probe.idle());
    }
    // The locale is overwritten whatever the caller passes, because the route and the expected
    // texts are English; the style is filled in where the caller left it out.
    static QHash<QString, PreferenceStore::Value> withDefaults(QHash<QString, PreferenceStore::Value> values)
    {
        values.insert(PrefKeys::locale, QStringLiteral("en"));
        if (!values.contains(PrefKeys::dashboardStyle))
            values.insert(PrefKeys::dashboardStyle, QStringLiteral("classical"));
        return values;
    }

    QQuickItem* visible(const QString& name) const { return visibleByName(probe.window()->contentItem(), name); }
    // Looked up afresh on each call. It is null while another page is shown, so do not keep the
    // pointer across a navigation.
    DashboardModel* model() const
    {
        QQuickItem* screen = visible(QStringLiteral("dashboardScreen"));
        return screen ? screen->property("model").value<DashboardModel*>() : nullptr;
    }
    QString text(const QString& name) const
    {
        QQuickItem* item = visible(name);
        EXPECT_NE(item, nullptr) << "nothing visible named " << name.toStdString();
        return item ? item->property("text").toString() : QString();
    }
    // The value and label a chip shows ("" for a hidden label).
    QString chip(const QString& name) const
    {
        QQuickItem* chip = visible(name);
        if (!chip)
            return QStringLiteral("<none>");
        // A filled chip reads like "3|Completed" and one with a hidden label like "Never|". The
        // value has to be visible, while the label may be missing.
        QQuickItem* value = visibleByName(chip, QStringLiteral("chipValue"));
        QQuickItem* label = visibleByName(chip, QStringLiteral("chipLabel"));
        return value->property("text").toString() + u'|' + (label ? label->property("text").toString() : QString());
    }
    // A missing ring gives -1, which keeps it apart from a ring that shows 0.
    int ring(const QString& name) const
    {
        QQuickItem* ring = visible(name);
        return ring ? ring->property("percent").toInt() : -1;
    }
    QVariantMap layout() const { return visible(QStringLiteral("dashboardScreen"))->property("layout").toMap(); }
    // Has to return void, as ASSERT_TRUE leaves the function with a plain return.
    void shot(const QString& name)
    {
        EXPECT_TRUE(probe.idle());
        ASSERT_TRUE(QDir().mkpath(QStringLiteral(TAV_SHOTS_DIR)));
        EXPECT_TRUE(probe.grab().save(QStringLiteral(TAV_SHOTS_DIR "/") + name + QStringLiteral(".png")));
    }
    VaultContextController& context() { return t.scope->feature<DashboardScope>().vaultContext(); }

    // Declared before the probe, which is built from its scope; members are initialised in this
    // order.
    TestScope t;
    QuickProbe probe;
    std::shared_ptr<CountingRepository> repository = std::make_shared<CountingRepository>();
    // Gives out the same instance for any unlocked session, so the repository a test holds is the
    // one the application uses.
    VaultRepositorySeam seam{[this](const VaultSessionUnlocked&) { return repository; }};
};

} // namespace tav::test
