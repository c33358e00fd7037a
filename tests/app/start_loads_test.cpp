// What a start loads before the start page's first frame: only what that page
// shows. So the cost of a start does not grow with the number of pages,
// routes, stores or message sets the application has.

#include "app/router/qml_module_imports.h"
#include "app/router/router.h"
#include "app/router/router_scope.h"
#include "app/shell/shell_scope.h"
#include "app/startup.h"
#include "core/scope_registry.h"
#include "design/back_guard.h"
#include "design/snack_messenger.h"
#include "features/account/account_scope.h"
#include "features/auth/auth_scope.h"
#include "features/notifications/notifications_scope.h"
#include "features/onboarding/onboarding_scope.h"
#include "features/onboarding/onboarding_store.h"
#include "l10n/app_localizations.h"
#include "l10n/locales.h"
#include "layering/layer_check.h"
#include "navigation/page_scopes.h"
#include "prefs/preferences.h"
#include "session/session_scope.h"
#include "support/routed_pages.h"
#include "support/test_scope.h"
#include "support/wait_until.h"
#include "surface/surface_scope.h"
#include "vaultdata/identity/my_identity_providers.h"
#include "vaultdata/vault_scope.h"

#include <gtest/gtest.h>

#include <QMutex>
#include <QQmlAbstractUrlInterceptor>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QSet>

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <typeindex>

using namespace tav;
using tav::test::TestScope;

namespace {

// Every QML document and qmldir the engine resolves, from any of its threads
// (the loader thread compiles ahead of the main one), until it is stopped.
// The engine asks for a qmldir at each place an import may be, so a qmldir
// address names an imported module whether or not the file is there.
class LoadRecorder : public QQmlAbstractUrlInterceptor {
public:
    QUrl intercept(const QUrl& url, DataType type) override
    {
        QMutexLocker lock(&m_mutex);
        if (m_stopped)
            return url;
        if (type == QmlFile)
            m_documents.append(url);
        else if (type == QmldirFile)
            m_qmldirs.append(url);
        return url;
    }
    // Stops recording; gives the documents and qmldirs resolved until now.
    std::pair<QList<QUrl>, QList<QUrl>> stop()
    {
        QMutexLocker lock(&m_mutex);
        m_stopped = true;
        return {m_documents, m_qmldirs};
    }

private:
    QMutex m_mutex;
    bool m_stopped = false;
    QList<QUrl> m_documents;
    QList<QUrl> m_qmldirs;
};

// What one start has loaded, read and built by the time the frame with the
// start page's content is drawn.
struct StartLoads {
    QString startPage;
    QList<QUrl> documents;
    QList<QUrl> qmldirs;
    std::vector<std::type_index> scopes;
    QStringList messageSets; // read by this start
    // Whether start-up, on a machine too busy to draw that frame in time,
    // went on without it and put the controls' theme on before it: the theme
    // comes after the start page by design, at most 100 ms after its content.
    bool frameLate = false;
};

// Runs start-up over the preference file and records, at the content frame.
StartLoads startAndRecord(const QString& preferencePath)
{
    const QStringList setsBefore = readMessageSets();
    // Outlives the engine, so it stays installed to the end: the engine's
    // loader thread may still read the interceptors, and taking one away
    // while it does is a race.
    LoadRecorder recorder;
    QQmlApplicationEngine engine;
    engine.addUrlInterceptor(&recorder);
    Startup startup(engine);
    std::optional<StartLoads> loads;
    const auto record = [&](QQuickWindow* window) {
        if (loads)
            return;
        loads.emplace();
        loads->frameLate = window->property("controlsThemeActive").toBool();
        std::tie(loads->documents, loads->qmldirs) = recorder.stop();
        loads->startPage = startup.scope()->router().pageName();
        loads->scopes = startup.scope()->registry().builtTypes();
        for (const QString& set : readMessageSets())
            if (!setsBefore.contains(set))
                loads->messageSets.append(set);
    };
    QObject::connect(&engine, &QQmlApplicationEngine::objectCreated, &engine, [&](QObject* object, const QUrl&) {
        auto* window = qobject_cast<QQuickWindow*>(object);
        if (!window)
            return;
        // As the first-frame probe tells the content frame: the first whose
        // scene is taken over once the content is built. What the main thread
        // does after that (the frame's own signals among it) comes after it.
        QObject::connect(
            window, &QQuickWindow::beforeSynchronizing, window,
            [&, window] {
                if (window->property("contentReady").toBool())
                    record(window);
            },
            Qt::DirectConnection);
    });
    tav::test::await(startup.run(preferencePath));
    // Start-up goes on without the frame when it is late.
    EXPECT_TRUE(tav::test::waitUntil([&] { return loads.has_value(); })) << "no frame showed the content";
    return loads.value_or(StartLoads{});
}

QString nameOf(const std::type_index& type)
{
    int status = 0;
    std::unique_ptr<char, decltype(&std::free)> name(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), &std::free);
    return QString::fromUtf8(status == 0 ? name.get() : type.name());
}

