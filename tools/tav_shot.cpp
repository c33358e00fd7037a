// Renders the application at a given size, theme and language to a PNG, so a
// person can look at a page without running the whole program.
//
//   tav_shot [--route PATH] [--lang CODE] [--theme dark|light] [--size WxH] [--out FILE] [--prefs FILE]
//
// The route is shown as the application would show it, redirects included;
// --lang, when given, also replaces the language that leads the route.
//
// Without --prefs the preference store is a fresh one in dark theme and
// English unless --theme and --lang say otherwise. With --prefs, FILE is opened
// as the application opens its own, so the page shows the state FILE holds (a
// vault on the device, the stored theme and language); --theme and --lang,
// when given, replace the stored ones in memory only. Nothing is written to FILE.
#include "app/app_scope.h"
#include "l10n/locales.h"
#include "prefs/preferences.h"
#include "app/startup.h"
#include "l10n/l10n.h"
#include "platform/preference_store.h"

#include <QCommandLineParser>
#include <QCoroTask>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QQuickStyle::setStyle(QStringLiteral("Material"));

    QCommandLineParser cli;
    cli.setApplicationDescription(QStringLiteral("Render a Testavia page to a PNG file."));
    cli.addHelpOption();
    const QCommandLineOption route(QStringLiteral("route"), QStringLiteral("Path to show, e.g. /en/vault."), QStringLiteral("path"));
    const QCommandLineOption lang(QStringLiteral("lang"), QStringLiteral("Language code (en, fr, es, ar)."), QStringLiteral("code"), QStringLiteral("en"));
    const QCommandLineOption theme(QStringLiteral("theme"), QStringLiteral("dark or light."), QStringLiteral("mode"), QStringLiteral("dark"));
    const QCommandLineOption size(QStringLiteral("size"), QStringLiteral("Window size WxH."), QStringLiteral("size"), QStringLiteral("1280x900"));
    const QCommandLineOption out(QStringLiteral("out"), QStringLiteral("PNG file to write."), QStringLiteral("file"), QStringLiteral("shot.png"));
    const QCommandLineOption prefs(QStringLiteral("prefs"), QStringLiteral("Preference file to use."), QStringLiteral("file"));
    cli.addOptions({route, lang, theme, size, out, prefs});
    cli.process(app);

    const QStringList wh = cli.value(size).split(u'x');
    const int width = wh.value(0).toInt();
    const int height = wh.value(1).toInt();
    if (width <= 0 || height <= 0) {
        std::fprintf(stderr, "tav_shot: --size must be WxH, e.g. 1280x900\n");
        return 2;
    }

    QTemporaryDir tmp;
    // The store the shot renders from: its writes go to a temporary file, so
    // rendering never changes FILE.
    QHash<QString, tav::PreferenceStore::Value> values;
    if (cli.isSet(prefs)) {
        std::unique_ptr<tav::PreferenceStore> opened;
        try {
            opened = QCoro::waitFor(tav::PreferenceStore::open(cli.value(prefs)));
        } catch (const std::exception& e) {
            std::fprintf(stderr, "tav_shot: %s\n", e.what());
            return 1;
        }
        for (const QString& key : opened->keys()) {
            if (const auto text = opened->getString(key))
                values.insert(key, *text);
            else if (const auto flag = opened->getBool(key))
                values.insert(key, *flag);
            else if (const auto number = opened->getInt(key))
                values.insert(key, *number);
            else if (const auto list = opened->getStringList(key))
                values.insert(key, *list);
        }
    }
    if (!cli.isSet(prefs) || cli.isSet(theme))
        values.insert(tav::PrefKeys::themeMode,
                      cli.value(theme) == u"light" ? QStringLiteral("light") : QStringLiteral("dark"));
    if (!cli.isSet(prefs) || cli.isSet(lang))
        values.insert(tav::PrefKeys::locale, cli.value(lang));
    auto store = tav::PreferenceStore::fromValues(tmp.filePath(QStringLiteral("preferences.json")), std::move(values));
    const QString locale = store->getString(tav::PrefKeys::locale).value_or(cli.value(lang));
    tav::AppScope scope(std::move(store));
    scope.l10n().setLocale(locale);

    QQmlApplicationEngine engine;
    scope.attachTo(engine);
    // The page is shown at once, without its fade. A language given with
    // --lang replaces the one that leads the route.
    QVariantMap initial{{QStringLiteral("reducedMotion"), true}};
    if (cli.isSet(route)) {
        QStringList segments = cli.value(route).split(u'/');
        if (cli.isSet(lang) && segments.size() > 1 && tav::findLocale(segments.at(1)))
            segments[1] = cli.value(lang);
        initial.insert(QStringLiteral("initialRoute"), segments.join(u'/'));
    }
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

    int code = 0;
    // Let bindings, layouts and the first frames settle before grabbing.
    QTimer::singleShot(600, &app, [&] {
        const QImage image = window->grabWindow();
        const QString file = cli.value(out);
        if (image.isNull() || !image.save(file)) {
            std::fprintf(stderr, "tav_shot: could not write %s\n", qPrintable(file));
            code = 1;
        } else {
            std::printf("%s\n", qPrintable(file));
        }
        app.quit();
    });
    app.exec();
    return code;
}
