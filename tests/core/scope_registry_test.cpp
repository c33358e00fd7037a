/*
 * Exercises the registry that builds scopes on demand by type, and the helper that runs a
 * coroutine apart from its caller. Several of the small structs ask the registry for others in
 * their constructors, so one get can build a chain, and a shared log shows the order. Further
 * tests cover refused requests, the tie between a registry and a QML engine, and failures reported
 * to an owner that may be gone.
 */
#include "core/background.h"
#include "core/scope_registry.h"
#include "support/logged_messages.h"
#include "support/wait_until.h"

#include <gtest/gtest.h>

#include <QObject>
#include <QPointer>
#include <QQmlEngine>
#include <QTimer>
#include <QtTest/QSignalSpy>

#include <QCoroTimer>

#include <chrono>
#include <memory>

using namespace tav;

namespace {

// Each scope records its construction and destruction in a shared log.
struct Log {
    QStringList events;
};

struct Foundation {
    Log* log;
};

struct StoreScope {
    explicit StoreScope(ScopeRegistry& r) : log(r.get<Foundation>().log) { log->events.append(QStringLiteral("+store")); }
    ~StoreScope() { log->events.append(QStringLiteral("-store")); }
    Log* log;
};

// Built from another scope: must go before it.
struct PageScope {
    // The destructor logs through the store, so a store destroyed first would leave it using a
    // dead object.
    explicit PageScope(ScopeRegistry& r) : store(r.get<StoreScope>()) { store.log->events.append(QStringLiteral("+page")); }
    ~PageScope() { store.log->events.append(QStringLiteral("-page")); }
    StoreScope& store;
};

// Each of the two asks for the other while being built. Egg's constructor is defined after Chicken
// because get needs the complete type.
struct Chicken;
struct Egg {
    explicit Egg(ScopeRegistry& r);
};
struct Chicken {
    explicit Chicken(ScopeRegistry& r) { r.get<Egg>(); }
};
Egg::Egg(ScopeRegistry& r) { r.get<Chicken>(); }

struct NotBuildable {
    int value = 0;
};

} // namespace

TEST(ScopeRegistry, BuildsOnFirstUseOnceAndDestroysInReverseOrder)
{
    // Declared outside the block to outlive the registry, whose scopes still log while it is
    // destroyed.
    Log log;
    Foundation foundation{&log};
    {
        ScopeRegistry registry;
        registry.provide<Foundation>([&]() -> Foundation& { return foundation; });
        // Nothing is built yet; the get below makes the store first, because the page's
        // constructor asks for it.
        EXPECT_FALSE(registry.has<PageScope>());
        PageScope& page = registry.get<PageScope>();
        EXPECT_EQ(&registry.get<PageScope>(), &page);
        EXPECT_EQ(&registry.get<StoreScope>(), &page.store);
        EXPECT_EQ(log.events, (QStringList{QStringLiteral("+store"), QStringLiteral("+page")}));
    }
    EXPECT_EQ(log.events, (QStringList{QStringLiteral("+store"), QStringLiteral("+page"), QStringLiteral("-page"),
                                       QStringLiteral("-store")}));
}

TEST(ScopeRegistry, RefusesWhatNothingProvidesCyclesAndASecondProvider)
{
    ScopeRegistry registry;
    EXPECT_THROW(registry.get<NotBuildable>(), UnimplementedError);
    // Chicken asks for Egg, which asks for Chicken while that is still being built: this must
    // throw, not recurse.
    EXPECT_THROW(registry.get<Chicken>(), UnimplementedError);
    // A failed build leaves nothing half-made behind: the next ask fails the same way.
    EXPECT_THROW(registry.get<Egg>(), UnimplementedError);

    NotBuildable one;
    registry.provide<NotBuildable>([&]() -> NotBuildable& { return one; });
    EXPECT_EQ(&registry.get<NotBuildable>(), &one);
    EXPECT_THROW(registry.provide<NotBuildable>([&]() -> NotBuildable& { return one; }), std::logic_error);
}

TEST(ScopeRegistry, AnEngineOutlivingItsRegistryIsLeftWithNone)
{
    QQmlEngine engine;
    EXPECT_THROW(ScopeRegistry::fromEngine(&engine), UnimplementedError);
    {
        ScopeRegistry registry;
        registry.attachTo(engine);
        EXPECT_EQ(&ScopeRegistry::fromEngine(&engine), &registry);
    }
    EXPECT_THROW(ScopeRegistry::fromEngine(&engine), UnimplementedError);

    // A registry attached after another keeps the engine when the first goes.
    ScopeRegistry second;
    {
        ScopeRegistry first;
        first.attachTo(engine);
        second.attachTo(engine);
    }
    // By now first has been destroyed; had it cleared the engine without checking whose registry
    // was attached, second would be lost.
    EXPECT_EQ(&ScopeRegistry::fromEngine(&engine), &second);
}

namespace {

// Suspends before throwing, so the failure comes from the event loop, after runInBackground has
// returned.
QCoro::Task<void> failLater(const char* message)
{
    co_await QCoro::sleepFor(std::chrono::milliseconds(1));
    throw std::runtime_error(message);
}

} // namespace

TEST(RunInBackground, ReportsAFailureOnceAndOnlyToALivingOwner)
{
    // Every failure is logged, told or not: the log line marks the task's end.
    const test::LoggedMessages logged;
    const auto ended = [&](const char* error) {
        return test::waitUntil([&] { return !logged.startingWith(QStringLiteral("[prefs] ") + error).isEmpty(); });
    };
    QStringList told;
    auto owner = std::make_unique<QObject>();
    runInBackground(failLater("disk full"), owner.get(),
                    {QStringLiteral("prefs"), [&](const QString& e) { told.append(e); }});
    ASSERT_TRUE(ended("disk full"));
    EXPECT_EQ(told, QStringList{QStringLiteral("disk full")});

    told.clear();
    runInBackground(failLater("gone"), owner.get(), {QStringLiteral("prefs"), [&](const QString& e) { told.append(e); }});
    // Destroyed before the event loop runs again, so the task fails with its owner already gone.
    owner.reset();
    ASSERT_TRUE(ended("gone"));
    EXPECT_TRUE(told.isEmpty());
}
