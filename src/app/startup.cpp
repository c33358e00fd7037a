#include "app/startup.h"

#include "app/process_environment.h"
#include "app/router/qml_module_imports.h"
#include "app/router/router.h"
#include "core/background.h"
#include "design/resource_images.h"
#include "design/start_fonts.h"
#include "design/tav_theme.h"
#include "l10n/app_localizations.h"
#include "l10n/l10n.h"
#include "l10n/locales.h"
#include "platform/preference_store.h"
#include "platform/private_files.h"
#include "platform/secure_http/http_client_factory.h"
#include "prefs/preferences.h"
#include "services/updater/core_update_installer.h"
#include "services/updater/updater_service.h"

#include <QAccessible>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPointer>
#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QQmlFileSelector>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTimer>
#include <QtConcurrent>
#include <QCoroFuture>
#include <QCoroSignal>
#include <QPromise>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <exception>
#include <optional>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace tav {

QString qmlImportDir()
{
    // The data folder beside the executable; tools and tests one level below
    // the program folder find it one level up.
    const QString appDir = QCoreApplication::applicationDirPath();
    for (const QString& candidate : {appDir + QStringLiteral("/data"), appDir + QStringLiteral("/../data")})
        if (QFileInfo::exists(candidate + QStringLiteral("/Testavia/qmldir")))
            return QDir(candidate).absolutePath();
    return appDir + QStringLiteral("/data");
}

void prepareApplicationEngine(QQmlApplicationEngine& engine)
{
    static constexpr char kPrepared[] = "tavApplicationEnginePrepared";
    if (engine.property(kPrepared).toBool())
        return;
    engine.setProperty(kPrepared, true);
    // A selector there already came with a load made elsewhere, which may
    // have left work on the loader thread: it stays.
    if (engine.findChild<QQmlFileSelector*>(QString(), Qt::FindDirectChildrenOnly))
        return;
    const QList<QObject*> before = engine.rootObjects();
    // Loaded from data, the document is compiled before the call returns and
    // asks for nothing further.
    engine.loadData("import QtQml\nQtObject {}\n", QUrl(QStringLiteral("qrc:/testavia-engine-start.qml")));
    for (QObject* object : engine.rootObjects())
        if (!before.contains(object))
            delete object;
    // The application's QML has no file-selector variants ("+name" folders);
    // the selector would only look for them beside every file and folder
    // loaded from now on, a few look-ups each.
    delete engine.findChild<QQmlFileSelector*>(QString(), Qt::FindDirectChildrenOnly);
}

QObject* loadRootView(QQmlApplicationEngine& engine, RootVisibility visibility, QVariantMap initial)
{
    prepareApplicationEngine(engine);
    engine.addImportPath(qmlImportDir());
    const QList<QObject*> before = engine.rootObjects();
    if (visibility == RootVisibility::Hidden)
        initial.insert(QStringLiteral("visible"), false);
    if (!initial.isEmpty())
        engine.setInitialProperties(initial);
    // By its own address: the engine takes the type start-up had compiled
    // ahead at once, where a document written here would first wait for
    // every document the loader thread was asked for before it.
    engine.load(qmlTypeFileUrl(QStringLiteral("Main")));
    if (!initial.isEmpty())
        engine.setInitialProperties({});
    for (QObject* object : engine.rootObjects())
        if (!before.contains(object))
            return object;
    return nullptr;
}

QList<QFont> firstStartFonts()
{
    struct Face {
        bool icon;
        int pixelSize;
        QFont::Weight weight;
    };
    static constexpr Face kFaces[] = {
        {false, 22, QFont::DemiBold}, {false, 15, QFont::DemiBold}, {false, 14, QFont::Normal},
        {false, 12, QFont::Normal},   {false, 11, QFont::DemiBold}, {true, 20, QFont::Normal},
        {true, 14, QFont::Normal},
    };
    const QFont application = QGuiApplication::font();
    QList<QFont> fonts{application};
    for (const Face& face : kFaces) {
        QFont font = application;
        if (face.icon)
            font.setFamily(QString::fromLatin1(kIconFontFamily));
        font.setPixelSize(face.pixelSize);
        font.setWeight(face.weight);
        fonts.append(font);
    }
    return fonts;
}

