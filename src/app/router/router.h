#pragma once

#include "app/router/route_location.h"
#include "app/router/route_meta.h"
#include "app/router/route_sources.h"
#include "app/router/route_table.h"
#include "prefs/preferences.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <optional>

class QQmlEngine;
class QJSEngine;

namespace tav {

class L10n;
class PageStackModel;

// One page of the navigation history.
struct PageEntry {
    QString location;  // the location the page was built for
    QString key;       // the page's identity; the same in every language, so a
                       // change of language keeps the page and what it holds
    RouteFrame frame = RouteFrame::Outside;
    RoutePage page;
    QString locale;    // the language code of the page's path
    RouteMeta meta;    // the shell's title and back flag, for framed pages
};

// Where a navigation ends: the location after every redirect and the pages it
// shows, the pages of its parent routes first and its own page last.
struct Resolution {
    QString location;
    QStringList redirects; // each location a redirect produced, in order
    bool notFound = false;
    QList<PageEntry> stack;

    const PageEntry& page() const { return stack.constLast(); }
};

// The QML files the pages of a resolution are built from, as far as a module's
// QML file defines them, in the order the window builds them: the shell's
// frame when a page sits in it, then each page's type and its gate's.
QList<QUrl> pageTypeFiles(const Resolution& resolution);

// The redirect that every navigation passes before any route is matched, with
// the current language; nothing when the location stays.
//  1. "/" leads to onboarding when no vault exists on this device, else to the
//     vault when the session is unlocked, else to sign-in.
//  2. "/<code>/setup/…" leads to "/<code>/onboarding".
//  3. A path whose first segment is not a supported language gets the current
//     language in front.
// A redirected location carries neither the query nor the fragment.
std::optional<QString> topLevelRedirect(const Location& location, const QString& language, const RouteSources& sources);

// The one router of the application: the route table, the redirects, the
// not-found page and the navigation history. Redirects read the stored language
// and the route sources when a navigation happens.
class Router : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QString location READ location NOTIFY navigated)
    Q_PROPERTY(QString path READ path NOTIFY navigated)
    Q_PROPERTY(QString locale READ locale NOTIFY navigated)
    Q_PROPERTY(QString pageName READ pageName NOTIFY navigated)
    Q_PROPERTY(bool framed READ framed NOTIFY navigated)
    Q_PROPERTY(QString title READ title NOTIFY navigated)
    Q_PROPERTY(bool showBack READ showBack NOTIFY navigated)
    Q_PROPERTY(bool canGoBack READ canGoBack NOTIFY navigated)
    // The page on screen is the coming-soon card of a page not built yet.
    Q_PROPERTY(bool comingSoon READ comingSoon NOTIFY navigated)
    Q_PROPERTY(tav::PageStackModel* shellPages READ shellPages CONSTANT)
    Q_PROPERTY(tav::PageStackModel* outsidePages READ outsidePages CONSTANT)
    Q_PROPERTY(bool developerPages READ developerPages WRITE setDeveloperPages NOTIFY developerPagesChanged)
public:
    // Redirects after which a navigation stops and shows the not-found page.
    static constexpr int kRedirectLimit = 5;

    // Not default-constructible on purpose: Qt 6.4 would then build its own
    // instance for QML instead of calling create().
    Router(LocaleController& locale, RouteSources sources, QObject* parent = nullptr);
    ~Router() override;
    static Router* create(QQmlEngine* engine, QJSEngine*);

    // Where a location leads now, without navigating.
    Resolution resolve(const QString& location) const;

    // Shows a location in place of the whole history; the pages of its parent
    // routes stay below it, so Back leads to them.
    Q_INVOKABLE void go(const QString& location);
    // Shows a location above the current page.
    Q_INVOKABLE void push(const QString& location);
    // Shows a location in place of the current page.
    Q_INVOKABLE void replace(const QString& location);
    // Returns to the page below; false when there is none.
    Q_INVOKABLE bool back();
    // The language of the page on screen, or the stored one before any page is.
    QString pageLanguage() const;
    // The location of a path without language ("/vault/x", from Routes) in the
    // page's language.
    QString locationOf(const QString& path) const { return u'/' + pageLanguage() + path; }
    // Shows the current page in another supported language and stores the
    // choice (without waiting for the store). The query is dropped. False, and
    // nothing changes, for a code that is not a supported language.
    Q_INVOKABLE bool switchLocale(const QString& code);

    const QList<PageEntry>& history() const { return m_history; }
    const PageEntry* current() const { return m_history.isEmpty() ? nullptr : &m_history.constLast(); }
    RouteSources& sources() { return m_sources; }

    QString location() const;
    QString path() const;
    QString locale() const;
    QString pageName() const;
    bool comingSoon() const;
    bool framed() const;
    QString title() const;
    bool showBack() const;
    bool canGoBack() const { return m_history.size() > 1; }
    PageStackModel* shellPages() const { return m_shellPages; }
    PageStackModel* outsidePages() const { return m_outsidePages; }
    // Whether pages not built yet show their type, gate and parameters beside
    // the coming-soon card; the scope sets it from its options (TESTAVIA_DEV_PAGES).
    bool developerPages() const { return m_developerPages; }
    void setDeveloperPages(bool on);

    // Makes the UI language follow the language of every page shown (without
    // storing it); the root view asks for this once.
    void followWithUiLanguage(L10n& l10n);
    // Where the stored language's writes report their failures (to the views,
    // like every other failed setting); without one only a "[prefs]" line is.
    void setPreferenceWrites(PreferenceWrites* writes) { m_writes = writes; }

Q_SIGNALS:
    // After every completed navigation, redirects included.
    void navigated();
    void developerPagesChanged();

private:
    Resolution resolveMatch(const Location& location, const std::optional<RouteMatch>& match) const;
    PageEntry entryFor(const Location& location, RouteFrame frame, RoutePage shown, const QString& locale,
                       const QString& identityPattern = {}) const;
    void commit(QList<PageEntry> history);
    void syncUiLanguage();

    LocaleController& m_locale;
    RouteSources m_sources;
    QList<PageEntry> m_history;
    PageStackModel* m_shellPages;
    PageStackModel* m_outsidePages;
    QPointer<L10n> m_l10n;
    QPointer<PreferenceWrites> m_writes;
    bool m_developerPages;
};

} // namespace tav