// "my_identity" as its module names it: "MyIdentity".
QString camelCase(const QString& feature)
{
    QString camel;
    for (const QString& word : feature.split(u'_', Qt::SkipEmptyParts))
        camel += word.left(1).toUpper() + word.mid(1);
    return camel;
}

// The features of src/features.txt by module name, each with the features it
// uses, also by module name.
QHash<QString, QStringList> featureEdges()
{
    const layering::Declarations declarations = layering::readDeclarations({QStringLiteral(TAV_SOURCE_ROOT)});
    for (const layering::Violation& problem : declarations.problems)
        ADD_FAILURE() << problem.text().toStdString();
    QHash<QString, QStringList> edges;
    for (auto it = declarations.features.cbegin(); it != declarations.features.cend(); ++it) {
        QStringList uses;
        for (const QString& used : it->uses)
            uses.append(camelCase(used));
        edges.insert(camelCase(it.key()), uses);
    }
    return edges;
}

// A feature and the features it uses, directly or through others.
QSet<QString> withWhatItUses(const QString& feature)
{
    const QHash<QString, QStringList> edges = featureEdges();
    QSet<QString> found;
    QStringList todo{feature};
    while (!todo.isEmpty()) {
        const QString next = todo.takeFirst();
        if (!found.contains(next)) {
            found.insert(next);
            todo.append(edges.value(next));
        }
    }
    return found;
}

// The module a document or a qmldir address belongs to ("Testavia.Features.Auth"
// for qrc:/Testavia/Features/Auth/SignInScreen.qml or
// file:///…/data/Testavia/Features/Auth/qmldir; "QtQuick.Controls" for
// …/QtQuick/Controls.6.4/qmldir, "QtQuick.Controls.Material.impl" for
// …/QtQuick/Controls/Material/impl/qmldir), or "" for one of neither kind.
QString moduleOf(const QUrl& url)
{
    static const QRegularExpression path(
        QStringLiteral("/((?:Testavia|Qt[A-Za-z]*)(?:\\.[0-9]+)*(?:/[A-Za-z][A-Za-z0-9]*(?:\\.[0-9]+)*)*)/[^/]+$"));
    const QRegularExpressionMatch match = path.match(url.path());
    if (!match.hasMatch())
        return {};
    static const QRegularExpression version(QStringLiteral("\\.[0-9]+"));
    return match.captured(1).remove(version).replace(u'/', u'.');
}

const QString kFeatures = QStringLiteral("Testavia.Features.");

} // namespace

