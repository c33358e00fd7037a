#pragma once

#include "app/router/route_location.h"
#include "app/router/route_sources.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QVariantMap>

#include <optional>

namespace tav {

// Where a page is drawn: filling the window, or inside the shell's frame.
enum class RouteFrame { Outside, Shell };

// The wrapper a page is shown in.
enum class RouteGate { None, Vault, ConciergeDisclaimer };

// The QML type of a gate: "VaultGate", "ConciergeDisclaimerGate", or "" for none.
QString gateTypeName(RouteGate gate);

// The page a route shows: its QML type and the values it is given, by property
// name (the language as "locale", path and query parameters by their names,
// except the query parameter "id", which a page receives as "entryId").
struct RoutePage {
    QString type;
    QVariantMap params;
    RouteGate gate = RouteGate::None;

    bool operator==(const RoutePage&) const = default;
};

// One matched route, outermost first: how many path segments it covers and the
// page it shows (none for a route that only redirects). A route whose page
// keeps its identity across its own path parameters gives its pattern from
// the root ("/:locale/security/:slug"): the page is then known by the pattern,
// not by the location, so moving between two of its locations keeps it.
struct MatchedLevel {
    qsizetype segmentCount = 0;
    std::optional<RoutePage> page;
    QString identityPattern; // empty: the page is known by its location
};

struct RouteMatch {
    RouteFrame frame = RouteFrame::Outside;
    QString locale;               // the path parameter "locale", or "en"
    QList<MatchedLevel> levels;   // the matched route and its parents; the last is the route itself
    std::optional<QString> redirect; // set when a matched route redirects
};

// Matches a location against the route table, in the table's order: the routes
// outside the shell, then those inside it; at each level the first route whose
// pattern fits wins, and a route whose children cannot take the rest of the path
// does not match. Nothing when no route matches.
std::optional<RouteMatch> matchRoute(const Location& location, const RouteSources& sources);

// The language code that the route table passes to pages when the path has none.
inline QString defaultPageLanguage() { return QStringLiteral("en"); }

// The pattern of every route of the table, parents included, from the root:
// "/:locale/vault/:sectionId/edit/:schemaSlug". Outside routes first, each
// parent before its children.
QStringList routePatterns();

// A page the route table names whose screen is not built yet, and what stands
// in for it: the message key of its title and its icon (a ligature of the outlined icon set).
struct PendingPage {
    QString type;
    QString titleKey;
    QString icon;
};

// Every page not built yet. A route's page type is a QML type of the module or
// on this list; an entry leaves the list when its page lands.
const QList<PendingPage>& pendingPages();
const PendingPage* findPendingPage(const QString& type);

} // namespace tav
