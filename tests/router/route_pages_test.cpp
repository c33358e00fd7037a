/*
 * Checks that the routes, the QML types of the modules and the list of pages not built yet agree
 * with one another, and that a RoutedPage shows the right thing for each kind of page type. The
 * first tests need no window: they walk the routes and the list with a bare QML engine, or resolve
 * a sample location of each pattern to its files. The later tests load a small window built by
 * routedPageDocument into a probe and find its items by object name or text.
 */
#include "prefs/preferences.h"
#include "app/router/qml_module_imports.h"
#include "app/router/routed_page.h"
#include "app/router/router.h"
#include "app/startup.h"
#include "design/tav_theme.h"
#include "l10n/app_localizations.h"
#include "l10n/l10n.h"
#include "support/icon_glyphs.h"
#include "support/quick_probe.h"
#include "support/routed_pages.h"
#include "support/test_scope.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QQmlEngine>
#include <QQuickItem>
#include <QSet>

using namespace tav;
using tav::test::iconGlyphs;
using tav::test::everythingExists;
using tav::test::QuickProbe;
using tav::test::routedPageTypes;
using tav::test::sampleLocation;
using tav::test::TestScope;

namespace {

// Collects Qt's messages for as long as the object lives. The list outlives the object and a new
// capture does not empty it, so a test should filter for its own lines.
struct MessageCapture {
    MessageCapture() { previous = qInstallMessageHandler(&MessageCapture::handle); }
    ~MessageCapture() { qInstallMessageHandler(previous); }
    static void handle(QtMsgType, const QMessageLogContext&, const QString& message) { lines().append(message); }
    // Static because Qt takes a plain function as message handler, which has no object to store
    // the lines in.
    static QStringList& lines()
    {
        static QStringList all;
        return all;
    }

    // Put back by the destructor, so that later tests log the way they did before.
    QtMessageHandler previous;
};

// The page name lands between quotes in the QML text, so it must not contain a quote itself. The
// extra text is pasted in unquoted as further properties of the RoutedPage, for instance a params
// line.
QByteArray routedPageDocument(const char* pageName, const char* extra = "")
{
    return QByteArray(R"(
import QtQuick
import QtQuick.Controls
import Testavia
import Testavia.Features.Gallery
import Testavia.Features.VaultLocked
import Testavia.Features.Gallery
import Testavia.Features.VaultLocked
ApplicationWindow {
    visible: true
    RoutedPage {
        objectName: "routed"
        anchors.fill: parent
        pageName: ")") + pageName + R"("
        )" + extra + R"(
    }
}
)";
}

// False for an item that does not exist as well as for a hidden one. An item inside a hidden
// parent counts as hidden too.
bool shows(QuickProbe& probe, const char* name)
{
    QQuickItem* item = probe.byName(QString::fromLatin1(name));
    return item && item->isVisible();
}

} // namespace

TEST(RoutePages, EveryRoutedPageIsAModuleTypeOrNotBuiltYet)
{
    QQmlEngine engine;
    engine.addImportPath(qmlImportDir());
    installDesignFonts();
    // The names are bound by position, so they depend on the entry's fields staying in the order
    // type, pattern, icon.
    for (const auto& [type, pattern, icon] : routedPageTypes()) {
        EXPECT_TRUE(isModuleType(engine, type) || findPendingPage(type))
            << "the route " << pattern.toStdString() << " names " << type.toStdString()
            << ", which is neither a QML type of the module nor on the list of pages not built yet";
        // A route may come without an icon; a name that is given must produce exactly one glyph.
        if (!icon.isEmpty()) {
            EXPECT_EQ(iconGlyphs(icon), 1) << pattern.toStdString() << ": " << icon.toStdString() << " is not an icon";
        }
    }
}

// The counterpart of the test above, which excuses a missing type once the list names it. Here the
// list itself is held to account, so a finished page or a page without a route cannot stay on it
// unnoticed.
TEST(RoutePages, TheListOfPagesNotBuiltYetHoldsOnlyPagesThatAreMissingAndRouted)
{
    QQmlEngine engine;
    engine.addImportPath(qmlImportDir());
    installDesignFonts();
    QSet<QString> routed;
    for (const auto& entry : routedPageTypes())
        routed.insert(entry.type);
    QSet<QString> seen;
    for (const PendingPage& page : pendingPages()) {
        const std::string type = page.type.toStdString();
        // Asked before the insertion; the other way round, each entry would count as its own
        // duplicate.
        EXPECT_FALSE(seen.contains(page.type)) << type << " is listed twice";
        seen.insert(page.type);
        EXPECT_FALSE(isModuleType(engine, page.type)) << type << " is built now: take it off the list";
        EXPECT_TRUE(routed.contains(page.type)) << type << " is shown by no route";
        for (const char* code : {"en", "fr", "es", "ar"})
            EXPECT_TRUE(lookupAppLocalizations(QString::fromLatin1(code)).contains(page.titleKey))
                << type << " has no title " << page.titleKey.toStdString() << " in " << code;
        EXPECT_EQ(iconGlyphs(page.icon), 1) << type << ": " << page.icon.toStdString() << " is not an icon";
    }
    // Controls for the loop above: if isModuleType answered false to everything, no entry would
    // ever be reported as built. The known screen has to give true.
    EXPECT_FALSE(isModuleType(engine, QStringLiteral("NoSuchScreen")));
    EXPECT_FALSE(isModuleType(engine, QStringLiteral("lowercase")));
    EXPECT_TRUE(isModuleType(engine, QStringLiteral("GalleryScreen")));
}

