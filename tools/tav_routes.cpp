// Shows where paths lead: reads one path a line on standard input and prints,
// tab-separated on one line each, the final location after every redirect, the
// page, its parameters (name=value, sorted, blank-separated), "shell" or
// "outside", the gate that wraps the page, and for framed pages the title and
// "back" or "noback", in the language of the final location. "-" stands for
// nothing. The business wizards are those of the wizard catalogue unless
// --wizards names others.
//
//   tav_routes [--onboarded=0|1] [--unlocked=0|1] [--locale=CODE]
//              [--wizards=SLUG:STEPS,...] [--concierges=SLUG,...]
#include "prefs/preferences.h"
#include "app/router/router.h"
#include "platform/preference_store.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QHash>
#include <QTemporaryDir>
#include <QTextStream>

#include <cstdio>

namespace {

// Resolves each path from standard input with one router and prints a row of seven tab-separated
// columns for it. main turns the options into route sources whose callbacks refer to its own
// locals, so those must live as long as the router; describe then formats each resolution, with
// the function below supplying the parameter column. Option values are checked before any input is
// read, and a bad one ends the run with exit code 2. Stored preferences are made up in memory with
// a path in a temporary directory, so the user's own are not consulted.
QString paramText(const QVariantMap& params)
{
    QStringList pairs;
    for (auto it = params.begin(); it != params.end(); ++it) // QVariantMap is sorted by name
        pairs.append(it.key() + u'=' + it.value().toString());
    return pairs.isEmpty() ? QStringLiteral("-") : pairs.join(u' ');
}

// The frame decides three columns at once: a page outside the shell prints "outside" and then "-"
// for both title and back, whatever its meta data says. A framed page prints "-" for the title
// only when it has none. The number of columns stays the same for every page, so a reader can
// split rows by position.
QString describe(const tav::Resolution& resolution)
{
    const tav::PageEntry& page = resolution.page();
    const bool framed = page.frame == tav::RouteFrame::Shell;
    const QString gate = tav::gateTypeName(page.page.gate);
    const QStringList columns{
        resolution.location,
        page.page.type,
        paramText(page.page.params),
        framed ? QStringLiteral("shell") : QStringLiteral("outside"),
        gate.isEmpty() ? QStringLiteral("-") : QStringLiteral("gated:") + gate,
        framed ? page.meta.title.value_or(QStringLiteral("-")) : QStringLiteral("-"),
        framed ? (page.meta.showBack ? QStringLiteral("back") : QStringLiteral("noback")) : QStringLiteral("-"),
    };
    return columns.join(u'\t');
}

// An option that was not given counts as success and leaves the caller's default in place. Only
// the exact texts 0 and 1 are accepted; "true" or an empty value returns false.
bool readFlag(const QCommandLineParser& cli, const QCommandLineOption& option, bool* value)
{
    if (!cli.isSet(option))
        return true;
    const QString text = cli.value(option);
    if (text != u"0" && text != u"1")
        return false;
    *value = text == u"1";
    return true;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QCommandLineParser cli;
    cli.setApplicationDescription(QStringLiteral("Print where each path read from standard input leads."));
    cli.addHelpOption();
    const QCommandLineOption onboarded(QStringLiteral("onboarded"), QStringLiteral("A vault exists on this device (0 or 1)."), QStringLiteral("0|1"));
    const QCommandLineOption unlocked(QStringLiteral("unlocked"), QStringLiteral("The vault session is unlocked (0 or 1)."), QStringLiteral("0|1"));
    const QCommandLineOption locale(QStringLiteral("locale"), QStringLiteral("The stored language code."), QStringLiteral("code"));
    const QCommandLineOption wizards(QStringLiteral("wizards"), QStringLiteral("Business wizards as slug:steps, comma-separated, in place of the catalogue's."), QStringLiteral("list"));
    const QCommandLineOption concierges(QStringLiteral("concierges"), QStringLiteral("Concierge profile slugs, comma-separated."), QStringLiteral("list"));
    cli.addOptions({onboarded, unlocked, locale, wizards, concierges});
    // process() ends the program itself after --help or an unknown option, so the code below sees
    // only parsed arguments.
    cli.process(app);

    bool vaultExists = false;
    bool sessionUnlocked = false;
    if (!readFlag(cli, onboarded, &vaultExists) || !readFlag(cli, unlocked, &sessionUnlocked)) {
        std::fprintf(stderr, "tav_routes: --onboarded and --unlocked take 0 or 1\n");
        return 2;
    }
    QHash<QString, int> wizardSteps;
    for (const QString& item : cli.value(wizards).split(u',', Qt::SkipEmptyParts)) {
        const QStringList parts = item.split(u':');
        bool ok = false;
        // value(1) is empty when there is no colon, so the conversion fails and the item is
        // refused. "shop:3" and "shop:0" pass; "shop", "shop:x", "shop:-1" and "shop:3:4" do not.
        const int steps = parts.value(1).toInt(&ok);
        if (parts.size() != 2 || !ok || steps < 0) {
            std::fprintf(stderr, "tav_routes: --wizards takes slug:steps items, not %s\n", qPrintable(item));
            return 2;
        }
        // When a slug is named twice, the later step count replaces the earlier one.
        wizardSteps.insert(parts.at(0), steps);
    }
    const QStringList conciergeSlugs = cli.value(concierges).split(u',', Qt::SkipEmptyParts);

    // Declared before the store so that the directory is removed only after the store is gone.
    QTemporaryDir dir;
    QHash<QString, tav::PreferenceStore::Value> stored;
    // Without --locale nothing is stored, which leaves the choice of language to the controller.
    if (cli.isSet(locale))
        stored.insert(tav::PrefKeys::locale, cli.value(locale));
    auto store = tav::PreferenceStore::fromValues(dir.filePath(QStringLiteral("preferences.json")), stored);
    tav::LocaleController localeController(*store);

    tav::RouteSources sources = tav::emptyStoreRouteSources();
    sources.vaultExists = [&] { return vaultExists; };
    sources.sessionUnlocked = [&] { return sessionUnlocked; };
    // Tests whether the option was given, not whether it lists anything: an empty --wizards=
    // replaces the catalogue with no wizards at all.
    if (cli.isSet(wizards)) // else the wizard catalogue's steps
        sources.businessWizardSteps = [&](const QString& slug) {
            // The lookup keeps a wizard with 0 steps apart from an unknown slug, which gives no
            // value.
            return wizardSteps.contains(slug) ? std::optional<int>(wizardSteps.value(slug)) : std::nullopt;
        };
    sources.conciergeExists = [&](const QString& slug) { return conciergeSlugs.contains(slug); };
    const tav::Router router(localeController, sources);

    QTextStream in(stdin);
    QTextStream out(stdout);
    QString line;
    while (in.readLineInto(&line)) {
        // Trimming also removes the carriage return of Windows line ends. Blank lines print no
        // row, so rows match the non-blank input lines in order.
        line = line.trimmed();
        if (line.isEmpty())
            continue;
        out << describe(router.resolve(line)) << '\n';
    }
    out.flush();
    return 0;
}
