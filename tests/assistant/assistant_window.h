#pragma once

// An offscreen window over a scope whose vault, once unlocked, is a held
// repository in memory; what the assistant's window tests read and press.
#include "design/snack_messenger.h"
#include "held_repository.h"
#include "l10n/l10n.h"
#include "prefs/preferences.h"
#include "session/session_scope.h"
#include "session/vault_session.h"
#include "support/quick_probe.h"
#include "support/test_scope.h"
#include "vaultdata/vault_scope.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QDir>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

namespace tav::test {

class AssistantWindowTest : public ::testing::Test {
protected:
    // A scope in the language and theme, motion reduced, unlocked when asked.
    void makeScope(const QString& locale, const QString& theme, bool unlocked)
    {
        probe.reset();
        t = std::make_unique<TestScope>(QHash<QString, PreferenceStore::Value>{{PrefKeys::locale, locale},
                                                                               {PrefKeys::themeMode, theme}},
                                        [](AppScopeOptions& o) { o.reduceMotion = true; });
        repository = std::make_shared<HeldRepository>(t->clock);
        auto seam = std::make_shared<VaultRepositorySeam>();
        seam->make = [this](const VaultSessionUnlocked&) { return repository; };
        t->scope->registry().provide<VaultRepositorySeam>([seam]() -> VaultRepositorySeam& { return *seam; });
        t->scope->l10n().setLocale(locale);
        if (unlocked)
            t->scope->feature<SessionScope>().session().unlock(QStringLiteral("owner"), QStringLiteral("token"),
                                                            std::make_shared<OwnerKeyMaterial>());
    }
    void activate()
    {
        probe->window()->requestActivate();
        ASSERT_TRUE(QTest::qWaitForWindowActive(probe->window()));
    }

    SnackMessenger& snacks() { return t->scope->registry().get<SnackMessenger>(); }
    bool noticeShows(const QString& text)
    {
        return probe->waitFor([&] { return snacks().showing() && snacks().current().title == text; });
    }
    bool sheetOpen() const { return probe->byName(QStringLiteral("proposalReviewHeading")) != nullptr; }
    static bool tickState(QQuickItem* tick)
    {
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(tick);
        return accessible && accessible->state().checked;
    }
    void press(Qt::Key key) { QTest::keyClick(probe->window(), key); }
    // Tabs until the named item has the focus; fails after a round.
    void tabTo(const QString& name)
    {
        for (int i = 0; i < 60; ++i) {
            QQuickItem* focused = probe->window()->activeFocusItem();
            if (focused && focused->objectName() == name)
                return;
            press(Qt::Key_Tab);
        }
        FAIL() << "no Tab stop named " << name.toStdString();
    }
    void shot(const QString& dir, const QString& name)
    {
        ASSERT_TRUE(probe->idle());
        ASSERT_TRUE(QDir().mkpath(dir));
        EXPECT_TRUE(probe->grab().save(dir + u'/' + name + QStringLiteral(".png")));
    }

    std::unique_ptr<TestScope> t;
    std::shared_ptr<HeldRepository> repository;
    std::unique_ptr<QuickProbe> probe; // destroyed before the scope
};

} // namespace tav::test
