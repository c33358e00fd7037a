#pragma once

#include "app/router/route_table.h"
#include "app/router/router.h"
#include "prefs/preferences.h"
#include "support/test_scope.h"

#include <gtest/gtest.h>

#include <QList>
#include <QString>
#include <QStringList>

namespace tav::test {

// A location that a route pattern matches: the language "en", "x" for every
// other parameter and "step1" for "step:step".
inline QString sampleLocation(const QString& pattern)
{
    QStringList segments;
    for (const QString& segment : pattern.split(u'/', Qt::SkipEmptyParts)) {
        const qsizetype colon = segment.indexOf(u':');
        if (colon < 0)
            segments.append(segment);
        else if (segment == u":locale")
            segments.append(QStringLiteral("en"));
        else
            segments.append(colon == 0 ? QStringLiteral("x") : segment.left(colon) + u'1');
    }
    return u'/' + segments.join(u'/');
}

struct RoutedType {
    QString type;
    QString pattern; // of a route that shows it
    QString icon;    // the icon the route gives the page, if any
};

// A device where a vault, an open session and every wizard and concierge
// profile exist.
inline RouteSources everythingExists()
{
    RouteSources sources = emptyStoreRouteSources();
    sources.vaultExists = [] { return true; };
    sources.sessionUnlocked = [] { return true; };
    sources.businessWizardSteps = [](const QString&) { return std::optional<int>(3); };
    sources.conciergeExists = [](const QString&) { return true; };
    return sources;
}

// Every page type the route table names, with the pattern of a route that shows
// it, on a device where every wizard and concierge profile named "x" exists.
inline QList<RoutedType> routedPageTypes()
{
    TestScope t({{PrefKeys::locale, QStringLiteral("en")}});
    Router router(t.scope->localeController(), everythingExists());

    QList<RoutedType> types;
    for (const QString& pattern : routePatterns()) {
        const Resolution resolution = router.resolve(sampleLocation(pattern));
        EXPECT_FALSE(resolution.notFound) << pattern.toStdString() << " as " << sampleLocation(pattern).toStdString();
        for (const PageEntry& entry : resolution.stack)
            types.append({entry.page.type, pattern, entry.page.params.value(QStringLiteral("icon")).toString()});
    }
    types.append({router.resolve(QStringLiteral("/en/no-such-page")).page().page.type, QStringLiteral("(not found)"), {}});
    return types;
}

} // namespace tav::test
