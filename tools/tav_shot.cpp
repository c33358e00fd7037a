// Renders the application at a given size, theme and language to a PNG, so a
// person can look at a page without running the whole program.
//
//   tav_shot [--route PATH] [--lang CODE] [--theme dark|light] [--size WxH]
//            [--focus OBJECTNAME] [--out FILE] [--prefs FILE]
//            [--now MS] [--entries FILE] [--items FILE] [--business]
//            [--professionals FILE]
//            [--env-file FILE --phrase-file FILE] [--concierges SLUG,...]
//
// The route is shown as the application would show it, redirects included,
// in the language that leads it. --lang sets the language of a route without
// one (and of the stored setting); a --lang that contradicts the route's
// language is refused. --focus gives the keyboard focus, as the Tab key would,
// to the item of that name (or to the first control inside it), which
// scrolls it into view and shows its focus ring.
//
// Without --prefs the preference store is a fresh one in dark theme and the
// page's language unless --theme and --lang say otherwise. With --prefs, FILE
// is opened as the application opens its own, so the page shows the state FILE
// holds (a vault on the device, the stored theme); --theme and --lang, when
// given, replace the stored ones in memory only. Nothing is written to FILE.
// Values the application sealed with the device key open when its key file
// lies beside FILE.
//
// --now fixes the clock at MS milliseconds since the epoch. --entries opens an
// unlocked session over a vault in memory that holds the entries of FILE (a
// JSON list of objects with the fields of a vault entry), so the vault's
// pages show them without the core or the services. --items writes one JSON
// line per visible item that has an object name or a text: its name, text and
// place in window coordinates. --business starts in the business vault's
// context in place of the personal one. --professionals fills the
// professional service with the directory, connections, reviews and KYC
// status of FILE (a JSON object; see support/professional_fixture.h), which
// the running application never holds.
//
// --concierges fills the concierge directory, empty in the application, with
// those demonstration profiles, so that the directory, profile and booking
// pages can be looked at; an unknown slug is refused.
//
// --env-file and --phrase-file, together, render against the running local
// services instead: the owner of the recovery phrase in FILE, with a token
// from the services' control interface (ENV-FILE is the one the services
// write), in an unlocked session over the real core beside this program, as
// tav_vault does. The pages of the vault and of the recipients then show what
// the services hold for that owner. They exclude --entries.
#include "app/app_scope.h"
#include "app/startup.h"
#include "features/concierge/concierge_scope.h"
#include "features/dashboard/dashboard_scope.h"
#include "features/professional/professional_scope.h"
#include "l10n/l10n.h"
#include "l10n/locales.h"
#include "platform/preference_store.h"
#include "prefs/preferences.h"
#include "session/session_scope.h"
#include "support/device_sealer_beside.h"
#include "support/manual_clock.h"
#include "support/named_item.h"
#include "support/memory_sealer.h"
#include "support/memory_vault_repository.h"
#include "support/preference_values.h"
#include "support/professional_fixture.h"
#include "support/sync_wait.h"
#include "vault/vault_tools.h"
#include "vaultdata/vault_scope.h"

#include <QCommandLineParser>
#include <QFile>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <optional>