// For each start, the frame that shows the start page's content is preceded
// by what that page shows alone:
//  - of the feature modules, the documents and imports of the start page's
//    feature and of those it uses; besides them, only the shared layers';
//  - of the routed pages, the start page's document alone;
//  - no import of the styled controls;
//  - of the subsystems' scopes, those the router, the shell's frame (for a
//    page in it) and the start page read;
//  - of the message sets, the UI language's and the fallback's.
TEST(StartLoads, OnlyWhatTheStartPageShowsIsLoadedBeforeItsFirstFrame)
{
    const QString stored = QStringLiteral("AQI=");
    const QHash<QString, PreferenceStore::Value> vaultInFrench{{OnboardingKeys::wrappedSecret, stored},
                                                               {OnboardingKeys::ed25519Pub, stored},
                                                               {PrefKeys::locale, QStringLiteral("fr")}};
    // What every start reads: the router and the answers it asks for (the
    // session, whether this device holds a vault), the notices' host and the
    // scopes the router gives the start page.
    const std::vector<std::type_index> routed{typeid(RouterScope),  typeid(SessionScope),   typeid(OnboardingScope),
                                              typeid(AccountScope), typeid(SnackMessenger), typeid(PageScopes)};
    // The shell's frame: its state and sources (closing the session, the
    // owner's name on its card, the owner's notifications, the unread count
    // of the notifications' feed, which on a locked vault makes no client and
    // sends nothing) and its back key.
    const std::vector<std::type_index> framed{typeid(ShellScope),         typeid(AuthScope),  typeid(SurfaceScope),
                                              typeid(VaultScope),         typeid(MyIdentityScope), typeid(BackGuards),
                                              typeid(NotificationsScope)};
    const struct {
        const char* name;
        QHash<QString, PreferenceStore::Value> stored;
        const char* startPage;
        const char* language;
        std::vector<std::type_index> scopes; // besides those of every start
    } cases[] = {
        {"a fresh preference file", {}, "OnboardingScreen", "en", {}},
        {"a fresh preference file in Arabic", {{PrefKeys::locale, QStringLiteral("ar")}}, "OnboardingScreen", "ar", {}},
        {"a device that holds a vault, in French", vaultInFrench, "SignInScreen", "fr", framed},
    };
    QSet<QString> pages;
    for (const auto& routed : tav::test::routedPageTypes())
        pages.insert(routed.type);
    const QSet<QString> shared{QStringLiteral("Testavia"),        QStringLiteral("Testavia.Shell"),
                               QStringLiteral("Testavia.Design"), QStringLiteral("Testavia.L10n"),
                               QStringLiteral("Testavia.Navigation"), QStringLiteral("Testavia.Prefs")};

    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TestScope written(c.stored);
        tav::test::await(written.scope->preferences().setValues({{QStringLiteral("tav.written"), true}}));
        written.reopen();
        const StartLoads loads = startAndRecord(written.prefsPath());
        ASSERT_EQ(loads.startPage, QString::fromLatin1(c.startPage));

        const QString startModule = QString::fromLatin1(qmlModuleOfType(loads.startPage));
        ASSERT_TRUE(startModule.startsWith(kFeatures)) << startModule.toStdString();
        const QSet<QString> features = withWhatItUses(startModule.mid(kFeatures.size()));
        const auto allowedModule = [&](const QString& module) {
            return shared.contains(module) || (module.startsWith(kFeatures) && features.contains(module.mid(kFeatures.size())));
        };
        // Each fault once, by module or page.
        QStringList foreignModules, otherPages, styledImports;
        const auto note = [](QStringList& list, const QString& what) {
            if (!list.contains(what))
                list.append(what);
        };
        bool startPageLoaded = false;
        for (const QUrl& document : loads.documents) {
            const QString module = moduleOf(document);
            const QString type = document.fileName().chopped(4); // without ".qml"
            startPageLoaded = startPageLoaded || type == loads.startPage;
            if (module.startsWith(u"Testavia") && !allowedModule(module))
                note(foreignModules, document.toString());
            if (type != loads.startPage && pages.contains(type))
                note(otherPages, document.toString());
        }
        for (const QUrl& qmldir : loads.qmldirs) {
            const QString module = moduleOf(qmldir);
            if (module.startsWith(u"Testavia.") && !allowedModule(module))
                note(foreignModules, QStringLiteral("import ") + module);
            if (module.startsWith(u"QtQuick.Controls"))
                note(styledImports, module);
        }
        EXPECT_TRUE(startPageLoaded) << "the recorder saw no document of the start page";
        EXPECT_EQ(foreignModules, QStringList()) << "of a module " << startModule.toStdString() << " does not use";
        EXPECT_EQ(otherPages, QStringList()) << "pages other than " << c.startPage;
        if (!loads.frameLate) {
            EXPECT_EQ(styledImports, QStringList());
        }

        std::vector<std::type_index> needed = routed;
        needed.insert(needed.end(), c.scopes.begin(), c.scopes.end());
        QStringList otherScopes;
        for (const std::type_index& scope : loads.scopes)
            if (std::find(needed.begin(), needed.end(), scope) == needed.end())
                otherScopes.append(nameOf(scope));
        EXPECT_EQ(otherScopes, QStringList()) << "scopes the start does not need";

        for (const QString& set : loads.messageSets)
            EXPECT_TRUE(set == QLatin1String(c.language) || set == fallbackLocale()) << "read the messages in " << set.toStdString();
    }
}