namespace {

// Gives the pages of the allocator's heaps that hold no allocation back to
// the system.
void releaseFreeMemory()
{
#ifdef __GLIBC__
    malloc_trim(0);
#endif
}

// A shown window whose native window the platform could not create: Qt goes
// on without one, so start-up ends here instead of running with no window.
void requireNativeWindow(QObject* root)
{
    const auto* window = qobject_cast<QWindow*>(root);
    if (window == nullptr || (window->isVisible() && window->handle() == nullptr))
        throw std::runtime_error("the window could not be created");
}

// Turns the controls' theme on for the window at the first thing that can
// bring a styled control: the person's first press, key, wheel turn or touch
// (handled before the window delivers it), a navigation, or an assistive
// technology, which presses controls without any input event (at once when
// one is already connected). Nothing on the start pages uses the styled
// controls, and importing their style compiles and loads the controls' whole
// module, which a window left alone never needs.
class ControlsThemeOnFirstUse final : public QObject, private QAccessible::ActivationObserver {
public:
    ControlsThemeOnFirstUse(QQuickWindow& window, Router& router) : QObject(&window), m_window(window)
    {
        window.installEventFilter(this);
        m_navigated = connect(&router, &Router::navigated, this, &ControlsThemeOnFirstUse::apply);
        QAccessible::installActivationObserver(this);
        if (QAccessible::isActive())
            apply();
    }
    ~ControlsThemeOnFirstUse() override { QAccessible::removeActivationObserver(this); }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::MouseButtonPress:
        case QEvent::Wheel:
        case QEvent::TouchBegin:
        case QEvent::TabletPress:
            apply();
            break;
        default:
            break;
        }
        return false;
    }

private:
    void accessibilityActiveChanged(bool active) override
    {
        if (active)
            apply();
    }

    void apply()
    {
        if (m_applied)
            return;
        // The observer goes with the object: the list of observers may be
        // being walked right now.
        m_applied = true;
        m_window.removeEventFilter(this);
        QObject::disconnect(m_navigated);
        m_window.setProperty("controlsThemeActive", true);
        deleteLater();
    }

    QQuickWindow& m_window;
    QMetaObject::Connection m_navigated;
    bool m_applied = false;
};

// Completes once the window has swapped a frame, or after `limit` when it
// shows none (e.g. a window the platform keeps covered).
QCoro::Task<void> firstFrameOf(QQuickWindow* window, std::chrono::milliseconds limit)
{
    auto promise = std::make_shared<QPromise<void>>();
    const QFuture<void> shown = promise->future();
    promise->start();
    const auto finish = [promise] {
        if (!promise->future().isFinished())
            promise->finish();
    };
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, &timer, finish);
    // Queued: a threaded render loop swaps on its own thread.
    QObject::connect(window, &QQuickWindow::frameSwapped, &timer, finish, Qt::QueuedConnection);
    timer.start(limit);
    co_await shown;
}

// Completes once none of `documents` is loading any more.
QCoro::Task<void> loaded(const std::vector<std::unique_ptr<QQmlComponent>>& documents)
{
    const auto loading = [&documents] {
        return std::find_if(documents.begin(), documents.end(), [](const auto& d) { return d->isLoading(); });
    };
    for (auto document = loading(); document != documents.end(); document = loading())
        co_await qCoro(document->get(), &QQmlComponent::statusChanged);
}

} // namespace

QCoro::Task<VersionGateOutcome> defaultVersionGate(PreferenceStore& preferences, QQmlApplicationEngine& engine,
                                                   const AppScopeOptions& options)
{
    // The security contexts may still be on their way from a worker.
    co_await options.http->ready();
    VersionGateSettings settings;
    settings.authBaseUrl = options.services.authBaseUrl;
    settings.feedUrl = options.services.updateFeedUrl;
    if (options.coreLib)
        settings.installer = std::make_shared<CoreUpdateInstaller>(options.coreLib);
    settings.client = options.http->create();
    // The root view is built while the answer is on the way, which keeps this
    // thread busy.
    settings.client->setSendsFromWorker(true);
    co_return co_await runVersionGate(preferences, engine, std::move(settings));
}

