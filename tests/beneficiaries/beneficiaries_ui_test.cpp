// The beneficiaries pages in the application's window over a stand-in
// service: the list's loading, failure, empty and filled states, the assign
// page's states for any id, and the status dot's colours and labels.
#include "app/router/router.h"
#include "core/tav_exception.h"
#include "design/tav_palette.h"
#include "features/beneficiaries/beneficiaries_model.h"
#include "features/beneficiaries/beneficiaries_scope.h"
#include "features/beneficiaries/inheritance_service.h"
#include "prefs/preferences.h"
#include "support/quick_probe.h"
#include "support/test_scope.h"

#include <gtest/gtest.h>

#include <QCoroSignal>
#include <QDir>
#include <QImage>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

using namespace tav;
using tav::test::QuickProbe;
using tav::test::TestScope;
using tav::test::visibleByName;

namespace {

// Beneficiaries that arrive when the test lets them, or a failure.
class StandInService : public InheritanceService {
public:
    QCoro::Task<QList<Beneficiary>> beneficiaries() override
    {
        if (!arrived.isEnded())
            co_await qCoro(&arrived, &ChangeStream::ended);
        if (fail)
            throw StateError(QStringLiteral("the service is down"));
        co_return list;
    }
    QCoro::Task<QList<InheritableSection>> sections() override { co_return inheritableSections(); }
    QCoro::Task<DeliverySettings> deliverySettings() override { co_return DeliverySettings(); }
    QCoro::Task<void> saveDeliverySettings(DeliverySettings) override { co_return; }

    ChangeStream arrived;
    bool fail = false;
    QList<Beneficiary> list;
};

struct Page {
    explicit Page(const QString& locale = QStringLiteral("en"))
        : t({{PrefKeys::locale, locale}}, [](AppScopeOptions& o) { o.reduceMotion = true; })
    {
        t.scope->registry().provide<InheritanceServiceSeam>([this]() -> InheritanceServiceSeam& { return seam; });
        probe = std::make_unique<QuickProbe>(*t.scope);
    }
    void open(const QString& location, const QString& screen)
    {
        t.scope->router().go(location);
        ASSERT_TRUE(probe->waitFor([&] { return item(screen) != nullptr; })) << location.toStdString();
        EXPECT_TRUE(probe->idle());
    }
    QQuickItem* item(const QString& name) const { return visibleByName(probe->window()->contentItem(), name); }
    QString text(const QString& name) const { return item(name) ? item(name)->property("text").toString() : QString(); }
    // A picture of the window under build/shots/beneficiaries/.
    void save(const QString& name)
    {
        QDir().mkpath(QStringLiteral(TAV_SHOTS_DIR));
        EXPECT_TRUE(probe->grab().save(QStringLiteral(TAV_SHOTS_DIR "/") + name));
    }
    // The one item of these names that shows.
    QString showing(const QStringList& names) const
    {
        QStringList shown;
        for (const QString& name : names)
            if (item(name))
                shown.append(name);
        return shown.join(u',');
    }

    std::shared_ptr<StandInService> service = std::make_shared<StandInService>();
    InheritanceServiceSeam seam{[this](std::shared_ptr<DeliverySettingsStore>) { return service; }};
    TestScope t;
    std::unique_ptr<QuickProbe> probe;
};

const QStringList listStates{QStringLiteral("beneficiariesLoading"), QStringLiteral("beneficiariesError"),
                             QStringLiteral("beneficiariesEmpty"), QStringLiteral("beneficiariesHeading")};
const QStringList assignStates{QStringLiteral("assignInheritorLoading"), QStringLiteral("assignInheritorError"),
                               QStringLiteral("assignInheritorNotFound"), QStringLiteral("assignInheritorName")};

} // namespace

