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

// Tabs until the named item has the focus; fails after a round.
inline void tabTo(QuickProbe& probe, const QString& name)
{
    for (int i = 0; i < 60; ++i) {
        QQuickItem* focused = probe.window()->activeFocusItem();
        if (focused && focused->objectName() == name)
            return;
        QTest::keyClick(probe.window(), Qt::Key_Tab);
    }
    FAIL() << "no Tab stop named " << name.toStdString();
}

// The assistant page's document box.
inline QQuickItem* assistantDocumentArea(const QuickProbe& probe)
{
    QQuickItem* box = probe.require(QStringLiteral("assistantDocument"));
    return box ? box->findChild<QQuickItem*>(QStringLiteral("tavInputArea")) : nullptr;
}

// Pastes into the assistant page's document box as Ctrl+V would, then tabs
// to "Read it" and presses it.
inline void pasteAndRead(QuickProbe& probe, const QString& text)
{
    QQuickItem* area = assistantDocumentArea(probe);
    ASSERT_NE(area, nullptr);
    area->forceActiveFocus(Qt::TabFocusReason);
    QMetaObject::invokeMethod(area, "remove", Q_ARG(int, 0), Q_ARG(int, area->property("length").toInt()));
    QMetaObject::invokeMethod(area, "insert", Q_ARG(int, 0), Q_ARG(QString, text));
    ASSERT_TRUE(probe.idle());
    tabTo(probe, QStringLiteral("assistantRead"));
    QTest::keyClick(probe.window(), Qt::Key_Return);
}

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
    void tabTo(const QString& name) { test::tabTo(*probe, name); }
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