Startup::Startup(QQmlApplicationEngine& engine, StartupHooks hooks, AppScopeOptions options)
    : m_engine(engine), m_hooks(std::move(hooks)), m_options(std::move(options))
{
}

Startup::~Startup()
{
    // The workers use the font database and the resources, which go with the
    // application object.
    for (QFuture<void>& work : m_textPrepared)
        work.waitForFinished();
    m_startFontsKept.waitForFinished();
}

void Startup::prepareTextInBackground()
{
    // What the first texts and pictures need, read while the core binds and
    // the window is built: the font database with the design's files, and the
    // messages of the fallback language (other languages load when asked
    // for); and the start pages' images, decoded.
    m_textPrepared = {registerDesignFontFilesInBackground(),
                      QtConcurrent::run([] { lookupAppLocalizations(fallbackLocale()); }),
                      QtConcurrent::run([] { prefetchResourceImages(startResourceImages()); })};
}

QCoro::Task<void> Startup::run(QString preferencePath)
{
    // The application object and the engine exist already.
    mark("run");
    // Before the loader thread is given any work.
    prepareApplicationEngine(m_engine);
    m_engine.addImportPath(qmlImportDir());
    // The root window's types load on the engine's loader thread while the
    // core binds. They decide when the window can be built, so they are asked
    // for first, before any worker starts. That thread takes one document at
    // a time, in the order they are asked for; the content's and the start
    // page's are asked for as soon as the window's are in, and the window is
    // built from its compiled type meanwhile. The plug-in modules the start
    // pages import come with the window's types: a first import waits for
    // the main thread, which answers at once now and only after the window's
    // first frame later.
    preload({qmlTypeFileUrl(QStringLiteral("Main")), qmlTypeFileUrl(QStringLiteral("StartImports"))});
    AppScopeOptions options = m_options;
    completeScopeOptions(options);
    // The HTTPS clients' security contexts are built on a worker while the
    // core binds and the preference store is read.
    options.http->prepare();
    prepareTextInBackground();
    startMakingKeptFonts(deviceStateFolderFor(options, preferencePath));

    // The native core, when a build binds one.
    if (m_hooks.bindNativeCore)
        options.coreLib = co_await m_hooks.bindNativeCore();
    mark("core-bound");

    // The preference store, read once.
    std::unique_ptr<PreferenceStore> store = co_await PreferenceStore::open(preferencePath);
    PreferenceStore& preferences = *store;
    mark("preferences-read");
    // The gate's request needs the security contexts, which the worker has
    // been building all along: once they are in, the request leaves before the
    // root view is built and travels while it is, instead of leaving only
    // after it.
    co_await options.http->ready();
    mark("security-contexts");

    // The minimum-version gate asks first. While its answer is on the way, the
    // routed application is built, hidden; it is shown once the gate lets the
    // application start, and dropped when the gate shows its own screen or
    // fails. The gate holds `preferences` and `options` until it is done, so it
    // is always awaited.
    std::optional<QCoro::Task<VersionGateOutcome>> gate;
    if (m_hooks.versionGate)
        gate.emplace(m_hooks.versionGate(preferences, m_engine, options));

    // The root scope and the routed application inside it.
    QPointer<QObject> root;
    std::exception_ptr rootFailure;
    try {
        m_scope = std::make_unique<AppScope>(std::move(store), options);
        m_scope->attachTo(m_engine);
        m_scope->l10n().setLocale(resolveLocale(m_scope->localeController().value()));
        m_scope->l10n().prepareMessageSet();
        mark("scope");
        // Until the window's types are in, this thread makes the start
        // page's font engines and answers the loader thread's calls.
        co_await loaded(m_preloads);
        // The content's types and those of the first page, which the stored
        // state decides (onboarding, sign-in or the vault), in the order the
        // content builds them: the loader thread goes on to them at once,
        // while this thread builds the window and shows its backdrop, and
        // each part of the content can be built as soon as its own are in.
        const QString& startRoute = m_scope->options().startRoute;
        preload(QList<QUrl>{qmlTypeFileUrl(QStringLiteral("AppContent"))}
                + pageTypeFiles(m_scope->router().resolve(startRoute.isEmpty() ? QStringLiteral("/") : startRoute)));
        // The window is built without its content, which is built once the
        // window shows: the window appears at once with its backdrop.
        QVariantMap initial{{QStringLiteral("contentActive"), false}, {QStringLiteral("controlsThemeActive"), false}};
        if (!m_scope->options().startRoute.isEmpty())
            initial.insert(QStringLiteral("initialRoute"), m_scope->options().startRoute);
        root = loadRootView(m_engine, RootVisibility::Hidden, initial);
        if (!root)
            throw std::runtime_error("the root view failed to load");
        mark("root-window");
    } catch (...) {
        rootFailure = std::current_exception();
    }

    VersionGateOutcome outcome;
    if (gate) {
        // The start page's font engines not made while the window's types
        // loaded are made while the gate's answer travels, when the design's
        // font files are in by now; else once the window shows.
        if (root && !gate->isReady() && m_textPrepared.first().isFinished())
            prepareKeptFonts();
        try {
            outcome = co_await std::move(*gate);
        } catch (...) {
            dropRootView(root, std::move(store));
            throw;
        }
        m_updater = std::move(outcome.updater);
        mark("gate");
    }
    if (!outcome.mayStart) {
        // The update-required screen keeps the store its updater writes to.
        dropRootView(root, std::move(store));
        co_return;
    }
    if (rootFailure) {
        dropRootView(root, std::move(store));
        std::rethrow_exception(rootFailure);
    }
    root->setProperty("visible", true);
    requireNativeWindow(root);
    mark("shown");
    co_await firstFrameOf(qobject_cast<QQuickWindow*>(root.data()), std::chrono::milliseconds(100));
    if (!root)
        co_return;
    mark("backdrop-frame");
    // The design's font files, which the first texts need; the worker has
    // mostly finished by now.
    QFuture<void> fontFiles = m_textPrepared.first();
    co_await fontFiles;
    if (!root)
        co_return;
    // The start page's font engines, unless made during the gate's wait.
    prepareKeptFonts();
    root->setProperty("contentActive", true);
    if (!root->property("contentReady").toBool())
        throw std::runtime_error("the root view failed to load");
    m_preloads.clear();
    mark("content");

    // The launch check (its answer is not used) and the daily checks.
    if (m_updater) {
        // The check keeps its updater alive until it is done.
        auto launchCheck = [](std::shared_ptr<UpdaterService> updater) -> QCoro::Task<void> {
            co_await updater->checkOnLaunch();
        };
        runInBackground(launchCheck(m_updater), m_updater.get(), {QStringLiteral("updater"), {}});
        m_updater->startPeriodicChecks([](const UpdateAvailability& a) { reportPeriodicAvailability(a, {}); });
    }

    // What start-up built and no longer uses is given back once the content
    // is on screen: the compiled types nothing holds any more (the preloaded
    // documents', among them) and the free memory in the allocator's heaps.
    co_await firstFrameOf(qobject_cast<QQuickWindow*>(root.data()), std::chrono::milliseconds(100));
    if (!root)
        co_return;
    // The controls' theme: a start page shows no styled control, a page asked
    // for by address may.
    if (m_scope->options().startRoute.isEmpty())
        new ControlsThemeOnFirstUse(*qobject_cast<QQuickWindow*>(root.data()), m_scope->router());
    else
        root->setProperty("controlsThemeActive", true);
    keepStartFonts(qobject_cast<QQuickWindow*>(root.data())->contentItem());
    m_engine.trimComponentCache();
    dropPrefetchedResourceImages();
    if (m_hooks.started)
        m_hooks.started();
    releaseFreeMemory();
}