TEST(BeneficiariesPage, LoadsThenShowsTheEmptyViewOrAFailure)
{
    for (const bool fail : {false, true}) {
        Page p;
        p.service->fail = fail;
        p.open(QStringLiteral("/en/beneficiaries"), QStringLiteral("beneficiariesScreen"));
        EXPECT_EQ(p.text(QStringLiteral("beneficiariesTitle")), QStringLiteral("Beneficiaries"));
        EXPECT_TRUE(p.text(QStringLiteral("beneficiariesIntro")).startsWith(QStringLiteral("The people who will inherit")));
        EXPECT_EQ(p.showing(listStates), QStringLiteral("beneficiariesLoading"));
        p.service->arrived.end();
        const QString expected = fail ? QStringLiteral("beneficiariesError") : QStringLiteral("beneficiariesEmpty");
        ASSERT_TRUE(p.probe->waitFor([&] { return p.showing(listStates) == expected; })) << p.showing(listStates).toStdString();
        if (fail) {
            EXPECT_EQ(p.text(expected), QStringLiteral("Something went wrong. Please try again."));
            EXPECT_EQ(p.item(expected)->property("color").value<QColor>(), darkPalette().danger);
        } else {
            EXPECT_EQ(p.text(QStringLiteral("beneficiariesEmptyTitle")), QStringLiteral("No inheritors yet"));
        }
        QQuickItem* column = p.item(QStringLiteral("beneficiariesColumn"));
        EXPECT_EQ(column->width(), 768);
        EXPECT_EQ(column->x(), (p.item(QStringLiteral("beneficiariesScroll"))->width() - 768) / 2);
    }
}

TEST(BeneficiariesPage, ListsTwoInheritorsWhoseRowsOpenTheirAssignPage)
{
    Page p;
    p.service->list = {{QStringLiteral("b1"), QStringLiteral("Léa Martin")}, {QStringLiteral("b2"), QStringLiteral("<b>Omar</b>")}};
    p.service->arrived.end();
    p.open(QStringLiteral("/en/beneficiaries"), QStringLiteral("beneficiariesScreen"));
    ASSERT_TRUE(p.probe->waitFor([&] { return p.item(QStringLiteral("beneficiariesHeading")) != nullptr; }));
    EXPECT_EQ(p.text(QStringLiteral("beneficiariesHeading")), QStringLiteral("Inheritors (2)"));
    EXPECT_EQ(p.showing(listStates), QStringLiteral("beneficiariesHeading"));
    p.save(QStringLiteral("two-inheritors.png"));
    QQuickItem* first = p.item(QStringLiteral("beneficiaryRow_0"));
    QQuickItem* second = p.item(QStringLiteral("beneficiaryRow_1"));
    ASSERT_TRUE(first && second);
    EXPECT_FALSE(p.item(QStringLiteral("beneficiaryRow_2")));
    EXPECT_EQ(visibleByName(first, QStringLiteral("beneficiaryRowName"))->property("text"), QStringLiteral("Léa Martin"));
    EXPECT_EQ(visibleByName(second, QStringLiteral("beneficiaryRowName"))->property("textFormat").toInt(), Qt::PlainText);

    // From the keyboard: the row takes the focus and Return opens its page.
    second->forceActiveFocus(Qt::TabFocusReason);
    QTest::keyClick(p.probe->window(), Qt::Key_Return);
    ASSERT_TRUE(p.probe->waitFor([&] { return p.item(QStringLiteral("assignInheritorScreen")) != nullptr; }));
    EXPECT_EQ(p.t.scope->router().location(), QStringLiteral("/en/beneficiaries/b2/assign"));
}

