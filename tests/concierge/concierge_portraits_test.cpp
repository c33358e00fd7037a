// The concierges' avatars against the local services: the eight
// demonstration portraits shown, one request each; every address or answer
// that must not give a picture (none, http, an error, a redirect off the
// origin, a body past the limit, a certificate of another CA) shows the
// initials; a slow portrait leaves the window answering meanwhile.
#include "config/service_config.h"
#include "design/portrait_images.h"
#include "emulator/services_fixture.h"
#include "features/concierge/data/concierge_directory.h"
#include "platform/secure_http/http_client_factory.h"
#include "secure_http/tls_server.h"
#include "support/quick_probe.h"
#include "support/test_scope.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTcpServer>
#include <QVariantMap>

using namespace tav;

namespace {

// Loads portraits over the local HTTPS services into real avatars and checks what each avatar ends
// up showing. The window has a row fed from `people`, a single avatar that a Loader makes anew,
// and a button that counts presses. The fixture points the application at the services and trusts
// their CA; the tests then force answers through `control`, wait for the picture's status, and
// compare the request counts that the services kept.
const QByteArray kAvatars = QByteArrayLiteral(R"(
import QtQuick
import Testavia.Design
import Testavia.Features.Concierge
Window {
    id: window
    // Free-form: the test's rows, each {slug, address, initials, name}.
    property var people: []
    property string single
    property bool showSingle: false
    property int presses: 0
    width: 900; height: 600
    color: TavTheme.palette.background
    Flow {
        x: 16; y: 16; width: parent.width - 32; spacing: 12
        Repeater {
            model: window.people
            delegate: ConciergeAvatar {
                required property var modelData
                objectName: "avatar-" + modelData.slug
                address: modelData.address
                initials: modelData.initials
                displayName: modelData.name
                size: 88
                initialsSize: 24
            }
        }
    }
    Loader {
        x: 16; y: 300
        active: window.showSingle
        sourceComponent: ConciergeAvatar {
            objectName: "single"
            address: window.single
            initials: "MV"
            displayName: "Margaux Vaillancourt"
        }
    }
    TavTextButton { objectName: "press"; x: 400; y: 300; label: "Press"; onClicked: window.presses++ }
}
)");

// These follow the status values of Qt Quick's Image, where 2 means loading. A picture still under
// way therefore matches none of the three, and the waits go on.
constexpr int kImageNull = 0;
constexpr int kImageReady = 1;
constexpr int kImageError = 3;

// Holds an application scope and a window for each test. The helpers read an avatar from outside,
// through its named child items and its properties.
class ConciergePortraits : public test::LocalServicesTest {
protected:
    void SetUp() override
    {
        // Has to come first, because the scope below is built from the addresses, the port and the
        // CA file in `env`.
        LocalServicesTest::SetUp();
        ASSERT_FALSE(env.portraitBaseUrl.isEmpty());
        t = std::make_unique<test::TestScope>(QHash<QString, PreferenceStore::Value>{}, [this](AppScopeOptions& o) {
            // Trusts the CA file of the local services, with an empty pin set. Without that file
            // their certificate would be refused and no portrait could load.
            o.http = std::make_shared<HttpClientFactory>(HttpTrustSettings{env.caFile, Pinset()});
            o.services.conciergePortraitBaseUrl = env.portraitBaseUrl;
        });
        probe = std::make_unique<test::QuickProbe>(*t->scope, kAvatars, QSize(900, 600));
    }
    void TearDown() override
    {
        // The window was made over the scope, so it goes first; the services stop last, when
        // nothing is left to ask them.
        probe.reset();
        t.reset();
        LocalServicesTest::TearDown();
    }