// Start-up has the loader thread compile these files ahead of the first page:
// a wrong address would leave the page to compile on the main thread.
TEST(RoutePages, ThePageTypeFilesOfEveryRouteAreTheModulesQmlFiles)
{
    TestScope t({{PrefKeys::locale, QStringLiteral("en")}});
    Router router(t.scope->localeController(), everythingExists());
    // QFile does not read qrc URLs. The path of "qrc:/Testavia/ShellFrame.qml" is
    // "/Testavia/ShellFrame.qml", and the colon in front makes it the resource name that QFile can
    // look up.
    for (const QString& pattern : routePatterns())
        for (const QUrl& file : pageTypeFiles(router.resolve(sampleLocation(pattern))))
            EXPECT_TRUE(QFile::exists(u':' + file.path())) << pattern.toStdString() << ": no " << file.toString().toStdString();

    const auto names = [&](const QString& location) {
        QStringList files;
        for (const QUrl& file : pageTypeFiles(router.resolve(location)))
            files.append(file.toString());
        return files;
    };
    const QString onboarding = QStringLiteral("qrc:/Testavia/Features/Onboarding/OnboardingScreen.qml");
    const QString signIn = QStringLiteral("qrc:/Testavia/Features/Auth/SignInScreen.qml");
    const QString frame = QStringLiteral("qrc:/Testavia/ShellFrame.qml");
    const QString gate = QStringLiteral("qrc:/Testavia/Features/VaultLocked/VaultGate.qml");
    // Onboarding has no frame around it, so its own file is the whole list. Sign-in is framed, and
    // the frame's file comes first.
    EXPECT_EQ(names(QStringLiteral("/en/onboarding")), QStringList{onboarding});
    EXPECT_EQ(names(QStringLiteral("/en/login")), (QStringList{frame, signIn}));
    // A gated page needs the file of its gate as well. Membership is enough here; the order of the
    // files is left open.
    EXPECT_TRUE(names(QStringLiteral("/en/vault")).contains(gate));
    EXPECT_TRUE(names(QStringLiteral("/en/vault")).contains(frame));
    // No module's QML file: nothing to compile ahead.
    EXPECT_TRUE(qmlTypeFileUrl(QStringLiteral("NoSuchScreen")).isEmpty());
    EXPECT_EQ(qmlModuleImportOf(QStringLiteral("OnboardingScreen")), QByteArray("import Testavia.Features.Onboarding\n"));
}

TEST(RoutedPage, APageNotBuiltYetShowsTheComingSoonCardAndItsDetailsOnlyOnRequest)
{
    TestScope t({{PrefKeys::locale, QStringLiteral("fr")}});
    t.scope->l10n().setLocale(QStringLiteral("fr"));
    QuickProbe probe(*t.scope, routedPageDocument("ConciergeBookingFlowScreen", R"(
        gate: "VaultGate"
        params: ({ locale: "fr", slug: "passkeys" }))"));

    EXPECT_EQ(probe.text(QStringLiteral("placeholderTitle")), QStringLiteral("Concierge"));
    EXPECT_EQ(probe.text(QStringLiteral("placeholderComingSoon")), QStringLiteral("Bientôt disponible"));
    EXPECT_EQ(probe.property(QStringLiteral("placeholderIcon"), "name").toString(), QStringLiteral("event"));
    EXPECT_FALSE(shows(probe, "pendingPageDetails"));
    // The type name must not appear in any text either, since it means nothing to a user.
    EXPECT_EQ(probe.byText(QStringLiteral("ConciergeBookingFlowScreen")), nullptr);

    // Set after the page has loaded, so the details have to follow the property; idle lets the
    // change settle before the items are read.
    probe.require(QStringLiteral("routed"))->setProperty("developerPages", true);
    EXPECT_TRUE(probe.idle());
    EXPECT_TRUE(shows(probe, "pendingPageDetails"));
    EXPECT_EQ(probe.text(QStringLiteral("pendingPageName")), QStringLiteral("ConciergeBookingFlowScreen"));
    EXPECT_EQ(probe.text(QStringLiteral("pendingPageGate")), QStringLiteral("VaultGate"));
    EXPECT_NE(probe.byText(QStringLiteral("slug: passkeys")), nullptr);
}

TEST(RoutedPage, AnUnknownPageTypeIsReportedAndShowsTheErrorCard)
{
    TestScope t;
    // Installed before the probe loads the document, because the report is made during loading.
    // The probe, declared later, is also destroyed first.
    MessageCapture capture;
    QuickProbe probe(*t.scope, routedPageDocument("DashbordScreen", R"(developerPages: true)"));

    EXPECT_EQ(probe.text(QStringLiteral("notFoundText")), QStringLiteral("Page not found: DashbordScreen"));
    EXPECT_EQ(probe.byName(QStringLiteral("pendingPage")), nullptr);
    const QStringList reports = MessageCapture::lines().filter(QStringLiteral("[router] DashbordScreen"));
    // One report, not one per evaluation of a binding. ASSERT stops here otherwise, as first()
    // needs a list that is not empty.
    ASSERT_EQ(reports.size(), 1) << MessageCapture::lines().join(u'\n').toStdString();
    EXPECT_TRUE(reports.first().startsWith(QStringLiteral("[router] DashbordScreen is neither a page of the module")));
}

TEST(RoutedPage, ABuiltPageIsShownWithTheValuesItHas)
{
    TestScope t;
    // The title key reaches the page and comes out as translated text. The extra value has no
    // place in the page and must not keep it from being shown.
    QuickProbe probe(*t.scope, routedPageDocument("PlaceholderScreen", R"(
        params: ({ titleKey: "routeTitleConcierge", icon: "support_agent", unknownValue: 1 }))"));
    EXPECT_EQ(probe.text(QStringLiteral("placeholderTitle")), QStringLiteral("Concierge"));
    EXPECT_EQ(probe.byName(QStringLiteral("pendingPage")), nullptr);
}