TEST(AssignInheritorPage, LoadingFailureNotFoundAndFound)
{
    {
        Page p;
        p.service->fail = true;
        p.open(QStringLiteral("/en/beneficiaries/b1/assign"), QStringLiteral("assignInheritorScreen"));
        EXPECT_EQ(p.showing(assignStates), QStringLiteral("assignInheritorLoading"));
        p.service->arrived.end();
        ASSERT_TRUE(p.probe->waitFor([&] { return p.showing(assignStates) == QStringLiteral("assignInheritorError"); }));
    }
    for (const char* id : {"b1", "anyone", "%20"}) {
        Page p;
        p.service->arrived.end();
        p.open(QStringLiteral("/en/beneficiaries/%1/assign").arg(QLatin1String(id)), QStringLiteral("assignInheritorScreen"));
        ASSERT_TRUE(p.probe->waitFor([&] { return p.showing(assignStates) == QStringLiteral("assignInheritorNotFound"); }))
            << id;
        EXPECT_EQ(p.text(QStringLiteral("assignInheritorNotFound")), QStringLiteral("We couldn't find that inheritor."));
    }
    Page p(QStringLiteral("fr"));
    p.service->list = {{QStringLiteral("b1"), QStringLiteral("Léa Martin")}};
    p.service->arrived.end();
    p.open(QStringLiteral("/fr/beneficiaries/b1/assign"), QStringLiteral("assignInheritorScreen"));
    ASSERT_TRUE(p.probe->waitFor([&] { return p.showing(assignStates) == QStringLiteral("assignInheritorName"); }));
    EXPECT_EQ(p.text(QStringLiteral("assignInheritorName")), QStringLiteral("Léa Martin"));
    p.save(QStringLiteral("assign-found-fr.png"));
    QStringList labels;
    for (int i = 0; i < 5; ++i)
        labels.append(visibleByName(p.item(QStringLiteral("assignInheritorSection_%1").arg(i)),
                                    QStringLiteral("assignInheritorSectionLabel"))
                          ->property("text")
                          .toString());
    EXPECT_EQ(labels.size(), 5);
    EXPECT_FALSE(p.item(QStringLiteral("assignInheritorSection_5")));
    EXPECT_EQ(p.text(QStringLiteral("assignInheritorNotYet")),
              QStringLiteral("Les sections ne peuvent pas encore être attribuées à un héritier."));
}

TEST(BeneficiaryStatusDot, ColoursAndLabels)
{
    TestScope t({}, [](AppScopeOptions& o) { o.reduceMotion = true; });
    QuickProbe probe(*t.scope, QByteArray(R"(
import QtQuick
import Testavia.Features.Beneficiaries
Window {
    width: 400; height: 300; visible: true
    Column {
        Repeater {
            model: [BeneficiaryStatus.NotInvited, BeneficiaryStatus.Sent, BeneficiaryStatus.Registered,
                    BeneficiaryStatus.Revoked, BeneficiaryStatus.Expired]
            BeneficiaryStatusDot { required property int modelData; objectName: "dot" + modelData; status: modelData }
        }
    }
}
)"), QSize(400, 300));
    EXPECT_TRUE(probe.idle());
    // The dark theme, the one a new scope starts in; its error role is danger.
    const TavPalette& palette = darkPalette();
    const QColor error = palette.danger;
    struct Row {
        QColor colour;
        const char* label;
    };
    const Row rows[] = {
        {palette.textMuted, "Not invited"}, {palette.gold, "Invited"}, {QColor(0x34, 0xD3, 0x99), "Registered"},
        {error, "Revoked"},                 {error, "Expired"},
    };
    for (int i = 0; i < 5; ++i) {
        QQuickItem* dot = probe.require(QStringLiteral("dot%1").arg(i));
        QQuickItem* circle = visibleByName(dot, QStringLiteral("beneficiaryStatusDotCircle"));
        QQuickItem* label = visibleByName(dot, QStringLiteral("beneficiaryStatusDotLabel"));
        EXPECT_EQ(circle->property("color").value<QColor>(), rows[i].colour) << rows[i].label;
        EXPECT_EQ(label->property("color").value<QColor>(), rows[i].colour) << rows[i].label;
        EXPECT_EQ(label->property("text").toString(), QString::fromUtf8(rows[i].label));
        EXPECT_EQ(circle->width(), 8);
        EXPECT_EQ(circle->height(), 8);
        EXPECT_EQ(label->x() - circle->width(), 6);
        EXPECT_EQ(label->property("font").value<QFont>().pixelSize(), 11);
        EXPECT_EQ(label->property("font").value<QFont>().weight(), QFont::DemiBold);
    }
}