void Startup::mark(const char* phase) const
{
    if (m_probe != FirstFrameProbe::Off)
        writePhaseLine(phase);
}

void Startup::preload(const QList<QUrl>& files)
{
    for (const QUrl& file : files)
        if (!file.isEmpty())
            m_preloads.push_back(std::make_unique<QQmlComponent>(&m_engine, file, QQmlComponent::Asynchronous));
}

void Startup::startMakingKeptFonts(const QString& deviceStateFolder)
{
    if (!deviceStateFolder.isEmpty())
        m_keptFontsPath = deviceStateFolder + QStringLiteral("/start-fonts.txt");
    QList<QFont> fonts;
    // A few hundred bytes; a file far larger is not one this program wrote.
    constexpr qint64 kLargestKeptList = 64 * 1024;
    QFile file(m_keptFontsPath);
    if (m_keptFontsPath.isEmpty() || !file.exists()) {
        fonts = firstStartFonts();
    } else if (file.size() <= kLargestKeptList && file.open(QIODevice::ReadOnly)) {
        m_keptFonts = file.readAll();
        KeptFonts kept = decodeKeptFonts(m_keptFonts);
        m_keptFontsLaterVersion = kept.laterVersion;
        fonts = std::move(kept.fonts);
    }
    m_keptFontEngines = std::make_unique<FontEngineMaker>(std::move(fonts), m_textPrepared.first(),
                                                          [this] { markKeptFontsPrepared(); });
}

