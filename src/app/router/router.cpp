/*
 * Turns a location text into a stack of pages and keeps that stack as the navigation history. A
 * navigation runs through resolve(), which follows redirects until a location stays put and then
 * builds its entries with resolveMatch() and entryFor(). The result goes to commit(), the one
 * place where the history is replaced. From there the entries are split by frame into two page
 * models, and navigated() tells the properties to read the last entry again.
 */
#include "app/router/router.h"

#include "app/app_scope.h"
#include "l10n/locales.h"
#include "prefs/preferences.h"
#include "app/router/page_stack_model.h"
#include "app/router/qml_module_imports.h"
#include "core/background.h"
#include "l10n/app_localizations.h"
#include "l10n/l10n.h"

#include <QDebug>
#include <QJSEngine>
#include <QQmlEngine>

namespace tav {

// The order of the checks matters: the start page is handled first, so the later checks can read
// segment 0 without testing for an empty path. With a vault that is locked, "/de" gives
// "/de/login"; with German as the current language, "/vault/x" gives "/de/vault/x".
std::optional<QString> topLevelRedirect(const Location& location, const QString& language, const RouteSources& sources)
{
    const QStringList& segments = location.segments;
    // The start page: "/", or "/<language>" for it in that language.
    if (segments.isEmpty() || (segments.size() == 1 && findLocale(segments.at(0)))) {
        const QString shown = segments.isEmpty() ? language : segments.at(0);
        if (!sources.vaultExists())
            return u'/' + shown + QStringLiteral("/onboarding");
        if (sources.sessionUnlocked())
            return u'/' + shown + QStringLiteral("/vault");
        return u'/' + shown + QStringLiteral("/login");
    }
    if (segments.size() >= 2 && segments.at(1) == u"setup")
        return u'/' + segments.at(0) + QStringLiteral("/onboarding");
    if (!findLocale(segments.at(0)))
        return u'/' + language + u'/' + segments.join(u'/');
    return std::nullopt;
}

// Several framed pages add ShellFrame several times, and a page without a gate adds an empty name.
// The loop over the names drops repeats and types without a file, keeping the first position of
// each file.
QList<QUrl> pageTypeFiles(const Resolution& resolution)
{
    QStringList types;
    for (const PageEntry& entry : resolution.stack)
        if (entry.frame == RouteFrame::Shell)
            types << QStringLiteral("ShellFrame");
    for (const PageEntry& entry : resolution.stack)
        types << entry.page.type << gateTypeName(entry.page.gate);
    QList<QUrl> files;
    for (const QString& type : types) {
        const QUrl file = qmlTypeFileUrl(type);
        if (!file.isEmpty() && !files.contains(file))
            files.append(file);
    }
    return files;
}

// Both models are children of the router and go with it. The locale controller is held by
// reference, so it must outlive the router.
Router::Router(LocaleController& locale, RouteSources sources, QObject* parent)
    : QObject(parent), m_locale(locale), m_sources(std::move(sources)), m_shellPages(new PageStackModel(this)),
      m_outsidePages(new PageStackModel(this)), m_developerPages(false)
{
}

void Router::setDeveloperPages(bool on)
{
    if (on == m_developerPages)
        return;
    m_developerPages = on;
    Q_EMIT developerPagesChanged();
}

Router::~Router() = default;

// Hands QML the router that the application scope already holds instead of a new one. C++
// ownership is set because the engine could otherwise delete an object that belongs to the scope.
Router* Router::create(QQmlEngine* engine, QJSEngine*)
{
    AppScope& scope = AppScope::fromEngine(engine);
    Router* router = &scope.router();
    router->followWithUiLanguage(scope.l10n());
    QJSEngine::setObjectOwnership(router, QJSEngine::CppOwnership);
    return router;
}

PageEntry Router::entryFor(const Location& location, RouteFrame frame, RoutePage shown, const QString& locale,
                          const QString& identityPattern) const
{
    PageEntry entry;
    entry.location = location.toString();
    // Without the language, so that a change of language keeps every page;
    // by its pattern for a route whose page keeps its identity.
    const Location rest = Location{location.segments.mid(1), location.query, location.fragment};
    // The type is read here, before `shown` is moved into the entry below. For the pattern
    // "/:locale/security/:slug", two slugs give one key; without a pattern the rest of the
    // location, query included, tells two pages of a type apart.
    entry.key = shown.type + u'|' + (identityPattern.isEmpty() ? rest.toString() : identityPattern);
    entry.frame = frame;
    entry.page = std::move(shown);
    entry.locale = locale;
    if (frame == RouteFrame::Shell)
        entry.meta = routeMeta(location.path(), locale, lookupAppLocalizations(resolveLocale(locale)),
                               m_sources.sectionTitle);
    return entry;
}

Resolution Router::resolveMatch(const Location& location, const std::optional<RouteMatch>& match) const
{
    Resolution resolution;
    resolution.location = location.toString();
    if (!match) {
        resolution.notFound = true;
        const QString path = location.path();
        RoutePage shown{QStringLiteral("NotFoundPage"),
                      {{QStringLiteral("path"), path}, {QStringLiteral("message"), notFoundText(path)}},
                      RouteGate::None};
        // entryFor() fills in the meta of a framed page from the route, so the not-found meta has
        // to be set after it.
        PageEntry entry = entryFor(location, RouteFrame::Shell, std::move(shown), resolveLocale(m_locale.value()));
        entry.meta = notFoundMeta();
        resolution.stack.append(std::move(entry));
        return resolution;
    }
    for (qsizetype i = 0; i < match->levels.size(); ++i) {
        const MatchedLevel& level = match->levels.at(i);
        // A parent that only redirects has no page and leaves no entry, so Back never stops on it.
        if (!level.page)
            continue;
        const bool leaf = i + 1 == match->levels.size();
        // Only the route itself keeps the query and fragment. A parent gets the path cut to the
        // segments it covers: for "/en/vault/x?q=1", a parent covering two segments is entered as
        // "/en/vault".
        const Location at = leaf ? location : Location::ofSegments(location.segments.mid(0, level.segmentCount));
        resolution.stack.append(entryFor(at, match->frame, *level.page, match->locale, level.identityPattern));
    }
    return resolution;
}

Resolution Router::resolve(const QString& text) const
{
    QStringList redirects;
    Location location = Location::parse(text);
    // Each round tries the top-level redirect first and matches the table only when there is none,
    // so a redirect taken from the table passes the top-level rules again.
    for (int hops = 0;; ++hops) {
        const QString language = resolveLocale(m_locale.value());
        std::optional<QString> next = topLevelRedirect(location, language, m_sources);
        std::optional<RouteMatch> match;
        if (!next) {
            match = matchRoute(location, m_sources);
            if (match && match->redirect)
                next = match->redirect;
        }
        if (!next) {
            Resolution resolution = resolveMatch(location, match);
            resolution.redirects = std::move(redirects);
            return resolution;
        }
        // With a limit of 5, five redirects are followed and recorded. A sixth is only logged, and
        // the not-found page is shown for the location reached by the fifth.
        if (hops == kRedirectLimit) {
            qWarning().noquote() << "[router] too many redirects from" << text << "- stopped at" << *next;
            Resolution resolution = resolveMatch(location, std::nullopt);
            resolution.redirects = std::move(redirects);
            return resolution;
        }
        redirects.append(*next);
        location = Location::parse(*next);
    }
}

// The history must be stored before syncUiLanguage() runs, since that reads the current entry. The
// signal comes last, so its listeners find the history, the language and both models already
// updated.
void Router::commit(QList<PageEntry> history)
{
    m_history = std::move(history);
    // The language first: the pages about to be built read their texts, the
    // schema overlay's among them, in the route's language.
    syncUiLanguage();
    QList<PageEntry> shell;
    QList<PageEntry> outside;
    for (const PageEntry& entry : m_history)
        (entry.frame == RouteFrame::Shell ? shell : outside).append(entry);
    m_shellPages->setEntries(shell);
    m_outsidePages->setEntries(outside);
    Q_EMIT navigated();
}

void Router::go(const QString& location)
{
    commit(resolve(location).stack);
}

// Adds only the location's own page; unlike go(), it leaves out the pages of the parent routes.
void Router::push(const QString& location)
{
    QList<PageEntry> history = m_history;
    history.append(resolve(location).page());
    commit(std::move(history));
}

void Router::replace(const QString& location)
{
    QList<PageEntry> history = m_history;
    // With an empty history there is nothing to take away, and the call then works like push().
    if (!history.isEmpty())
        history.removeLast();
    history.append(resolve(location).page());
    commit(std::move(history));
}

bool Router::back()
{
    // At least two entries are needed, so a page remains to be shown after the removal.
    if (!canGoBack())
        return false;
    QList<PageEntry> history = m_history;
    history.removeLast();
    commit(std::move(history));
    return true;
}

bool Router::switchLocale(const QString& code)
{
    if (!findLocale(code)) {
        qWarning().noquote() << "[router] not a supported language:" << code;
        return false;
    }
    // Only the path segments are taken over, and the first one is the language: "/en/vault/x"
    // becomes "/de/vault/x". Before any page is shown the path is just the code, which leads to
    // the start page in that language.
    QStringList segments = current() ? Location::parse(current()->location).segments : QStringList();
    if (segments.isEmpty())
        segments.append(code);
    else
        segments[0] = code;
    if (m_writes)
        m_writes->run(m_locale.set(code));
    else
        runInBackground(m_locale.set(code), this, {QStringLiteral("prefs"), {}});
    // The new language is already in the path, so the top-level redirect does not depend on the
    // write started above having finished. As with any go(), pages pushed earlier give way to the
    // parents of the current location.
    go(Location::ofSegments(segments).toString());
    return true;
}

void Router::followWithUiLanguage(L10n& l10n)
{
    m_l10n = &l10n;
    // A page may already be on screen when this is called, so its language is applied at once
    // instead of at the next navigation.
    syncUiLanguage();
}

void Router::syncUiLanguage()
{
    // The first segment of the page's path, when it is a supported language;
    // the stored language is left alone.
    if (!m_l10n || !current())
        return;
    const QStringList segments = Location::parse(current()->location).segments;
    if (!segments.isEmpty() && findLocale(segments.first()))
        m_l10n->setLocale(segments.first());
}

QString Router::location() const { return current() ? current()->location : QString(); }
QString Router::path() const { return current() ? Location::parse(current()->location).path() : QString(); }
// Before the first navigation this gives the fixed fallback language, whereas pageLanguage() gives
// the stored one.
QString Router::locale() const { return current() ? current()->locale : fallbackLocale(); }
QString Router::pageLanguage() const { return current() ? current()->locale : resolveLocale(m_locale.value()); }
QString Router::pageName() const { return current() ? current()->page.type : QString(); }
bool Router::framed() const { return current() && current()->frame == RouteFrame::Shell; }
QString Router::title() const { return current() ? current()->meta.title.value_or(QString()) : QString(); }
bool Router::comingSoon() const { return current() && findPendingPage(pageName()) != nullptr; }

bool Router::showBack() const { return current() && current()->meta.showBack; }

} // namespace tav