    QQuickItem* picture(QQuickItem* avatar) const
    {
        return avatar ? avatar->findChild<QQuickItem*>(QStringLiteral("conciergeAvatarPicture")) : nullptr;
    }
    int status(QQuickItem* avatar) const
    {
        QQuickItem* p = picture(avatar);
        // Without a picture item the status is -1, which equals none of the constants, so a
        // missing item cannot pass for an empty picture.
        return p ? p->property("status").toInt() : -1;
    }
    bool showsInitials(QQuickItem* avatar) const
    {
        // Both conditions are needed: initials that are visible while a picture is also shown do
        // not count.
        return test::visibleByName(avatar, QStringLiteral("conciergeAvatarInitials")) != nullptr
               && !avatar->property("showsPicture").toBool();
    }
    // Shows the single avatar for `address` anew and gives it.
    QQuickItem* showSingle(const QString& address)
    {
        // Switching the Loader off and letting the window settle drops the old avatar. Changing
        // only the address would keep the item, and its earlier status could be taken for the new
        // result.
        probe->window()->setProperty("showSingle", false);
        EXPECT_TRUE(probe->idle());
        probe->window()->setProperty("single", address);
        probe->window()->setProperty("showSingle", true);
        return probe->waitItem(QStringLiteral("single"));
    }
    QString portrait(const QString& slug) const { return env.portraitBaseUrl + u'/' + slug + QStringLiteral(".png"); }
    QString path(const QString& slug) const { return QUrl(portrait(slug)).path(); }
    qint64 portraitRequests() const
    {
        qint64 n = 0;
        const QJsonObject counts = control->counts();
        // Adds up the counts of the keys that contain the portraits' path, so requests for other
        // things do not count.
        for (auto it = counts.begin(); it != counts.end(); ++it)
            if (it.key().contains(QStringLiteral("/concierge/portraits/")))
                n += it.value().toInteger();
        return n;
    }

    std::unique_ptr<test::TestScope> t;
    std::unique_ptr<test::QuickProbe> probe;
};

} // namespace