void Startup::prepareKeptFonts()
{
    if (m_keptFontsPrepared || !m_keptFontEngines)
        return;
    prepareFontEngines(m_keptFontEngines->takeRest());
    m_keptFontEngines.reset();
    markKeptFontsPrepared();
}

void Startup::markKeptFontsPrepared()
{
    if (std::exchange(m_keptFontsPrepared, true))
        return;
    mark("fonts-prepared");
}

void Startup::keepStartFonts(const QQuickItem* content)
{
    const QString path = m_keptFontsPath;
    // A list a later version wrote stays as it is.
    if (path.isEmpty() || m_keptFontsLaterVersion)
        return;
    QByteArray bytes = encodeKeptFonts(fontsOfVisibleTexts(content));
    if (bytes == m_keptFonts)
        return;
    m_keptFonts = bytes;
    m_startFontsKept = QtConcurrent::run([path, bytes = std::move(bytes)] {
        if (const QString error = writePrivateFileAndFolder(path, bytes); !error.isEmpty())
            std::fprintf(stderr, "[startup] the start page's fonts were not kept: %s\n", qPrintable(error));
    });
}

void Startup::dropRootView(QObject* root, std::unique_ptr<PreferenceStore> unusedStore)
{
    m_preloads.clear();
    // The window was never shown; the engine forgets a root object once it is gone.
    delete root;
    m_gatedPreferences = std::move(unusedStore);
    if (m_scope) {
        m_gatedPreferences = m_scope->releasePreferences();
        m_scope.reset();
    }
}

int Startup::exec(QGuiApplication& app)
{
    if (!m_hooks.versionGate)
        m_hooks.versionGate = defaultVersionGate;
    m_probe = firstFrameProbeFromEnvironment();
    installFirstFrameProbe(m_engine, m_probe);
    int failure = 0;
    bool done = false;
    auto task = [](Startup* self, int* failure, bool* done) -> QCoro::Task<void> {
        try {
            co_await self->run(defaultPreferencePath());
        } catch (const std::exception& e) {
            std::fprintf(stderr, "[startup] %s\n", e.what());
            std::fflush(stderr);
            *failure = 1;
        }
        *done = true;
        if (*failure)
            QCoreApplication::exit(1);
    }(this, &failure, &done);
    if (done)
        return failure;
    const int code = app.exec();
    return failure ? failure : code;
}

} // namespace tav