namespace {

// The item itself when the Tab key stops on it, else the first such item
// inside it.
QQuickItem* focusStop(QQuickItem* item)
{
    if (item->activeFocusOnTab() && item->isVisible() && item->isEnabled())
        return item;
    for (QQuickItem* child : item->childItems())
        if (QQuickItem* found = focusStop(child))
            return found;
    return nullptr;
}

// One JSON line per visible item under root that has an object name or a
// text, in window coordinates.
void writeItems(QQuickItem* root, QIODevice& out)
{
    if (!root || !root->isVisible())
        return;
    const QString text = root->property("text").toString();
    if (!root->objectName().isEmpty() || !text.isEmpty()) {
        const QRectF box = root->mapRectToScene(QRectF(0, 0, root->width(), root->height()));
        const QJsonObject line{{QStringLiteral("name"), root->objectName()}, {QStringLiteral("text"), text},
                               {QStringLiteral("x"), box.x()}, {QStringLiteral("y"), box.y()},
                               {QStringLiteral("width"), box.width()}, {QStringLiteral("height"), box.height()}};
        out.write(QJsonDocument(line).toJson(QJsonDocument::Compact) + '\n');
    }
    for (QQuickItem* child : root->childItems())
        writeItems(child, out);
}

} // namespace

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);

    QCommandLineParser cli;
    cli.setApplicationDescription(QStringLiteral("Render a Testavia page to a PNG file."));
    cli.addHelpOption();
    const QCommandLineOption route(QStringLiteral("route"), QStringLiteral("Path to show, e.g. /en/vault."), QStringLiteral("path"));
    const QCommandLineOption lang(QStringLiteral("lang"),
                                  QStringLiteral("Language code (en, fr, es, ar); the route's own language when it has one, else en."),
                                  QStringLiteral("code"));
    const QCommandLineOption theme(QStringLiteral("theme"), QStringLiteral("dark or light."), QStringLiteral("mode"), QStringLiteral("dark"));
    const QCommandLineOption size(QStringLiteral("size"), QStringLiteral("Window size WxH."), QStringLiteral("size"), QStringLiteral("1280x900"));
    const QCommandLineOption out(QStringLiteral("out"), QStringLiteral("PNG file to write."), QStringLiteral("file"), QStringLiteral("shot.png"));
    const QCommandLineOption prefs(QStringLiteral("prefs"), QStringLiteral("Preference file to use."), QStringLiteral("file"));
    const QCommandLineOption focus(QStringLiteral("focus"),
                                   QStringLiteral("Give the keyboard focus to the item of this objectName before grabbing."),
                                   QStringLiteral("objectName"));
    const QCommandLineOption now(QStringLiteral("now"), QStringLiteral("Fix the clock at this many milliseconds since the epoch."),
                                 QStringLiteral("ms"));
    const QCommandLineOption entries(QStringLiteral("entries"),
                                     QStringLiteral("Show an unlocked vault holding the entries of this JSON file."),
                                     QStringLiteral("file"));
    const QCommandLineOption items(QStringLiteral("items"),
                                   QStringLiteral("Write the visible named or texted items as JSON lines to this file."),
                                   QStringLiteral("file"));
    const QCommandLineOption business(QStringLiteral("business"), QStringLiteral("Start in the business vault's context."));
    const QCommandLineOption envFile(QStringLiteral("env-file"),
                                     QStringLiteral("The local services' env file: render against them (with --phrase-file)."),
                                     QStringLiteral("file"));
    const QCommandLineOption phraseFile(QStringLiteral("phrase-file"),
                                        QStringLiteral("The recovery phrase of the owner whose session is unlocked (with --env-file)."),
                                        QStringLiteral("file"));
    const QCommandLineOption professionals(QStringLiteral("professionals"),
                                           QStringLiteral("Fill the professional service from this JSON file."),
                                           QStringLiteral("file"));
    const QCommandLineOption concierges(QStringLiteral("concierges"),
                                        QStringLiteral("Fill the concierge directory with these demonstration profiles."),
                                        QStringLiteral("slug,..."));
    cli.addOptions({route, lang, theme, size, out, prefs, focus, now, entries, items, business, envFile, phraseFile,
                    professionals, concierges});
    cli.process(app);

    // The language: the route's own, which --lang may repeat but not contradict.
    const QStringList segments = cli.value(route).split(u'/');
    const QString routeLocale = segments.size() > 1 && tav::findLocale(segments.at(1)) ? segments.at(1) : QString();
    if (cli.isSet(lang) && !tav::findLocale(cli.value(lang))) {
        std::fprintf(stderr, "tav_shot: unknown language %s\n", qPrintable(cli.value(lang)));
        return 2;
    }
    if (cli.isSet(lang) && !routeLocale.isEmpty() && cli.value(lang) != routeLocale) {
        std::fprintf(stderr, "tav_shot: --lang %s contradicts the route's language %s; drop --lang or change the route\n",
                     qPrintable(cli.value(lang)), qPrintable(routeLocale));
        return 2;
    }
    const QString locale = !routeLocale.isEmpty() ? routeLocale : cli.isSet(lang) ? cli.value(lang) : QStringLiteral("en");

    const QStringList wh = cli.value(size).split(u'x');
    const int width = wh.value(0).toInt();
    const int height = wh.value(1).toInt();
    if (width <= 0 || height <= 0) {
        std::fprintf(stderr, "tav_shot: --size must be WxH, e.g. 1280x900\n");
        return 2;
    }

    tav::AppScopeOptions options;
    if (cli.isSet(now)) {
        bool ok = false;
        const qint64 ms = cli.value(now).toLongLong(&ok);
        if (!ok) {
            std::fprintf(stderr, "tav_shot: --now must be milliseconds since the epoch\n");
            return 2;
        }
        options.clock = std::make_shared<tav::ManualClock>(ms);
    }
    QList<tav::VaultEntry> vaultEntries;
    if (cli.isSet(entries)) {
        try {
            vaultEntries = tav::MemoryVaultRepository::readEntries(cli.value(entries));
        } catch (const std::exception& e) {
            std::fprintf(stderr, "tav_shot: %s\n", e.what());
            return 2;
        }
    }
    std::optional<tav::ProfessionalSeed> professionalSeed;
    if (cli.isSet(professionals)) {
        try {
            professionalSeed = tav::tools::readProfessionalSeed(cli.value(professionals));
        } catch (const std::exception& e) {
            std::fprintf(stderr, "tav_shot: %s\n", e.what());
            return 2;
        }
    }

    // The concierges, in the order given.
    const QStringList conciergeSlugs = cli.value(concierges).split(u',', Qt::SkipEmptyParts);
    for (const QString& slug : conciergeSlugs)
        if (!tav::conciergeTestimonialProfile(slug, QString())) {
            std::fprintf(stderr, "tav_shot: no demonstration concierge %s\n", qPrintable(slug));
            return 2;
        }

    // Against the local services: the owner of the phrase, a token for them.
    if (cli.isSet(envFile) != cli.isSet(phraseFile)) {
        std::fprintf(stderr, "tav_shot: --env-file and --phrase-file go together\n");
        return 2;
    }
    if (cli.isSet(envFile) && cli.isSet(entries)) {
        std::fprintf(stderr, "tav_shot: --entries and --env-file exclude each other\n");
        return 2;
    }
    std::optional<tav::tools::VaultOwner> servicesOwner;
    QString servicesToken;
    if (cli.isSet(envFile)) {
        try {
            const tav::tools::ServicesEnv env = tav::tools::ServicesEnv::read(cli.value(envFile));
            QString phrase = tav::tools::readPhraseFile(cli.value(phraseFile));
            options.coreLib = tav::syncWait(tav::bindNativeCore());
            servicesOwner = tav::syncWait(tav::tools::ownerOfPhrase(*options.coreLib, std::move(phrase), cli.value(phraseFile)));
            servicesToken = tav::syncWait(tav::tools::controlToken(env, servicesOwner->userId));
            tav::tools::useServices(options, env);
        } catch (const std::invalid_argument& e) {
            std::fprintf(stderr, "tav_shot: %s\n", e.what());
            return 2;
        } catch (const std::exception& e) {
            std::fprintf(stderr, "tav_shot: %s\n", e.what());
            return 1;
        }
    }

    QTemporaryDir tmp;
    // The store the shot renders from: its writes go to a temporary file, so
    // rendering never changes FILE.
    QHash<QString, tav::PreferenceStore::Value> values;
    if (cli.isSet(prefs)) {
        std::unique_ptr<tav::PreferenceStore> opened;
        try {
            opened = tav::syncWait(tav::PreferenceStore::open(cli.value(prefs)));
        } catch (const std::exception& e) {
            std::fprintf(stderr, "tav_shot: %s\n", e.what());
            return 1;
        }
        values = tav::preferenceValues(*opened);
    }
    if (!cli.isSet(prefs) || cli.isSet(theme))
        values.insert(tav::PrefKeys::themeMode,
                      cli.value(theme) == u"light" ? QStringLiteral("light") : QStringLiteral("dark"));
    if (!cli.isSet(prefs) || cli.isSet(lang))
        values.insert(tav::PrefKeys::locale, locale);
    auto store = tav::PreferenceStore::fromValues(tmp.filePath(QStringLiteral("preferences.json")), std::move(values));
    // Without a route's or a given language, the stored one.
    const QString shown = !routeLocale.isEmpty() || cli.isSet(lang)
                              ? locale
                              : tav::resolveLocale(store->getString(tav::PrefKeys::locale).value_or(locale));
    // Values sealed with the device key open with the key beside FILE, through
    // the native core; without one, sealing is done in memory (rendering
    // writes only to the temporary file).
    if (cli.isSet(prefs)) {
        try {
            tav::useDeviceKeyBeside(cli.value(prefs), options);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "tav_shot: sealed values stay closed: %s\n", e.what());
        }
    }
    if (!options.deviceSealer)
        options.deviceSealer = std::make_shared<tav::MemorySealer>();
    tav::AppScope scope(std::move(store), options);
    scope.l10n().setLocale(shown);
    if (professionalSeed) {
        auto seam = std::make_shared<tav::ProfessionalServiceSeam>(tav::ProfessionalServiceSeam{*professionalSeed});
        scope.registry().provide<tav::ProfessionalServiceSeam>(
            [seam]() -> tav::ProfessionalServiceSeam& { return *seam; });
    }
    if (cli.isSet(concierges)) {
        auto directory = std::make_shared<tav::ConciergeDirectorySeam>();
        const tav::ConciergeDirectory demos(tav::conciergeDemoProfiles(
            scope.services().conciergePortraitBaseUrl));
        for (const QString& slug : conciergeSlugs)
            directory->profiles.append(*demos.bySlug(slug));
        scope.registry().provide<tav::ConciergeDirectorySeam>(
            [directory]() -> tav::ConciergeDirectorySeam& { return *directory; });
    }
    if (cli.isSet(entries)) {
        std::shared_ptr<tav::Clock> clock = scope.clockPtr();
        auto seam = std::make_shared<tav::VaultRepositorySeam>();
        seam->make = [vaultEntries, clock](const tav::VaultSessionUnlocked&) {
            return std::make_shared<tav::MemoryVaultRepository>(vaultEntries, clock);
        };
        scope.registry().provide<tav::VaultRepositorySeam>([seam]() -> tav::VaultRepositorySeam& { return *seam; });
        scope.feature<tav::SessionScope>().session().unlock(QStringLiteral("tav-shot"), QStringLiteral("tav-shot"),
                                                         std::make_shared<tav::OwnerKeyMaterial>());
    }

    if (servicesOwner)
        tav::tools::unlockSession(scope, *servicesOwner, servicesToken);

    if (cli.isSet(business))
        scope.feature<tav::DashboardScope>().vaultContext().set(tav::VaultContext::pelloryPro);

    QQmlApplicationEngine engine;
    scope.attachTo(engine);
    // The page is shown at once, without its fade.
    QVariantMap initial{{QStringLiteral("reducedMotion"), true}};
    if (cli.isSet(route))
        initial.insert(QStringLiteral("initialRoute"), cli.value(route));
    engine.setInitialProperties(initial);
    tav::loadRootView(engine);
    if (engine.rootObjects().isEmpty()) {
        std::fprintf(stderr, "tav_shot: the root view failed to load\n");
        return 1;
    }
    auto* window = qobject_cast<QQuickWindow*>(engine.rootObjects().first());
    if (!window) {
        std::fprintf(stderr, "tav_shot: the root object is not a window\n");
        return 1;
    }
    window->resize(width, height);
    window->show();
    window->requestActivate();

    int code = 0;
    // Let bindings, layouts and the first frames settle, then focus, then grab.
    QTimer::singleShot(400, &app, [&] {
        if (!cli.isSet(focus))
            return;
        QQuickItem* named = tav::findNamedItem(window->contentItem(), cli.value(focus), true);
        QQuickItem* stop = named ? focusStop(named) : nullptr;
        if (!stop) {
            std::fprintf(stderr, "tav_shot: no control named %s (or inside it) takes the focus\n",
                         qPrintable(cli.value(focus)));
            code = 2;
            app.quit();
            return;
        }
        stop->forceActiveFocus(Qt::TabFocusReason);
    });
    // With a focus, long enough after it for a tooltip that focus opens.
    QTimer::singleShot(cli.isSet(focus) ? 1200 : 900, &app, [&] {
        if (code != 0)
            return;
        const QImage image = window->grabWindow();
        const QString file = cli.value(out);
        if (image.isNull() || !image.save(file)) {
            std::fprintf(stderr, "tav_shot: could not write %s\n", qPrintable(file));
            code = 1;
        } else {
            std::printf("%s\n", qPrintable(file));
        }
        if (code == 0 && cli.isSet(items)) {
            QFile listing(cli.value(items));
            if (!listing.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
                std::fprintf(stderr, "tav_shot: could not write %s\n", qPrintable(listing.fileName()));
                code = 1;
            } else {
                writeItems(window->contentItem(), listing);
            }
        }
        app.quit();
    });
    app.exec();
    return code;
}