TEST_F(ConciergePortraits, TheEightDemonstrationAvatarsShowTheirPicturesOneRequestEach)
{
    const QList<ConciergeProfileData> profiles = conciergeDemoProfiles(env.portraitBaseUrl);
    ASSERT_EQ(profiles.size(), 8);
    QVariantList people;
    for (const ConciergeProfileData& p : profiles)
        people.append(QVariantMap{{QStringLiteral("slug"), p.slug},
                                  {QStringLiteral("address"), p.pictureAddress},
                                  {QStringLiteral("initials"), p.initials},
                                  {QStringLiteral("name"), p.displayName}});
    // Setting the model makes the avatars, and with them the requests, so the counts below begin
    // here.
    probe->window()->setProperty("people", people);
    for (const ConciergeProfileData& p : profiles) {
        SCOPED_TRACE(p.slug.toStdString());
        QQuickItem* avatar = probe->waitItem(QStringLiteral("avatar-") + p.slug);
        ASSERT_NE(avatar, nullptr);
        EXPECT_TRUE(probe->waitFor([&] { return status(avatar) == kImageReady; }, 15'000)) << status(avatar);
        EXPECT_TRUE(avatar->property("showsPicture").toBool());
        // Exactly one: a repeated request for the same portrait fails just as a missing one does.
        EXPECT_EQ(control->count(QStringLiteral("GET"), path(p.slug)), 1);
    }
    const QString dir = QStringLiteral(TAV_SHOTS_DIR);
    EXPECT_TRUE(probe->grab().save(dir + QStringLiteral("/portraits_pictures.png")));
    // The same row with no addresses: the initials only.
    for (QVariant& row : people) {
        // toMap gives a copy, so the changed map has to be written back into the row.
        QVariantMap map = row.toMap();
        map.insert(QStringLiteral("address"), QString());
        row = map;
    }
    probe->window()->setProperty("people", people);
    EXPECT_TRUE(probe->idle());
    EXPECT_TRUE(probe->grab().save(dir + QStringLiteral("/portraits_initials.png")));
}

TEST_F(ConciergePortraits, RefusedAndFailedPicturesShowTheInitials)
{
    // A plain listener that must never see a connection.
    QTcpServer plain;
    ASSERT_TRUE(plain.listen(QHostAddress::LocalHost));
    const QString plainAddress = QStringLiteral("http://127.0.0.1:%1/x.png").arg(plain.serverPort());
    // A server whose certificate no trusted CA signed.
    const test::Issued otherCa = test::issue(test::ca("other CA"));
    // The certificate names the right host and address, so its unknown signer is what is left to
    // refuse it for.
    test::TlsServerThread stranger(test::issue(test::leaf({"localhost"}, {"127.0.0.1"}), &otherCa));

    struct Case {
        const char* name;
        // Called inside the loop, not when the table is built, so that an answer is forced just
        // before the avatar that is to receive it.
        std::function<QString()> prepare; // forces what it needs and gives the address
        bool requested;                   // whether the services see the request
    };
    const QList<Case> cases{
        {"no address", [] { return QString(); }, false},
        {"an http address of the services",
         [&] { return QStringLiteral("http://127.0.0.1:%1%2").arg(env.port).arg(path(QStringLiteral("zofia-nowicka"))); },
         false},
        {"a forced 404",
         [&] {
             control->forceNext(QStringLiteral("GET"), path(QStringLiteral("beatrice-ainsworth")), 404, QString());
             return portrait(QStringLiteral("beatrice-ainsworth"));
         },
         true},
        {"a redirect to http",
         [&] {
             // The first request does reach the services and counts as seen; it is the step on to
             // the plain address that must not be taken.
             control->forceNext(QStringLiteral("GET"), path(QStringLiteral("dorothy-pemberton")), 302, QString(),
                                QStringLiteral("text/plain"),
                                QJsonObject{{QStringLiteral("Location"), plainAddress}});
             return portrait(QStringLiteral("dorothy-pemberton"));
         },
         true},
        {"a body past the limit",
         [&] {
             // One byte more than the default limit, the smallest body that has to be refused. The
             // letters are ASCII, so characters and bytes are equal in number.
             control->forceNext(QStringLiteral("GET"), path(QStringLiteral("torsten-lindqvist")), 200,
                                QString(PortraitImageOptions().maxBodyBytes + 1, u'a'), QStringLiteral("image/png"));
             return portrait(QStringLiteral("torsten-lindqvist"));
         },
         true},
        {"a certificate of another CA",
         [&] { return QStringLiteral("https://127.0.0.1:%1/x.png").arg(stranger.server().serverPort()); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears what the previous case left before prepare forces its own answer; in the other
        // order the new answer could be lost.
        control->reset();
        QQuickItem* avatar = showSingle(c.prepare());
        ASSERT_NE(avatar, nullptr);
        // An empty address starts no load and rests at null, while the other cases have to end in
        // an error. Waiting for that final status keeps the initials from being checked while a
        // load is still running.
        const int settled = avatar->property("address").toString().isEmpty() ? kImageNull : kImageError;
        EXPECT_TRUE(probe->waitFor([&] { return status(avatar) == settled; }, 15'000)) << status(avatar);
        EXPECT_TRUE(showsInitials(avatar));
        EXPECT_EQ(portraitRequests() > 0, c.requested);
    }
    // One call looks for a connection already taken in, the other for one still waiting at the
    // socket, so a late arrival is seen too.
    EXPECT_FALSE(plain.hasPendingConnections());
    EXPECT_FALSE(plain.waitForNewConnection(0));
    EXPECT_EQ(stranger.server().requests.load(), 0);
}

TEST_F(ConciergePortraits, ASlowPictureLeavesTheWindowAnswering)
{
    // The answer is held back for five seconds, and only for this portrait's path.
    control->force(test::ServicesControl::Forced::delayed(QStringLiteral("GET"), path(QStringLiteral("xiu-ying-zhao")),
                                                          5000));
    QQuickItem* avatar = showSingle(portrait(QStringLiteral("xiu-ying-zhao")));
    ASSERT_NE(avatar, nullptr);
    // Waits until the services have seen the request, so that the checks below run while the
    // picture is under way and not before it was asked for.
    EXPECT_TRUE(probe->waitFor([&] { return control->count(QStringLiteral("GET"), path(QStringLiteral("xiu-ying-zhao"))) == 1; }));
    // Meanwhile: the initials, and a press is handled at once.
    EXPECT_TRUE(showsInitials(avatar));
    probe->click(QStringLiteral("press"));
    // Read straight after the click with no waiting, so a window held up by the load would show
    // here.
    EXPECT_EQ(probe->window()->property("presses").toInt(), 1);
    // Still the initials after the press, which shows that the press was handled during the delay
    // and not once the picture had come.
    EXPECT_TRUE(showsInitials(avatar));
    // Then the picture.
    EXPECT_TRUE(probe->waitFor([&] { return status(avatar) == kImageReady; }, 20'000)) << status(avatar);
    EXPECT_TRUE(avatar->property("showsPicture").toBool());
}
