// The scrolling page body: where its column stands at each width, in both
// directions, and that Tab scrolls the control it reaches into view.
#include "l10n/l10n.h"
#include "support/quick_probe.h"
#include "support/test_scope.h"

#include <gtest/gtest.h>

#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

using namespace tav;
using tav::test::QuickProbe;
using tav::test::TestScope;

namespace {

// A page of `rows` fields 60 high.
// The window itself is not mirrored: the page follows the language alone.
QByteArray pageDocument(bool centred, int rows)
{
    return QByteArray(R"(
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Testavia.Design
ApplicationWindow {
    visible: true
    TavScrollPage {
        objectName: "page"
        columnObjectName: "column"
        maxContentWidth: 896
        topMargin: 40
        bottomMargin: 20
        spacing: 10
        centerVertically: )") + (centred ? "true" : "false") + QByteArray(R"(
        Repeater {
            model: )") + QByteArray::number(rows) + QByteArray(R"(
            TavTextInput {
                required property int index
                objectName: "field" + index
                Layout.fillWidth: true
                implicitHeight: 60
                accessibleName: "Field " + index
            }
        }
    }
}
)");
}

QRectF sceneRect(QQuickItem* item) { return item->mapRectToScene(QRectF(0, 0, item->width(), item->height())); }

} // namespace

TEST(TavScrollPage, TheColumnIsCentredAtMostItsWidthWithItsMarginsInBothDirections)
{
    const struct {
        int width;
        qreal x;
        qreal columnWidth;
    } cases[] = {
        {1280, 192, 896}, // wider than the column and its margins: centred
        {944, 24, 896},   // exactly the column and its margins
        {700, 24, 652},   // narrower: the margins stay, the column shrinks
        {40, 24, 0},      // narrower than the margins: no negative width
    };
    for (const bool rtl : {false, true}) {
        TestScope t;
        t.scope->l10n().setLocale(QString::fromLatin1(rtl ? "ar" : "en"));
        QuickProbe probe(*t.scope, pageDocument(false, 3));
        for (const auto& c : cases) {
            SCOPED_TRACE(testing::Message() << (rtl ? "ar " : "en ") << c.width);
            probe.window()->setWidth(c.width);
            ASSERT_TRUE(probe.idle());
            QQuickItem* column = probe.require(QStringLiteral("column"));
            const QRectF r = sceneRect(column);
            EXPECT_DOUBLE_EQ(r.x(), c.x);
            EXPECT_DOUBLE_EQ(r.width(), c.columnWidth);
            EXPECT_DOUBLE_EQ(r.y(), 40);
            EXPECT_DOUBLE_EQ(probe.property(QStringLiteral("page"), "contentHeight").toReal(), 40 + 3 * 60 + 2 * 10 + 20);
        }
        // The children are mirrored in Arabic (a field keeps its end room on
        // the left), and the scroll bar stands at the end edge.
        probe.window()->setWidth(1280);
        ASSERT_TRUE(probe.idle());
        EXPECT_EQ(probe.property(QStringLiteral("field0"), "endOnLeft").toBool(), rtl);
        QQuickItem* bar = probe.require(QStringLiteral("pageBar"));
        const QRectF barRect = sceneRect(bar);
        if (rtl)
            EXPECT_LT(barRect.center().x(), 640);
        else
            EXPECT_GT(barRect.center().x(), 640);
    }
}

TEST(TavScrollPage, TabScrollsTheFieldItReachesIntoView)
{
    TestScope t;
    QuickProbe probe(*t.scope, pageDocument(false, 20));
    QQuickWindow* window = probe.window();
    window->requestActivate();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    probe.require(QStringLiteral("field0"))->forceActiveFocus(Qt::TabFocusReason);
    for (int i = 1; i < 20; ++i)
        QTest::keyClick(window, Qt::Key_Tab);
    ASSERT_TRUE(probe.waitFocus(QStringLiteral("field19")));
    QQuickItem* last = probe.require(QStringLiteral("field19"));
    ASSERT_TRUE(probe.waitFor([&] {
        const QRectF r = sceneRect(last);
        return r.top() >= 0 && r.bottom() <= window->height();
    })) << "field19 at " << sceneRect(last).y();
    EXPECT_GT(probe.property(QStringLiteral("page"), "contentY").toReal(), 0);
}

TEST(TavScrollPage, AShortCentredColumnStandsInTheMiddleAndATallOneAtItsTopMargin)
{
    TestScope t;
    {
        QuickProbe probe(*t.scope, pageDocument(true, 2));
        probe.window()->setHeight(600);
        ASSERT_TRUE(probe.idle());
        // 130 high in 600: the column's middle is the page's middle, shifted
        // by half the difference of the margins.
        const QRectF r = sceneRect(probe.require(QStringLiteral("column")));
        EXPECT_DOUBLE_EQ(r.height(), 130);
        EXPECT_DOUBLE_EQ(r.y(), 40 + (600 - 40 - 20 - 130) / 2.0);
        EXPECT_DOUBLE_EQ(probe.property(QStringLiteral("page"), "contentHeight").toReal(), 600);
    }
    {
        QuickProbe probe(*t.scope, pageDocument(true, 20));
        probe.window()->setHeight(600);
        ASSERT_TRUE(probe.idle());
        EXPECT_DOUBLE_EQ(sceneRect(probe.require(QStringLiteral("column"))).y(), 40);
        EXPECT_DOUBLE_EQ(probe.property(QStringLiteral("page"), "contentHeight").toReal(), 40 + 20 * 60 + 19 * 10 + 20);
    }
}
